// The Player window's content: the equipment slots around the doll image, the weapon row and the
// statistics line.
#include "ui/hud/doll/paperdoll_stage.hpp"
#include "ui/hud/icon_paths.hpp"
#include "ui/hud/slots/slot_components.hpp"
#include "ui/hud/tooltip_text.hpp"
#include "ui/hud/windows/player_window.hpp"
#include "ui/hud/windows/window_bodies.hpp"
#include "ui/widgets/colours.hpp"

#include <velmora/ecs/command_queue.hpp>
#include <velmora/ecs/commands.hpp>
#include <velmora/ecs/hierarchy.hpp>
#include <velmora/ecs/world.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::client {
namespace {

// Runs on a bare world with no app: build() spawns a body, fills it and leaves it in `body`, and
// the helpers below find everything from there by position. A second build() in the same test
// replaces `body`; the earlier tree stays in the world but is no longer reached.
class PlayerWindowBody : public ::testing::Test {
  protected:
    // Builds the window's content for `equipment` and returns the body's children.
    std::vector<Entity> build(std::initializer_list<proto::TextMap::value_type> equipment, bool found = true,
                              std::int32_t hp = 80) {
        PlayerData player;
        player.equipment = proto::EquipmentMap(equipment);
        // value6 is the maximum health in the statistics line; the other statistics keep their
        // defaults.
        player.stats.value6 = 100;
        body = world.spawn(Node{});
        // The commands only record the new entities. Until apply() has run, the body has no
        // children to return.
        CommandQueue queue;
        Commands commands(world, queue);
        build_player_window(commands, body, player, found, hp);
        queue.apply(world);
        return children(body);
    }
    std::vector<Entity> children(Entity e) {
        const Children* kids = world.get<Children>(e);
        return kids ? kids->entities : std::vector<Entity>{};
    }
    // The slot buttons of the window in tree order (left column, right column, weapon row).
    std::vector<Entity> slot_buttons() {
        std::vector<Entity> found;
        // The body's first row holds left column, doll and right column, so 0 and 2 skip the doll;
        // its second row holds the weapons. at() throws if a row or column is missing.
        const std::vector<Entity> top = children(children(body).at(0));
        for (Entity column : {top.at(0), top.at(2)}) {
            for (Entity slot : children(column)) {
                found.push_back(slot);
            }
        }
        for (Entity slot : children(children(body).at(1))) {
            found.push_back(slot);
        }
        return found;
    }
    Entity button_of(EquipSlot slot) {
        for (Entity e : slot_buttons()) {
            // Every child of the columns and the weapon row must carry EquipSlotButton, since the
            // result is used unchecked.
            if (world.get<EquipSlotButton>(e)->slot == slot) {
                return e;
            }
        }
        ADD_FAILURE() << "no button for slot " << static_cast<int>(slot);
        return Entity{};
    }
    // The only child of a slot button.
    Entity shown(EquipSlot slot) {
        const std::vector<Entity> kids = children(button_of(slot));
        // A wrong count is reported but the test goes on, with a default entity if there is no
        // child.
        EXPECT_EQ(kids.size(), 1u);
        return kids.empty() ? Entity{} : kids.front();
    }

