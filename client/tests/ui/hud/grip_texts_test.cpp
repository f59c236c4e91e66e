// The grip editors' texts and nudges: signs and decimals of the shown values, the summary, the three
// texts copied to the clipboard, and the scale floor.
#include "ui/hud/grips/grip_fields.hpp"
#include "ui/hud/grips/grip_texts.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::client::testing {
namespace {

// Pins the exact text and arithmetic behind the grip editors, calling the functions directly
// without a HUD. The text tests compare whole strings, because the copied ones are meant to be
// pasted as code and a changed comma or break would matter. The field tests cover the other half:
// how a GripField picks one number out of a Grip, and how nudge_grip changes it.
TEST(GripTexts, RowValuesAlwaysHaveASignAndTwoDecimals) {
    struct Case {
        float value;
        const char* shown;
    };
    // Negative zero keeps its minus sign. 12.345f is stored slightly above 12.345, so it rounds up
    // to 12.35.
    const Case cases[] = {{0.0f, "+0.00"},  {-0.0f, "-0.00"}, {-1.566f, "-1.57"},
                          {0.04f, "+0.04"}, {3.5f, "+3.50"},  {12.345f, "+12.35"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(grip_value_text(c.value), c.shown);
    }
}

TEST(GripTexts, TheSummaryNamesTranslationRotationAndAnUnsignedScale) {
    // Mixed signs in both vectors show that each number carries its own sign, while the scale gets
    // none.
    const Grip grip{{0.01f, -0.01f, 0.51f}, {1.4f, 1.55f, -0.15f}, 1.25f};
    EXPECT_EQ(grip_summary_text(grip), "T=(+0.01,-0.01,+0.51)\nR=(+1.40,+1.55,-0.15)\nS=1.25");
}

TEST(GripTexts, TheAdminCopyIsThreeFieldLinesWithThreeDecimals) {
    // The input is a default WeaponGrip, so this also fails when the default grip changes.
    // Positive numbers have no plus sign here, unlike in the rows.
    EXPECT_EQ(fields_copy_text(WeaponGrip{}.grip), "t: glm::vec3(0.010, -0.010, 0.510),\n"
                                                   "r: glm::vec3(1.400, 1.550, 0.150),\n"
                                                   "s: 1.250,");
}

TEST(GripTexts, TheHeldCopyIsOneTableEntryOfFiveLines) {
    // 1.5708 becomes 1.571, so pasting a copied grip back can differ from the edited one in the
    // fourth decimal.
    const Grip grip{{0.05f, -0.02f, 0.1f}, {1.5708f, 0.0f, 0.0f}, 1.0f};
    EXPECT_EQ(
        held_copy_text("Axe_01", "Axe_01@hand_r", grip),
        "(\n"
        "    // Axe_01\n"
        "    std::string(\"Axe_01@hand_r\"),\n"
        "    Grip{.t = glm::vec3(0.050, -0.020, 0.100), .r = glm::vec3(1.571, 0.000, 0.000), .s = 1.000},\n"
        "),");
}

TEST(GripTexts, TheWornCopyIsTheCommentAndTheGripWithoutIndentOrTrailingBreak) {
    const Grip grip{{0.05f, -0.02f, 0.1f}, {1.5708f, 0.0f, 0.0f}, 1.0f};
    EXPECT_EQ(worn_copy_text("Cloak_01", grip),
              "// Cloak_01\n"
              "Grip{.t = glm::vec3(0.050, -0.020, 0.100), .r = glm::vec3(1.571, 0.000, 0.000), .s = 1.000},");
}

TEST(GripFields, EachFieldHasItsLabelStepAndValue) {
    // Seven different numbers, so a field wired to the wrong member cannot pass by chance.
    const Grip grip{{1, 2, 3}, {4, 5, 6}, 7};
    struct Case {
        GripField field;
        const char* label;
        float step;
        float value;
    };
    const Case cases[] = {
        {GripField::MoveX, "Move X", 0.01f, 1}, {GripField::MoveY, "Move Y", 0.01f, 2},
        {GripField::MoveZ, "Move Z", 0.01f, 3}, {GripField::RotX, "Rot X", 0.05f, 4},
        {GripField::RotY, "Rot Y", 0.05f, 5},   {GripField::RotZ, "Rot Z", 0.05f, 6},
        {GripField::Scale, "Scale", 0.05f, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(grip_row_label(c.field), c.label);
        EXPECT_FLOAT_EQ(grip_step(c.field), c.step);
        EXPECT_FLOAT_EQ(grip_value(grip, c.field), c.value);
        // The nudge works on a copy, which leaves the original to compare the other six fields
        // with.
        Grip nudged = grip;
        nudge_grip(nudged, c.field, -10.0f);
        // Only the named value moves.
        for (const GripField other : ALL_GRIP_FIELDS) {
            if (other != c.field) {
                EXPECT_FLOAT_EQ(grip_value(nudged, other), grip_value(grip, other));
            }
        }
        // Only the scale has a lower limit: 7 - 10 = -3 is raised to MIN_GRIP_SCALE. For the
        // others this is the plain sum, such as 1 - 10 = -9 for Move X.
        const float floor = c.field == GripField::Scale ? MIN_GRIP_SCALE : c.value - 10.0f;
        EXPECT_FLOAT_EQ(grip_value(nudged, c.field), floor);
    }
}

TEST(GripFields, TheScaleStopsAtItsFloorAndRotationsDoNotWrap) {
    Grip grip{{0, 0, 0}, {0, 0, 0}, 0.07f};
    nudge_grip(grip, GripField::Scale, -0.05f);
    EXPECT_FLOAT_EQ(grip.s, 0.05f) << "not 0.02";
    nudge_grip(grip, GripField::Scale, -0.05f);
    EXPECT_FLOAT_EQ(grip.s, 0.05f);
    // The step up counts from the floor, 0.05 + 0.05 = 0.10. The amounts cut off below the floor
    // are not remembered.
    nudge_grip(grip, GripField::Scale, 0.05f);
    EXPECT_FLOAT_EQ(grip.s, 0.10f);

    // 70 steps of 0.05 make 3.5, just past pi, where a wrapped angle would turn negative.
    for (int i = 0; i < 70; ++i) {
        nudge_grip(grip, GripField::RotY, 0.05f);
    }
    EXPECT_NEAR(grip.r.y, 3.5f, 1e-4f) << "no wrap past pi";
}

} // namespace
} // namespace velmora::client::testing
