// What the model browser writes: the two clipboard lines, the readout, the value labels, the
// nudge rules and the list labels.
#include "ui/screens/info/model_texts.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmora::client {
namespace {

// Each test compares finished strings or values with literals, so a change of wording, sign or
// number of decimals shows up here. The moved browser made here has values that need rounding and
// differ on every axis, which exposes swapped axes; a default ModelBrowser stands for the state
// after a reset. The nudge tests change a browser through apply_nudge and then read it back as
// text or number.
ModelBrowser moved_browser() {
    ModelBrowser browser;
    browser.offset = {0.126f, -0.5f, 2.0f};
    browser.rotation = {0.1f, -1.5708f, 3.0f};
    browser.scale = 1.25f;
    return browser;
}

TEST(ModelCopyText, GripAndTranslationScaleLines) {
    struct Case {
        const char* what;
        ModelBrowser browser;
        ModelCopyKind kind;
        std::optional<std::string> path;
        const char* text;
    };
    // Clipboard numbers have three decimals and no plus sign, so -1.5708 becomes -1.571. The path
    // goes in relative to the models folder and the text adds "models/"; without a path a question
    // mark takes its place. The translation and scale form leaves the rotation out.
    const Case cases[] = {
        {"full grip of moved values", moved_browser(), ModelCopyKind::FullGrip, "gear/sword.glb",
         "Grip { t: Vec3::new(0.126, -0.500, 2.000), r: Vec3::new(0.100, -1.571, 3.000), s: 1.250 } "
         "// models/gear/sword.glb"},
        {"translation and scale of moved values", moved_browser(), ModelCopyKind::TranslationScale,
         "gear/sword.glb", "t: [0.126, -0.500, 2.000], s: 1.250, // models/gear/sword.glb"},
        {"after a reset", ModelBrowser{}, ModelCopyKind::TranslationScale, "suggested/axe.glb",
         "t: [0.000, 0.000, 0.000], s: 1.000, // models/suggested/axe.glb"},
        {"no selection", ModelBrowser{}, ModelCopyKind::FullGrip, std::nullopt,
         "Grip { t: Vec3::new(0.000, 0.000, 0.000), r: Vec3::new(0.000, 0.000, 0.000), s: 1.000 } // "
         "models/?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(model_copy_text(c.browser, c.kind, c.path), c.text);
    }
}

TEST(ModelCopyText, LogLinesNameTheFileOrTheReason) {
    EXPECT_EQ(copy_done_log(std::string("tree.glb")), "model transform copied (models/tree.glb)");
    EXPECT_EQ(copy_done_log(std::nullopt), "model transform copied (models/?)");
    EXPECT_EQ(copy_failed_log("no display"), "clipboard copy failed: no display");
}

TEST(ModelReadout, SignedValuesAndThreeLines) {
    const ModelBrowser browser = moved_browser();
    // The readout rounds to two decimals, 0.126 to +0.13, and signs offsets and turns, zero
    // included. Scale has no sign here, unlike in its own value label.
    EXPECT_EQ(model_readout_text(browser), "T=(+0.13,-0.50,+2.00)\nR=(+0.10,-1.57,+3.00)\nS=1.25");
    EXPECT_EQ(model_readout_text(ModelBrowser{}), "T=(+0.00,+0.00,+0.00)\nR=(+0.00,+0.00,+0.00)\nS=1.00");
    // The argument is whether the model spins now, and the label names what a click will do.
    EXPECT_EQ(spin_label(true), "Pause spin");
    EXPECT_EQ(spin_label(false), "Resume spin");
}

TEST(ModelNudges, EachRowItsLabelStepAndValue) {
    struct Case {
        ModelNudgeTarget target;
        const char* label;
        float step;
        const char* after_two_plus; // the value label after two "+" clicks on moved values
    };
    // Two steps are added before rounding: Move X goes 0.126 + 0.02 = 0.146, shown as +0.15, and
    // Rot Y goes -1.5708 + 0.10 = -1.4708, shown as -1.47. Scale adds as well, 1.25 + 0.10 = 1.35;
    // multiplying by 1.05 twice would show +1.38.
    const Case cases[] = {
        {ModelNudgeTarget::MoveX, "Move X", 0.01f, "+0.15"},
        {ModelNudgeTarget::MoveY, "Move Y", 0.01f, "-0.48"},
        {ModelNudgeTarget::MoveZ, "Move Z", 0.01f, "+2.02"},
        {ModelNudgeTarget::RotX, "Rot X", 0.05f, "+0.20"},
        {ModelNudgeTarget::RotY, "Rot Y", 0.05f, "-1.47"},
        {ModelNudgeTarget::RotZ, "Rot Z", 0.05f, "+3.10"},
        {ModelNudgeTarget::Scale, "Scale", 0.05f, "+1.35"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(nudge_row_label(c.target), c.label);
        EXPECT_FLOAT_EQ(nudge_step(c.target), c.step);
        ModelBrowser browser = moved_browser();
        const ModelBrowser before = browser;
        apply_nudge(browser, c.target, nudge_step(c.target));
        apply_nudge(browser, c.target, nudge_step(c.target));
        EXPECT_EQ(nudge_value_text(browser, c.target), c.after_two_plus);
        // Only the row's own value moves.
        for (std::uint8_t other = 0; other < MODEL_NUDGE_TARGETS; ++other) {
            // The cast relies on the targets being numbered from zero without gaps up to
            // MODEL_NUDGE_TARGETS.
            const auto o = static_cast<ModelNudgeTarget>(other);
            if (o != c.target) {
                // Exact equality is right for floats here, since a value that no nudge touches
                // keeps its bits.
                EXPECT_EQ(nudge_value(browser, o), nudge_value(before, o)) << nudge_row_label(o);
            }
        }
    }
}

TEST(ModelNudges, ScaleNeverGoesBelowAFiftieth) {
    ModelBrowser browser;
    // From 0.12 the first step lands on 0.07. The second would give 0.02 and is held at 0.05, and
    // the third starts on that floor and stays there.
    browser.scale = 0.12f;
    apply_nudge(browser, ModelNudgeTarget::Scale, -0.05f);
    EXPECT_NEAR(browser.scale, 0.07f, 1e-6f);
    apply_nudge(browser, ModelNudgeTarget::Scale, -0.05f);
    EXPECT_FLOAT_EQ(browser.scale, 0.05f);
    apply_nudge(browser, ModelNudgeTarget::Scale, -0.05f);
    EXPECT_FLOAT_EQ(browser.scale, 0.05f);
    // Offsets and turns have no floor.
    apply_nudge(browser, ModelNudgeTarget::MoveY, -5.0f);
    EXPECT_FLOAT_EQ(browser.offset.y, -5.0f);
}

TEST(ModelListLabels, SuggestedStarFailedMarkAndSize) {
    struct Case {
        ModelFile file;
        const char* label;
        const char* size;
    };
    // Sizes are divided by 1024 and shown with one decimal: 1536 bytes give 1.5, and 100 bytes
    // give 0.098, shown as 0.1. The star needs the path to begin with "suggested/", so
    // notsuggested/x.glb gets none. A failed load changes the label but not the size text.
    const Case cases[] = {
        {{"tree.glb", 2048, false}, "tree.glb", "models/tree.glb — 2.0 KB"},
        {{"suggested/axe.glb", 1536, false}, "★ suggested/axe.glb", "models/suggested/axe.glb — 1.5 KB"},
        {{"broken.glb", 100, true}, "broken.glb (failed to load)", "models/broken.glb — 0.1 KB"},
        {{"notsuggested/x.glb", 0, false}, "notsuggested/x.glb", "models/notsuggested/x.glb — 0.0 KB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.path);
        EXPECT_EQ(model_list_label(c.file), c.label);
        EXPECT_EQ(model_size_text(c.file), c.size);
    }
}

} // namespace
} // namespace velmora::client