    World world;
    Entity body;
};

TEST_F(PlayerWindowBody, PutsTheSlotsAroundTheDollAndTheWeaponsBelow) {
    const std::vector<Entity> rows = build({});
    ASSERT_EQ(rows.size(), 3u) << "top row, weapon row, statistics line";
    const std::vector<Entity> top = children(rows[0]);
    ASSERT_EQ(top.size(), 3u) << "left column, doll image, right column";

    const Entity doll = top[1];
    EXPECT_TRUE(world.has<PaperdollImage>(doll));
    EXPECT_TRUE(world.has<ImageNode>(doll));
    EXPECT_EQ(*world.get<Interaction>(doll), Interaction::None);
    EXPECT_EQ(world.get<Node>(doll)->width, px(150));
    EXPECT_EQ(world.get<Node>(doll)->height, px(200));
    EXPECT_EQ(world.get<BackgroundColor>(doll)->color, (Rgba{0.15f, 0.15f, 0.18f, 1.0f}));

    // The two columns and the weapon row are flattened into one list, so one comparison covers
    // both the order and the number of slots: ten beside the doll, then the two weapons.
    std::vector<EquipSlot> order;
    for (Entity e : slot_buttons()) {
        order.push_back(world.get<EquipSlotButton>(e)->slot);
        EXPECT_EQ(world.get<Node>(e)->width, px(40));
        EXPECT_EQ(*world.get<Interaction>(e), Interaction::None);
    }
    using S = EquipSlot;
    EXPECT_EQ(order, (std::vector<S>{S::Head, S::Neck, S::Back, S::Chest, S::Wrists, S::Hands, S::Legs,
                                     S::Feet, S::Finger1, S::Finger2, S::MainHand, S::OffHand}));
    EXPECT_TRUE(world.has<Text>(rows[2]));
}

TEST_F(PlayerWindowBody, EmptySlotsShowTheFirstLetterOfTheirLabelFaintly) {
    // The head slot holds a name the item table lacks, so it has to look just like the eleven
    // empty ones, letter, colour and missing tooltip included.
    build({{"Head", "No_Such_Item"}});
    const std::pair<EquipSlot, const char*> letters[] = {
        {EquipSlot::MainHand, "M"}, {EquipSlot::OffHand, "O"}, {EquipSlot::Head, "H"},
        {EquipSlot::Neck, "N"},     {EquipSlot::Chest, "C"},   {EquipSlot::Legs, "L"},
        {EquipSlot::Feet, "F"},     {EquipSlot::Wrists, "W"},  {EquipSlot::Hands, "H"},
        {EquipSlot::Finger1, "F"},  {EquipSlot::Finger2, "F"}, {EquipSlot::Back, "B"},
    };
    for (const auto& [slot, letter] : letters) {
        SCOPED_TRACE(letter);
        const Text* text = world.get<Text>(shown(slot));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, letter);
        EXPECT_EQ(text->font_size, 12);
        EXPECT_EQ(text->color, (Rgba{0.95f, 0.95f, 0.95f, 0.18f}));
        EXPECT_FALSE(world.has<TooltipItem>(button_of(slot))) << "an empty or unknown slot has no tooltip";
    }
}

