/*
 * Checks the rules and wording behind the menu screens by calling their free functions directly,
 * with no app, world or window. The functions take plain values and return a text, a colour, a
 * number or a yes/no, so the tests share no state and can run in any order. The address and frame
 * limit rules run through tables of inputs, and a failing row prints its input.
 */
#include "ui/screens/accounts.hpp"
#include "ui/screens/characters.hpp"
#include "ui/screens/create.hpp"
#include "ui/screens/join.hpp"
#include "ui/screens/settings.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::client {
namespace {

// A port is added only when the typed text has no colon, and an empty text stands for the default
// host. Hence "example" becomes "example:25000", while "::1:25000" and even "host:" pass through
// unchanged.
TEST(JoinAddress, FillsInHostAndPort) {
    struct Case {
        std::string typed, address;
    };
    for (const Case& c : std::vector<Case>{{"", "127.0.0.1:25000"},
                                           {"example", "example:25000"},
                                           {"10.0.0.5:4000", "10.0.0.5:4000"},
                                           {"::1:25000", "::1:25000"},
                                           {"host:", "host:"}}) {
        EXPECT_EQ(typed_address(c.typed), c.address) << c.typed;
    }
    EXPECT_EQ(with_default_port(DEFAULT_SERVER_HOST), std::string(DEFAULT_SERVER_HOST) + ":25000");
}

// A step is 10. Down is held at 30 and up at 360, but neither applies the other's bound: 5 goes up
// to 15, and 1000 goes down to 990. The bounds must be tested before the unsigned arithmetic: 5 -
// 10 would wrap to a huge number, and 4294967290 + 10 would wrap to 4.
TEST(FrameLimit, StepsStayInRangeWithoutWrapping) {
    struct Case {
        std::uint32_t from, down, up;
    };
    for (const Case& c : std::vector<Case>{{240, 230, 250},
                                           {40, 30, 50},
                                           {30, 30, 40},
                                           {355, 345, 360},
                                           {360, 350, 360},
                                           {350, 340, 360},
                                           {5, 30, 15},
                                           {0, 30, 10},
                                           {1000, 990, 360},
                                           {4294967295u, 4294967285u, 360},
                                           {4294967290u, 4294967280u, 360}}) {
        EXPECT_EQ(frame_limit_down(c.from), c.down) << c.from;
        EXPECT_EQ(frame_limit_up(c.from), c.up) << c.from;
    }
}

TEST(SettingsLabels, ReadOnOffAndTheLimit) {
    EXPECT_EQ(fullscreen_label(true), "Fullscreen: On");
    EXPECT_EQ(fullscreen_label(false), "Fullscreen: Off");
    EXPECT_EQ(vsync_label(true), "VSync: On");
    EXPECT_EQ(vsync_label(false), "VSync: Off");
    EXPECT_EQ(frame_limit_label(240), "Frame Limit: 240");
}

TEST(CharacterTexts, CounterAndRow) {
    EXPECT_EQ(character_counter_text(2, 2), "Characters: 2/2");
    EXPECT_EQ(character_counter_text(2, UNLIMITED_CHARACTERS), "Characters: 2 (\xE2\x88\x9E)");
    EXPECT_EQ(character_counter_text(0, 0), "Characters: 0/0");
    EXPECT_EQ(character_row_text({"N", "Rogue", 7, {}}), "N  [Rogue]  Lv 7");
    // The comparison is strict: one character of two leaves room for another, two of two does not.
    // The unlimited value has to be told apart from an ordinary limit, both here and in the
    // counter text.
    EXPECT_TRUE(below_character_limit(1, 2));
    EXPECT_FALSE(below_character_limit(2, 2));
    EXPECT_TRUE(below_character_limit(5000, UNLIMITED_CHARACTERS));
}

// Priest and Rogue start locked, and each opens only through its own name, spelled with the same
// case. Other names, even unknown ones such as "Anything", count as open.
TEST(ClassLock, OnlyExactUnlockedNamesOpenPriestAndRogue) {
    const std::vector<std::string> none;
    const std::vector<std::string> priest{"Priest"};
    const std::vector<std::string> lower{"priest", "rogue"};
    EXPECT_FALSE(class_locked("Warrior", none));
    EXPECT_TRUE(class_locked("Rogue", none));
    EXPECT_TRUE(class_locked("Priest", none));
    EXPECT_FALSE(class_locked("Priest", priest));
    EXPECT_TRUE(class_locked("Rogue", priest));
    EXPECT_TRUE(class_locked("Priest", lower));
    EXPECT_TRUE(class_locked("Rogue", lower));
    EXPECT_FALSE(class_locked("Anything", none));
    EXPECT_EQ(locked_class_status("Rogue"), "Rogue is locked \xE2\x80\x94 this server needs a Tavern.");
    EXPECT_EQ(locked_class_status("Priest"), "Priest is locked \xE2\x80\x94 this server needs a Chapel.");
    EXPECT_EQ(class_hint("Priest", none), "Locked \xE2\x80\x94 needs a Chapel on this server");
    EXPECT_EQ(class_hint("Priest", priest), "");
    EXPECT_EQ(class_hint("Warrior", none), "");
}

TEST(AccountRows, AdminAndPlainAccount) {
    const proto::AdminAccountInfo admin{"boss", true, 3};
    const proto::AdminAccountInfo plain{"anna", false, 0};
    EXPECT_EQ(account_row_text(admin), "boss [ADMIN] (3 ch)");
    EXPECT_EQ(account_row_colour(admin), (Rgba{0.2f, 0.6f, 0.7f, 1.0f}));
    // The label names what a click would do, not what the account is now, so an admin reads
    // "Revoke". It is a C string, and `EXPECT_EQ` would compare pointers instead of characters.
    EXPECT_STREQ(grant_toggle_label(admin), "Revoke");
    EXPECT_EQ(account_row_text(plain), "anna (0 ch)");
    EXPECT_EQ(account_row_colour(plain), (Rgba{0.95f, 0.95f, 0.95f, 1.0f}));
    EXPECT_STREQ(grant_toggle_label(plain), "Grant");
}

} // namespace
} // namespace velmora::client
