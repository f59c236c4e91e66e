/*
 * Makes the texts of the Models tab and holds the rules for changing one transform value by a
 * step. A ModelNudgeTarget picks the row label, the step size and the browser field, so a new
 * target needs an entry in each of these places. The functions keep no state; apply_nudge is the
 * one that writes to the browser it is given.
 */
#include "ui/screens/info/model_texts.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace velmora::client {

namespace {
constexpr float MOVE_STEP = 0.01f;
constexpr float TURN_STEP = 0.05f;
constexpr float SMALLEST_SCALE = 0.05f;

// Indexed by the numeric value of ModelNudgeTarget, so the order must follow the enumerators. A
// label too few compiles and leaves an empty one at the end.
constexpr std::array<std::string_view, MODEL_NUDGE_TARGETS> ROW_LABELS{"Move X", "Move Y", "Move Z", "Rot X",
                                                                       "Rot Y",  "Rot Z",  "Scale"};

// The result points into the caller's string and must not outlive it.
std::string_view shown_path(const std::optional<std::string>& path) {
    return path ? std::string_view(*path) : std::string_view("?");
}
} // namespace

std::string_view nudge_row_label(ModelNudgeTarget target) {
    return ROW_LABELS.at(static_cast<std::size_t>(target));
}

float nudge_step(ModelNudgeTarget target) {
    // Relies on the move targets coming first in the enum: everything after MoveZ, scale included,
    // steps by 0.05, the moves by 0.01.
    return target <= ModelNudgeTarget::MoveZ ? MOVE_STEP : TURN_STEP;
}

float nudge_value(const ModelBrowser& browser, ModelNudgeTarget target) {
    switch (target) {
    case ModelNudgeTarget::MoveX:
        return browser.offset.x;
    case ModelNudgeTarget::MoveY:
        return browser.offset.y;
    case ModelNudgeTarget::MoveZ:
        return browser.offset.z;
    case ModelNudgeTarget::RotX:
        return browser.rotation.x;
    case ModelNudgeTarget::RotY:
        return browser.rotation.y;
    case ModelNudgeTarget::RotZ:
        return browser.rotation.z;
    case ModelNudgeTarget::Scale:
        return browser.scale;
    }
    // Reached only by a value that matches none of the cases above.
    return 0.0f;
}

void apply_nudge(ModelBrowser& browser, ModelNudgeTarget target, float step) {
    switch (target) {
    case ModelNudgeTarget::MoveX:
        browser.offset.x += step;
        break;
    case ModelNudgeTarget::MoveY:
        browser.offset.y += step;
        break;
    case ModelNudgeTarget::MoveZ:
        browser.offset.z += step;
        break;
    case ModelNudgeTarget::RotX:
        browser.rotation.x += step;
        break;
    case ModelNudgeTarget::RotY:
        browser.rotation.y += step;
        break;
    case ModelNudgeTarget::RotZ:
        browser.rotation.z += step;
        break;
    case ModelNudgeTarget::Scale:
        // Scale is the one value with a limit, which keeps it from reaching zero or turning
        // negative. From 0.08 a step of -0.05 would give 0.03 and is raised to 0.05; a step up
        // from there gives 0.10, not 0.08.
        browser.scale = std::max(browser.scale + step, SMALLEST_SCALE);
        break;
    }
}

std::string nudge_value_text(const ModelBrowser& browser, ModelNudgeTarget target) {
    // The sign is always written: 0.5 becomes "+0.50" and 0 becomes "+0.00".
    return fmt::format("{:+.2f}", nudge_value(browser, target));
}

std::string model_readout_text(const ModelBrowser& browser) {
    const glm::vec3& t = browser.offset;
    const glm::vec3& r = browser.rotation;
    return fmt::format("T=({:+.2f},{:+.2f},{:+.2f})\nR=({:+.2f},{:+.2f},{:+.2f})\nS={:.2f}", t.x, t.y, t.z,
                       r.x, r.y, r.z, browser.scale);
}

std::string_view spin_label(bool spin) {
    return spin ? "Pause spin" : "Resume spin";
}

std::string model_copy_text(const ModelBrowser& browser, ModelCopyKind kind,
                            const std::optional<std::string>& path) {
    const glm::vec3& t = browser.offset;
    const glm::vec3& r = browser.rotation;
    // This form leaves out the rotation, so a turned model needs the other one. Both write three
    // decimals where the labels show two.
    if (kind == ModelCopyKind::TranslationScale) {
        return fmt::format("t: [{:.3f}, {:.3f}, {:.3f}], s: {:.3f}, // models/{}", t.x, t.y, t.z,
                           browser.scale, shown_path(path));
    }
    // Doubled braces are how fmt writes a single literal one.
    return fmt::format("Grip {{ t: Vec3::new({:.3f}, {:.3f}, {:.3f}), r: Vec3::new({:.3f}, {:.3f}, {:.3f}), "
                       "s: {:.3f} }} // models/{}",
                       t.x, t.y, t.z, r.x, r.y, r.z, browser.scale, shown_path(path));
}

std::string copy_done_log(const std::optional<std::string>& path) {
    return fmt::format("model transform copied (models/{})", shown_path(path));
}

std::string copy_failed_log(std::string_view reason) {
    return fmt::format("clipboard copy failed: {}", reason);
}

bool is_suggested_model(std::string_view path) {
    // Case counts, and only a top folder qualifies: "old/suggested/a.glb" is not marked.
    return path.starts_with("suggested/");
}

std::string model_list_label(const ModelFile& file) {
    std::string label = is_suggested_model(file.path) ? "★ " + file.path : file.path;
    if (file.failed) {
        label += " (failed to load)";
    }
    return label;
}

std::string model_size_text(const ModelFile& file) {
    // One KB is 1024 bytes here, so 1536 bytes read "1.5 KB". A size that could not be read is
    // stored as 0 and shows as "0.0 KB", just like an empty file.
    return fmt::format("models/{} — {:.1f} KB", file.path, static_cast<double>(file.size) / 1024.0);
}

} // namespace velmora::client