TEST_F(PlayerWindowBody, FilledSlotsShowTheItemPictureWithItsTooltip) {
    struct Case {
        const char* what;
        // The list does not own its elements. They live as long as `cases`, which is initialised
        // in place; a Case copied to somewhere that outlives it would hold a dangling list.
        std::initializer_list<proto::TextMap::value_type> equipment;
        EquipSlot slot;
        const char* item;
        const char* icon;
        float alpha;
    };
    // The icon path is built from the item name in lower case. A two-handed weapon is shown in
    // both hands: in its own at alpha 1, and in the off hand at 0.35, but there only while that
    // slot is empty. Both buttons then name the same item in their tooltip.
    const Case cases[] = {
        {"a head piece",
         {{"Head", "Plate_Head_04"}},
         EquipSlot::Head,
         "Plate_Head_04",
         "textures/items/plate_head_04.png",
         1.0f},
        {"a one-handed sword",
         {{"MainHand", "Sword_08"}},
         EquipSlot::MainHand,
         "Sword_08",
         "textures/items/sword_08.png",
         1.0f},
        {"a two-handed staff fills the empty off hand, faded",
         {{"MainHand", "Staff_12"}},
         EquipSlot::OffHand,
         "Staff_12",
         "textures/items/staff_12.png",
         0.35f},
        {"an off-hand item wins over the mirrored staff",
         {{"MainHand", "Staff_12"}, {"OffHand", "Shield_16"}},
         EquipSlot::OffHand,
         "Shield_16",
         "textures/items/shield_16.png",
         1.0f},
        {"the staff itself stays at full opacity",
         {{"MainHand", "Staff_12"}},
         EquipSlot::MainHand,
         "Staff_12",
         "textures/items/staff_12.png",
         1.0f},
        {"the second ring", {{"Finger2", "Ring_01"}}, EquipSlot::Finger2, nullptr, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(c.equipment);
        // A null item marks a name the table lacks. Leaving here also keeps the null pointers out
        // of the string comparisons below, where they would be undefined behaviour.
        if (c.item == nullptr) {
            EXPECT_TRUE(world.has<Text>(shown(c.slot))) << "an item the table lacks shows the letter";
            continue;
        }
        const Entity button = button_of(c.slot);
        ASSERT_NE(world.get<TooltipItem>(button), nullptr);
        EXPECT_EQ(world.get<TooltipItem>(button)->item_name, c.item);
        EXPECT_EQ(world.get<TooltipItem>(button)->extra, "");
        const Entity icon = shown(c.slot);
        ASSERT_NE(world.get<IconPath>(icon), nullptr);
        EXPECT_EQ(world.get<IconPath>(icon)->path, c.icon);
        EXPECT_EQ(world.get<ImageNode>(icon)->tint, (Rgba{1.0f, 1.0f, 1.0f, c.alpha}));
        EXPECT_EQ(world.get<Node>(icon)->width, px(26));
    }
}

TEST_F(PlayerWindowBody, AnUnknownOffHandItemKeepsTheStaffOutOfTheOffHand) {
    // The off hand counts as taken by its entry, not by whether the table knows the item: the
    // unknown shield gives the letter O, and no faded staff.
    build({{"MainHand", "Staff_12"}, {"OffHand", "No_Such_Shield"}});
    EXPECT_EQ(world.get<Text>(shown(EquipSlot::OffHand))->text, "O");
}

TEST(PlayerStatsLine, FillsHealthAttackDiceDpsAndArmour) {
    struct Case {
        const char* what;
        bool found;
        std::int32_t hp;
        proto::Stats stats;
        const char* line;
    };
    // Gives the numbered fields the meaning the line reads from them, so that the cases can list
    // maximum health, attack, dice, dps and armour in order.
    const auto stats = [](std::int32_t max_hp, std::int32_t attack,
                          std::vector<std::pair<std::int32_t, std::int32_t>> dice, float dps,
                          std::int32_t armour) {
        proto::Stats s;
        s.value6 = max_hp;
        s.value4 = attack;
        s.pairs = std::move(dice);
        s.value7 = dps;
        s.value3 = armour;
        return s;
    };
    // (1, 2), (2, 4), (3, 6) and so on.
    const auto dice = [](std::int32_t count) {
        // Each die differs from the others, so a skipped, repeated or reordered one would change
        // the text. dice(9) ends with 9d18, which must not appear.
        std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
        for (std::int32_t i = 1; i <= count; ++i) {
            pairs.emplace_back(i, 2 * i);
        }
        return pairs;
    };
    const char* const eight_dice =
        "HP: 9 / 10   Attack: 2 + 1d2 + 2d4 + 3d6 + 4d8 + 5d10 + 6d12 + 7d14 + 8d16   DPS: 1.0   Armor: 3";
    // Dps is rounded to one decimal: 7.36 gives 7.4, and 12 gives 12.0. With `found` false the
    // given 80 is ignored and the maximum of 100 stands on both sides of the slash. At most eight
    // dice are written, so 9 and 65,536 dice give the same line as 8.
    const Case cases[] = {
        {"in the world", true, 80, stats(100, 12, {{1, 6}, {2, 4}}, 7.36f, 5),
         "HP: 80 / 100   Attack: 12 + 1d6 + 2d4   DPS: 7.4   Armor: 5"},
        {"not in the snapshot: the maximum as current", false, 80, stats(100, 12, {{1, 6}}, 7.36f, 5),
         "HP: 100 / 100   Attack: 12 + 1d6   DPS: 7.4   Armor: 5"},
        {"no dice", true, 3, stats(55, 9, {}, 0.0f, 0), "HP: 3 / 55   Attack: 9   DPS: 0.0   Armor: 0"},
        {"a whole dps keeps its decimal", true, 0, stats(40, 1, {{3, 8}}, 12.0f, 17),
         "HP: 0 / 40   Attack: 1 + 3d8   DPS: 12.0   Armor: 17"},
        {"eight dice are all shown", true, 9, stats(10, 2, dice(8), 1.0f, 3), eight_dice},
        {"a ninth is not", true, 9, stats(10, 2, dice(9), 1.0f, 3), eight_dice},
        {"nor the rest of 65,536 from a hostile server", true, 9, stats(10, 2, dice(65536), 1.0f, 3),
         eight_dice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(player_stats_line(c.stats, c.found, c.hp), c.line);
    }
}

TEST_F(PlayerWindowBody, ShowsTheStatisticsLineBelowTheWeapons) {
    // `found` is false, so the 12 is not shown; 100 comes from build(). With no dice the attack
    // ends after its number.
    const std::vector<Entity> rows = build({}, false, 12);
    const Text* line = world.get<Text>(rows.at(2));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text, "HP: 100 / 100   Attack: 0   DPS: 0.0   Armor: 0");
    EXPECT_EQ(line->font_size, 13);
    EXPECT_EQ(line->color, (Rgba{0.95f, 0.95f, 0.95f, 0.8f}));
}

} // namespace
} // namespace velmora::client
