// The own plate, the target plate and the frame counter in a headless play screen.
#include "hud_harness.hpp"

#include "map/map_queries.hpp"
#include "ui/hud/hud_markers.hpp"
#include "ui/hud/plates/fps_counter.hpp"
#include "world/game_entity.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <optional>
#include <string>

namespace velmora::client::testing {
namespace {

// Wall-clock seconds since the Unix epoch with their fraction, so that a buff end such as now +
// 0.2 s keeps its tenths.
double unix_now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A test changes a resource such as WorldState or CurrentTarget, runs a frame and then reads the
// nodes through their marker components; before that frame the nodes still show the old state.
class PlatesTest : public ::testing::Test {
  protected:
    PlatesTest() {
        // The two names, joined in lower case, give "mara:mara", the key under which me() stores
        // the own character; a change here needs the same change there.
        h.res<Session>().account_name = "Mara";
        h.res<Session>().character_name = "Mara";
        h.enter_game();
    }
    // Puts the own character into the snapshot; the plate reads it from the next frame.
    proto::CharacterSnapshot& me() {
        // Repeated calls return the same record, so a test can change single fields and the rest
        // stays. The reference points into the snapshot's map and must not be used after
        // characters.clear().
        WorldState& state = h.res<WorldState>();
        state.received = true;
        auto& characters = state.snapshot.characters;
        if (auto it = characters.find(std::string_view("mara:mara")); it != characters.end()) {
            return it->second;
        }
        // The numbers give round bars: 30 of 40 health is 75%, and level 7 needs 7 x 8 x 50 =
        // 2,800 experience, of which 700 is 25%.
        proto::CharacterSnapshot mara;
        mara.name = "Mara";
        mara.level = 7;
        mara.hp = 30;
        mara.max_hp = 40;
        mara.xp = 700; // of 2,800 for level 8
        return characters.insert_or_assign("mara:mara", mara).first->second;
    }
    template <class Marker>
    std::string text() {
        // Dereferenced without a check: the marked node must exist, so a test that removes it
        // cannot ask for its text afterwards.
        return h.world().get<Text>(h.one_with<Marker>())->text;
    }
    template <class Marker>
    const Node& node() {
        return *h.world().get<Node>(h.one_with<Marker>());
    }
    HudHarness h;
};

TEST_F(PlatesTest, TheOwnPlateWaitsForTheOwnCharacterThenShowsItsNameAndBars) {
    h.frame();
    EXPECT_EQ(text<PlayerPlateText>(), "") << "no snapshot yet";
    EXPECT_EQ(node<PlayerHpBar>().width, percent(100)) << "as the layout built it";
    EXPECT_EQ(node<PlayerXpBar>().width, percent(0));

    proto::CharacterSnapshot other;
    other.name = "Bran";
    h.res<WorldState>().received = true;
    (void)h.res<WorldState>().snapshot.characters.insert_or_assign("bran:bran", other);
    h.frame();
    EXPECT_EQ(text<PlayerPlateText>(), "") << "another character is not the own";

    me();
    h.frame();
    EXPECT_EQ(text<PlayerPlateText>(), "Mara [7]");
    EXPECT_EQ(node<PlayerHpBar>().width, percent(75));
    EXPECT_EQ(node<PlayerXpBar>().width, percent(25));

    h.res<WorldState>().snapshot.characters.clear();
    h.frame();
    EXPECT_EQ(text<PlayerPlateText>(), "Mara [7]") << "kept while the own character is missing";
}

TEST_F(PlatesTest, TheOwnBarsStayBetweenEmptyAndFullAtTheEdges) {
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    // A level needs level x (level + 1) x 50 experience: 100 at level 1, so 50 is half a bar, and
    // 300 at level 2. Level 0 needs 0 and shows full, a max_hp of 0 shows empty, and neither may
    // divide by zero. At the highest level, level + 1 in 32 bits would wrap to 0 and look like
    // level 0; the true share is far below the tolerance, so 0 is expected.
    const struct {
        const char* name;
        std::int32_t hp, max_hp;
        std::uint32_t level;
        std::int32_t xp;
        float hp_width, xp_width;
    } cases[] = {
        {"no maximum", 10, 0, 1, 50, 0.0f, 50.0f},
        {"above the maximum", 90, 40, 2, 300, 100.0f, 100.0f},
        {"below zero", -5, 40, 2, -40, 0.0f, 0.0f},
        {"level 0 needs nothing", 40, 40, 0, 0, 100.0f, 100.0f},
        // 65,535 x 65,536 x 50 overflows 32 bits; in 64 bits the bar shows the true share.
        {"a level past 32 bits", 40, 40, 65'535, most, 100.0f,
         100.0f * static_cast<float>(most) / 214'745'088'000.0f},
        {"the highest level", 40, 40, std::numeric_limits<std::uint32_t>::max(), most, 100.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        proto::CharacterSnapshot& mara = me();
        mara.hp = c.hp;
        mara.max_hp = c.max_hp;
        mara.level = c.level;
        mara.xp = c.xp;
        h.frame();
        EXPECT_NEAR(node<PlayerHpBar>().width.value, c.hp_width, 1e-3f);
        EXPECT_NEAR(node<PlayerXpBar>().width.value, c.xp_width, 1e-4f);
        // The number alone would pass in pixels too, so the unit is checked apart.
        EXPECT_EQ(node<PlayerXpBar>().width.kind, Val::Kind::Percent);
    }
}

TEST_F(PlatesTest, TheFoodBuffCountsDownAndTheCampfireIconGoesAlone) {
    // Seconds are rounded up, so a running buff does not show 0s: 0.2 gives 1s and 59.5 gives 60s.
    // An end in the past hides the bread icon and empties the text just as no buff does, while the
    // campfire icon follows its flag alone.
    const struct {
        const char* name;
        std::optional<double> ends_in;
        bool campfire;
        const char* text;
        Display bread, fire;
    } cases[] = {
        {"0.2 s left", 0.2, false, "1s", Display::Flex, Display::None},
        {"a minute left, by the fire", 59.5, true, "60s", Display::Flex, Display::Flex},
        {"over", -1.0, true, "", Display::None, Display::Flex},
        {"no buff", std::nullopt, false, "", Display::None, Display::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        proto::CharacterSnapshot& mara = me();
        // The end is taken from the clock anew in each case, right before the frame, because 0.2 s
        // could run out if all ends were computed up front.
        mara.food_buff_until = c.ends_in ? std::optional<double>(unix_now() + *c.ends_in) : std::nullopt;
        mara.campfire_buff = c.campfire;
        h.frame();
        EXPECT_EQ(text<PlayerBuffText>(), c.text);
        EXPECT_EQ(node<BuffIconBread>().display, c.bread);
        EXPECT_EQ(node<BuffIconCampfire>().display, c.fire);
    }
}

TEST_F(PlatesTest, TheTargetPlateShowsWhatIsSelectedAndHidesWhenItGoes) {
    proto::WorldSnapshot& s = h.res<WorldState>().snapshot;
    h.res<WorldState>().received = true;
    proto::MobSnapshot wolf;
    wolf.name = "Grey Wolf";
    wolf.hp = 7;
    wolf.max_hp = 28;
    (void)s.mobs.insert_or_assign(12u, wolf);
    proto::NpcSnapshot smith;
    smith.name = "Halvard";
    (void)s.npcs.insert_or_assign("vendor_plate", smith);
    proto::CorpseSnapshot corpse;
    corpse.name = "Skeleton";
    (void)s.corpses.insert_or_assign(31u, corpse);

    using proto::TargetType;
    // The order of the rows matters: a hidden plate keeps the text and bar of the row before, so
    // "12a" and "-12" still hold Skeleton and its hidden bar. Ids are text and must be a number as
    // a whole: "+12" and "12" find mob 12, while a trailing letter or a minus finds none. The
    // wolf's 7 of 28 health is 25%; the NPC shows a full bar and the corpse none.
    const struct {
        TargetType type;
        const char* id;
        Display plate;
        const char* text; // what the (possibly hidden) name line holds
        Display bar;
        float width;
    } cases[] = {
        {TargetType::Mob, "+12", Display::Flex, "Grey Wolf", Display::Flex, 25.0f},
        {TargetType::Npc, "vendor_plate", Display::Flex, "Halvard", Display::Flex, 100.0f},
        {TargetType::Corpse, "31", Display::Flex, "Skeleton", Display::None, 100.0f},
        {TargetType::Mob, "12a", Display::None, "Skeleton", Display::None, 100.0f}, // old text stays
        {TargetType::Mob, "-12", Display::None, "Skeleton", Display::None, 100.0f},
        {TargetType::Mob, "12", Display::Flex, "Grey Wolf", Display::Flex, 25.0f},
        {TargetType::None, "12", Display::None, "Grey Wolf", Display::Flex, 25.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.type) << " \"" << c.id << "\"");
        h.res<CurrentTarget>() = CurrentTarget{c.id, c.type};
        h.frame();
        EXPECT_EQ(node<TargetPlate>().display, c.plate);
        EXPECT_EQ(text<TargetPlateText>(), c.text);
        EXPECT_EQ(node<TargetHpBarBg>().display, c.bar);
        EXPECT_NEAR(node<TargetHpBar>().width.value, c.width, 1e-4f);
    }

    h.res<CurrentTarget>() = CurrentTarget{"12", TargetType::Mob};
    h.frame();
    ASSERT_EQ(node<TargetPlate>().display, Display::Flex);
    s.mobs.clear(); // the wolf died
    h.frame();
    EXPECT_EQ(node<TargetPlate>().display, Display::None);
    EXPECT_EQ(text<TargetPlateText>(), "Grey Wolf");
}

TEST_F(PlatesTest, AResourceNodeTargetShowsBeforeAnySnapshot) {
    // The break below leaves only the inner loop; the id, no longer empty, ends the outer one at
    // the first tree.
    for (int x = 0; x < map::kMapWidth && h.res<CurrentTarget>().id.empty(); ++x) {
        for (int z = 0; z < map::kMapHeight; ++z) {
            if (map::tile_node(x, z) == map::NodeKind::Tree) {
                h.res<CurrentTarget>() =
                    CurrentTarget{std::to_string(x) + "," + std::to_string(z), proto::TargetType::Node};
                break;
            }
        }
    }
    ASSERT_FALSE(h.res<CurrentTarget>().id.empty()) << "a tree on the map";
    // No snapshot has arrived, so the name can only come from the map tile behind the "x,z" id.
    ASSERT_FALSE(h.res<WorldState>().received);
    h.frame();
    EXPECT_EQ(node<TargetPlate>().display, Display::Flex);
    EXPECT_EQ(text<TargetPlateText>(), "Tree");
    EXPECT_EQ(node<TargetHpBarBg>().display, Display::None);
}

TEST_F(PlatesTest, F1CyclesTheCounterOncePerPress) {
    EXPECT_EQ(text<FpsText>(), "");
    // Three presses go through the modes and back to the empty text; at 60 frames a second one
    // frame takes 1000 / 60 = 16.67 ms. The additional frame after each press must not move the
    // mode on.
    const char* expected[] = {"60 fps", "60 fps | 16.67 ms", ""};
    for (const char* text_after : expected) {
        SCOPED_TRACE(text_after);
        h.press_key(KeyCode::F1);
        EXPECT_EQ(text<FpsText>(), text_after);
        h.frame();
        EXPECT_EQ(text<FpsText>(), text_after);
    }
    // The mode is 0 again here. Counted once per frame, five frames would end at 5 mod 3 = 2, so a
    // result of 1 tells a single count from a repeated one.
    h.res<ButtonInput<KeyCode>>().press(KeyCode::F1);
    for (int i = 0; i < 5; ++i) {
        h.frame(); // held down
    }
    EXPECT_EQ(h.res<FpsMode>(), FpsMode{1}) << "a held key counts once";
}

TEST_F(PlatesTest, WithoutTheCounterNodeF1StillCyclesTheMode) {
    // The mode is a resource of its own and the text only shows it, so presses count even with no
    // node to write to.
    h.world().despawn_recursive(h.one_with<FpsText>());
    h.press_key(KeyCode::F1);
    h.press_key(KeyCode::F1);
    EXPECT_EQ(h.res<FpsMode>(), FpsMode{2});
}

// Every plate follows the data that changed while its node was missing and after a trip to the
// settings screen: they compare with what their nodes show rather than wait for news.
TEST_F(PlatesTest, AfterATripToTheSettingsThePlatesAndCounterShowTheCurrentData) {
    // Leaving play removes what is tagged GameEntity, so the second stay starts with nodes of its
    // own.
    h.app.add_systems(
        OnExit(AppState::Game),
        system("despawn_play_time", [](Commands commands, Query<Entity, With<GameEntity>> roots) {
            roots.each([&](Entity e) { commands.entity(e).despawn(); });
        }));
    me();
    h.press_key(KeyCode::F1);
    ASSERT_EQ(text<PlayerPlateText>(), "Mara [7]");
    ASSERT_EQ(text<FpsText>(), "60 fps");

    // The tree is gone for a frame while news arrives, then play is left and entered again.
    h.world().despawn_recursive(h.one_with<HudRoot>());
    // Level, health and campfire change while no plate node exists. A plate that reacted only to
    // changed data would spend the news on this frame and then leave the new nodes as the layout
    // built them.
    proto::CharacterSnapshot& mara = me();
    mara.level = 8;
    mara.hp = 10;
    mara.campfire_buff = true;
    h.frame();
    h.go_to(AppState::Settings);
    h.frame();
    h.go_to(AppState::Game);
    h.frame();

    EXPECT_EQ(text<PlayerPlateText>(), "Mara [8]");
    EXPECT_EQ(node<PlayerHpBar>().width, percent(25));
    EXPECT_EQ(node<BuffIconCampfire>().display, Display::Flex);
    EXPECT_EQ(text<FpsText>(), "60 fps") << "the new counter node shows the mode kept from before";
    EXPECT_EQ(node<TargetPlate>().display, Display::None) << "leaving play cleared the target";
}

} // namespace
} // namespace velmora::client::testing
