/*
 * Checks the state that the client's systems share: the key built from a session's two names, and
 * the values that fresh objects start with.
 */
#include "state/state.hpp"

#include <gtest/gtest.h>

namespace velmora::client {
namespace {

TEST(CharacterKey, LowerCasesBothNamesWithTheFullUnicodeMapping) {
    struct Case {
        std::string account;
        std::string character;
        std::string key;
    };
    // The names are lower-cased and joined by a colon, which remains even when both are empty.
    // Letters outside ASCII must change too, and a key may be longer than its names.
    const std::vector<Case> cases = {
        {"Alice", "Bob", "alice:bob"},
        {"ÄRGER", "ÖLAF", "ärger:ölaf"},
        {"ΣΟΦΙΑ", "Ω", "σοφια:ω"},
        {"İdil", "X", "i\u0307dil:x"}, // one capital becomes two code points
        {"", "", ":"},
    };
    for (const Case& c : cases) {
        Session session;
        session.account_name = c.account;
        session.character_name = c.character;
        EXPECT_EQ(character_key(session), c.key) << c.account;
    }
}

// Each check builds a fresh object, so no earlier change can hide a default.
TEST(SharedState, DefaultsMeanNothingYet) {
    EXPECT_EQ(CurrentTarget{}.kind, proto::TargetType::None);
    EXPECT_TRUE(CurrentTarget{}.id.empty());
    EXPECT_FALSE(WorldState{}.received);
    EXPECT_EQ(WorldState{}.snapshot_count, 0u);
    EXPECT_FALSE(PlayerData{}.inventory);
    EXPECT_FALSE(GatherProgress{}.active);
    EXPECT_EQ(SettingsReturn{}.state, AppState::Intro);
    EXPECT_FALSE(HouseChestState{}.items);
    EXPECT_FALSE(CorpseLootState{}.corpse_id);
}

} // namespace
} // namespace velmora::client
