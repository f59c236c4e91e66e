// What each effect request shows and where.
#include "effects/fx_looks.hpp"

#include "map/map_queries.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace velmora::client {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// The extremes guard the number texts: negating the lowest value would overflow, as its positive
// counterpart does not fit the type.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The number of an attack belongs to `to` and the swing to `from`, so tests can move either end on
// its own.
FxEvent attack(proto::GroundPos from, proto::GroundPos to, std::int32_t damage) {
    return FxEvent{FxEvent::Swing{"17", from, to, damage, proto::TargetType::Mob}};
}
FxEvent heal(proto::GroundPos at, std::int32_t amount) {
    return FxEvent{FxEvent::Heal{at, amount}};
}
FxEvent xp(proto::GroundPos at, std::int32_t amount) {
    return FxEvent{FxEvent::Xp{at, amount}};
}

TEST(FxLooks, NumbersSayTheirValueInTheirKindsStyleAboveTheGround) {
    struct Case {
        const char* name;
        FxEvent event;
        std::optional<std::string> text; // none: no number
        float font_size;
        ui::Color color;
        proto::GroundPos at;
        float height;
    };
    const ui::Color white = ui::Color::rgba(1, 1, 1), green = ui::Color::rgba(0.2f, 0.9f, 0.2f),
                    violet = ui::Color::rgba(0.8f, 0.3f, 1.0f);
    // Damage gives a number only above zero, while heals and experience show any amount. Zero and
    // above get a plus sign; a negative amount already brings its own minus, so -3 experience
    // reads "-3 XP" and not "+-3 XP".
    const Case cases[] = {
        {"damage 7 over the target", attack({150, 490}, {152, 493}, 7), "7", 20, white, {152, 493}, 1.6f},
        {"damage 1", attack({150, 490}, {151, 490}, 1), "1", 20, white, {151, 490}, 1.6f},
        {"damage 0: arc only", attack({150, 490}, {151, 490}, 0), std::nullopt, 0, white, {}, 0},
        {"negative damage", attack({150, 490}, {151, 490}, -4), std::nullopt, 0, white, {}, 0},
        {"lowest damage", attack({150, 490}, {151, 490}, kMin), std::nullopt, 0, white, {}, 0},
        {"highest damage", attack({150, 490}, {151, 490}, kMax), "2147483647", 20, white, {151, 490}, 1.6f},
        {"heal 5", heal({140, 480}, 5), "+5", 18, green, {140, 480}, 1.6f},
        {"heal 0 still shows", heal({140, 480}, 0), "+0", 18, green, {140, 480}, 1.6f},
        {"a negative heal shows its own sign alone", heal({140, 480}, -1), "-1", 18, green, {140, 480}, 1.6f},
        {"lowest heal", heal({140, 480}, kMin), "-2147483648", 18, green, {140, 480}, 1.6f},
        {"xp 12", xp({140, 480}, 12), "+12 XP", 18, violet, {140, 480}, 2.0f},
        {"highest xp", xp({141.5f, 482.25f}, kMax), "+2147483647 XP", 18, violet, {141.5f, 482.25f}, 2.0f},
        {"xp lost", xp({140, 480}, -3), "-3 XP", 18, violet, {140, 480}, 2.0f},
        {"lowest xp", xp({141.5f, 482.25f}, kMin), "-2147483648 XP", 18, violet, {141.5f, 482.25f}, 2.0f},
        {"off the map", heal({-50, 9000}, 3), "+3", 18, green, {-50, 9000}, 1.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<NumberLook> look = number_look(c.event);
        // Presence is compared first, so that past the check below both the look and the expected
        // text can be dereferenced.
        ASSERT_EQ(look.has_value(), c.text.has_value());
        if (!look) {
            continue;
        }
        EXPECT_EQ(look->text, *c.text);
        EXPECT_EQ(look->font_size, c.font_size);
        EXPECT_EQ(look->color, c.color);
        EXPECT_EQ(look->anchor.x, c.at.x);
        EXPECT_EQ(look->anchor.z, c.at.z);
        // Heights are measured from the ground under the spot, not from zero: 1.6 for damage and
        // heals, 2.0 for experience. A position off the map still needs a usable ground height.
        EXPECT_FLOAT_EQ(look->anchor.y, map::height_at(c.at.x, c.at.z) + c.height);
    }
}

TEST(FxLooks, ExperienceStandsHigherThanAHealAtTheSameSpot) {
    // The same spot gives both the same ground height, which cancels out and leaves 2.0 - 1.6 =
    // 0.4.
    const auto healed = number_look(heal({160, 500}, 5));
    const auto gained = number_look(xp({160, 500}, 5));
    ASSERT_TRUE(healed && gained);
    EXPECT_NEAR(gained->anchor.y - healed->anchor.y, 0.4f, 1e-5f);
}

TEST(FxLooks, ASwingStartsAtTheAttackersChestFacingTheTarget) {
    struct Case {
        proto::GroundPos from, to;
        float yaw_degrees;
    };
    // The yaw is the angle from +x towards +z: (150, 490) to (153, 493) is 3 along both axes and
    // so 45 degrees. An attacker standing on its target has no direction and gets 0.
    const Case cases[] = {
        {{10, 10}, {10, 20}, 90}, {{10, 10}, {20, 10}, 0},      {{10, 10}, {0, 10}, 180},
        {{10, 10}, {10, 0}, -90}, {{150, 490}, {153, 493}, 45}, {{10, 10}, {10, 10}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.z << " -> " << c.to.x << "," << c.to.z);
        const auto start = swing_start(attack(c.from, c.to, 3));
        ASSERT_TRUE(start);
        EXPECT_NEAR(glm::degrees(start->yaw), c.yaw_degrees, 1e-4f);
        EXPECT_EQ(start->origin.x, c.from.x);
        EXPECT_EQ(start->origin.z, c.from.z);
        // The chest is 0.9 above the ground at the attacker's feet; the target's ground plays no
        // part.
        EXPECT_FLOAT_EQ(start->origin.y, map::height_at(c.from.x, c.from.z) + 0.9f);
    }
    // Only swings have an arc; the other kinds must give no start, however valid their position.
    EXPECT_FALSE(swing_start(heal({10, 10}, 3)));
    EXPECT_FALSE(swing_start(xp({10, 10}, 3)));
}

TEST(FxLooks, PositionsThatAreNotFiniteShowNothing) {
    // Each entry spoils one coordinate only, so a check that looks at just x or just z is caught.
    const proto::GroundPos bad[] = {{kNaN, 10}, {10, kNaN}, {kInf, 10}, {10, -kInf}};
    for (const proto::GroundPos& p : bad) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.z);
        // A swing needs both ends, the attacker for its origin and the target for its heading, so
        // either one being bad suppresses it.
        EXPECT_FALSE(swing_start(attack(p, {10, 10}, 5)));
        EXPECT_FALSE(swing_start(attack({10, 10}, p, 5)));
        // The number stands at the target, so that is the end spoiled here.
        EXPECT_FALSE(number_look(attack({10, 10}, p, 5)));
        EXPECT_FALSE(number_look(heal(p, 5)));
        EXPECT_FALSE(number_look(xp(p, 5)));
    }
    // Far apart but finite: the heading is still a finite angle.
    const auto far = swing_start(attack({-3e38f, 0}, {3e38f, 0}, 5));
    // The distance, 6e38, is beyond the largest float of about 3.4e38 and becomes infinite when
    // subtracted as floats. The refusal therefore has to test the positions themselves and not
    // their difference.
    ASSERT_TRUE(far);
    EXPECT_TRUE(std::isfinite(far->yaw));
    EXPECT_TRUE(std::isfinite(far->origin.y));
}

} // namespace
} // namespace velmora::client
