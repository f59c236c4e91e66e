/*
 * Checks how many kinds of server message change the client: the version handshake, refusals,
 * screen changes, session data, admin state, effects and the in-game panes. A test typically puts
 * the client on a screen, seeds values that must survive or be overwritten, delivers one or more
 * messages and reads the resources. Messages in one delivery are applied in order, so a later one
 * can replace what an earlier one stored, or be dropped after a version mismatch. Revision
 * counters count the answers stored.
 */
#include "support/client_app.hpp"

#include <gtest/gtest.h>

namespace velmora::client {
namespace {

using SM = proto::ServerMessage;
using testing::ClientApp;

proto::CharacterSummary hero(std::string name) {
    return proto::CharacterSummary{std::move(name), "Warrior", 3, {}};
}

bool is_notice(const proto::ChatEntry& entry, const std::string& text) {
    return entry.sender == "[SERVER]" && entry.text == text;
}

TEST(DispatchConnect, AcceptsTheExactProtocolVersion) {
    ClientApp client;
    client.deliver({SM::ConnectOk{"0.19.0", true}});
    EXPECT_EQ(client.session().status, "Connected.");
    EXPECT_TRUE(client.session().account_creation_open);
    EXPECT_FALSE(client.net().reason);
}

// The version is compared as an exact string, so a trailing space, a shorter form or an extra zero
// counts as a mismatch just like a lower number.
TEST(DispatchConnect, AnyOtherVersionClosesAndDropsTheRestOfTheFrame) {
    for (const std::string version : {"0.19.0 ", "0.19", "0.18.0", "", "0.19.00"}) {
        SCOPED_TRACE(version);
        ClientApp client;
        client.go_to(AppState::Login);
        client.session().status = "before";
        // LoginOk travels in the same frame; had it been applied, the list would hold Ann and the
        // screen would be Characters.
        client.deliver({SM::ConnectOk{version, true}, SM::LoginOk{{hero("Ann")}, true, 3}});

        EXPECT_FALSE(client.session().account_creation_open);
        EXPECT_EQ(client.session().status, "before") << "the mismatch shows on the next frame";
        EXPECT_TRUE(client.session().characters.empty()) << "messages after the mismatch are dropped";
        EXPECT_TRUE(client.net().inbox.empty());
        EXPECT_EQ(client.state(), AppState::Login);

        // The mismatch only stores a reason in the first update. The disconnect step picks it up
        // in this second one, sets the status, moves to JoinServer and clears the reason.
        client.app.update();
        EXPECT_EQ(client.session().status, "Disconnected: Version mismatch (server " + version +
                                               ", client 0.19.0) \u2014 update the client");
        EXPECT_EQ(client.state(), AppState::JoinServer);
        EXPECT_FALSE(client.net().reason) << "reported once";
    }
}

// Account and character failures go to the status line and in-game ones to the chat, while
// PasswordChangeFail and AdminActionFail go to both. A refusal that is not meant for the status
// line must leave the old status in place.
TEST(DispatchStatus, RefusalsGoToTheStatusLineOrTheChatAsTheirKindSays) {
    struct Case {
        SM message;
        bool status;
        bool notice;
    };
    const std::vector<Case> cases = {
        {SM::ConnectFail{"r"}, true, false},         {SM::LoginFail{"r"}, true, false},
        {SM::CreateAccountFail{"r"}, true, false},   {SM::CreateCharacterFail{"r"}, true, false},
        {SM::SelectCharacterFail{"r"}, true, false}, {SM::DeleteCharacterFail{"r"}, true, false},
        {SM::PasswordChangeFail{"r"}, true, true},   {SM::AdminActionFail{"r"}, true, true},
        {SM::BuyItemFail{"r"}, false, true},         {SM::PlaceHouseFail{"r"}, false, true},
        {SM::DemolishHouseFail{"r"}, false, true},   {SM::CorpseLootFail{"r"}, false, true},
        {SM::HouseChestFail{"r"}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.index());
        ClientApp client;
        // Game is used for every kind, login failures included, so a screen change caused by a
        // refusal would show.
        client.go_to(AppState::Game);
        client.session().status = "old";
        client.deliver({c.message});
        EXPECT_EQ(client.session().status, c.status ? "r" : "old");
        const auto& log = client.res<ChatLog>().lines;
        const auto& extras = client.res<ChatExtras>().lines;
        ASSERT_EQ(log.size(), c.notice ? 1u : 0u);
        ASSERT_EQ(extras.size(), c.notice ? 1u : 0u);
        if (c.notice) {
            EXPECT_TRUE(is_notice(log[0], "r"));
            EXPECT_EQ(extras[0], log[0]);
            // The bound counts from 1970, so a zero or a time measured from program start would
            // fail.
            EXPECT_GT(log[0].time, 1'600'000'000) << "wall-clock seconds";
        }
        EXPECT_FALSE(client.pending_state());
        EXPECT_EQ(client.state(), AppState::Game) << "refusals never change the screen";
    }
}

// An answer moves the client on only if it is still on the screen that sent the request: a LoginOk
// goes from Login to Characters but leaves JoinServer alone. A late answer therefore cannot pull
// the player out of another screen.
TEST(DispatchScreens, ServerAnswersMoveOnOnlyFromTheScreenThatAsked) {
    struct Case {
        SM message;
        AppState from;
        AppState expected;
    };
    const std::vector<Case> cases = {
        {SM::LoginOk{}, AppState::Login, AppState::Characters},
        {SM::LoginOk{}, AppState::Characters, AppState::Characters},
        {SM::LoginOk{}, AppState::JoinServer, AppState::JoinServer},
        {SM::CreateAccountOk{}, AppState::Login, AppState::Characters},
        {SM::CreateAccountOk{}, AppState::Game, AppState::Game},
        {SM::CharacterCreated{}, AppState::CreateCharacter, AppState::Characters},
        {SM::CharacterCreated{}, AppState::Characters, AppState::Characters},
        {SM::CharacterSelected{}, AppState::Characters, AppState::Game},
        {SM::CharacterSelected{}, AppState::Login, AppState::Login},
        {SM::CharacterSelected{}, AppState::Game, AppState::Game},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.message.index()) + " from " + std::to_string(int(c.from)));
        ClientApp client;
        client.go_to(c.from);
        client.deliver({c.message});
        EXPECT_EQ(client.state(), c.expected);
    }
}

// Both answers carry the same data and have to act alike. The chat lists are seeded first because
// a login must empty them, so that one account's private lines do not show up for the next.
TEST(DispatchSession, LoginAndAccountAnswersReplaceTheCharacterList) {
    for (const bool create : {false, true}) {
        ClientApp client;
        client.go_to(AppState::Login);
        client.session().status = "Logging in...";
        client.res<ChatLog>().lines.push_back({"bob", "private to the last account", 5});
        client.res<ChatExtras>().lines.push_back({"bob", "private to the last account", 5});
        std::vector<proto::CharacterSummary> list{hero("Ann"), hero("Bo")};
        if (create) {
            client.deliver({SM::CreateAccountOk{list, true, 4}});
        } else {
            client.deliver({SM::LoginOk{list, true, 4}});
        }
        const Session& session = client.session();
        EXPECT_EQ(session.characters, list);
        EXPECT_TRUE(session.is_admin);
        EXPECT_EQ(session.max_characters, 4u);
        EXPECT_EQ(session.characters_rev, 1u);
        EXPECT_EQ(session.status, "");
        EXPECT_TRUE(client.res<ChatLog>().lines.empty()) << "no chat of an earlier account survives a login";
        EXPECT_TRUE(client.res<ChatExtras>().lines.empty());
    }
}

TEST(DispatchSession, CharacterListKeepsStatusAndScreen) {
    ClientApp client;
    client.go_to(AppState::Login);
    client.session().status = "keep";
    // Two lists in one frame are applied in turn: the second, empty one replaces characters, limit
    // and classes completely, and nothing from Cy's list remains. Both count, so the revision ends
    // at 2 although only the last list can be seen.
    client.deliver({SM::CharacterList{{hero("Cy")}, 2, {"Warrior", "Rogue"}}, SM::CharacterList{{}, 5, {}}});
    EXPECT_TRUE(client.session().characters.empty());
    EXPECT_EQ(client.session().max_characters, 5u);
    EXPECT_TRUE(client.session().unlocked_classes.empty());
    EXPECT_EQ(client.session().characters_rev, 2u) << "one step per list";
    EXPECT_EQ(client.session().status, "keep");
    EXPECT_EQ(client.state(), AppState::Login);
}

// The selection is an index and stays valid only while it is below the list size: 2 survives in a
// list of 3 but is dropped for a list of 2, where the last index is 1. No selection stays no
// selection.
TEST(DispatchSession, ASelectionOutsideTheNewListIsDropped) {
    struct Case {
        std::optional<std::size_t> before;
        std::size_t list_size;
        std::optional<std::size_t> after;
    };
    for (const Case c :
         {Case{2, 3, 2}, Case{2, 2, std::nullopt}, Case{0, 0, std::nullopt}, Case{{}, 1, {}}}) {
        // Login answers and plain lists both replace the characters, so each has to apply the
        // check, or an old index could point past the new end.
        for (const bool login : {false, true}) {
            ClientApp client;
            client.go_to(AppState::Characters);
            client.session().selected = c.before;
            std::vector<proto::CharacterSummary> list(c.list_size, hero("X"));
            if (login) {
                client.deliver({SM::LoginOk{list, false, 5}});
            } else {
                client.deliver({SM::CharacterList{list, 5, {}}});
            }
            EXPECT_EQ(client.session().selected, c.after);
        }
    }
}

TEST(DispatchSession, SmallAnswersSetTheirStatus) {
    ClientApp client;
    client.go_to(AppState::CreateCharacter);
    client.session().status = "Creating...";
    client.deliver({SM::CharacterCreated{}});
    EXPECT_EQ(client.session().status, "");
    client.deliver({SM::CharacterDeleted{}});
    EXPECT_EQ(client.session().status, "Character deleted");
}

// Receiving the rights leaves the open window alone; only losing them closes it, so that no admin
// controls stay on screen for a player without them.
TEST(DispatchAdmin, RevokedRightsCloseTheAdminWindow) {
    ClientApp client;
    client.res<HudFlags>().admin_open = true;
    client.deliver({SM::AdminStatus{true}});
    EXPECT_TRUE(client.session().is_admin);
    EXPECT_TRUE(client.res<HudFlags>().admin_open);
    client.deliver({SM::AdminStatus{false}});
    EXPECT_FALSE(client.session().is_admin);
    EXPECT_FALSE(client.res<HudFlags>().admin_open);
}

TEST(DispatchAdmin, AccountListsCountTheirRevisions) {
    ClientApp client;
    const std::vector<proto::AdminAccountInfo> accounts{{"ann", true, 2}, {"bob", false, 0}};
    // The two lists are identical, yet the revision ends at 2: it counts answers received and not
    // differences.
    client.deliver({SM::AdminAccounts{accounts}, SM::AdminAccounts{accounts}});
    EXPECT_EQ(client.res<AdminAccounts>().accounts, accounts);
    EXPECT_EQ(client.res<AdminAccounts>().revision, 2u);
}

// The confirmation is written to the status line, the log and the extras, the same three places
// that a refused change reaches.
TEST(DispatchAdmin, PasswordChangeClosesThePanelAndTells) {
    ClientApp client;
    client.go_to(AppState::Characters);
    client.res<HudFlags>().pw_change_open = true;
    client.deliver({SM::PasswordChanged{}});
    EXPECT_FALSE(client.res<HudFlags>().pw_change_open);
    EXPECT_EQ(client.session().status, "Password changed.");
    ASSERT_EQ(client.res<ChatLog>().lines.size(), 1u);
    EXPECT_TRUE(is_notice(client.res<ChatLog>().lines[0], "Password changed."));
    ASSERT_EQ(client.res<ChatExtras>().lines.size(), 1u);
}

TEST(DispatchPlay, EffectsAreWrittenForAttacksHealsAndExperience) {
    ClientApp client;
    client.go_to(AppState::Game);
    // Of the attack, only the first type and id, the two positions and the amount reach the swing
    // event; the second type and id and the image name are left out. The amount keeps its sign, -3
    // here.
    SM::Attack attack{
        proto::TargetType::Mob, "17",        proto::TargetType::Character, "ann:ann", -3, "sword.png",
        {1.5f, 2.5f},           {3.0f, 4.0f}};
    client.deliver({attack, SM::Heal{proto::TargetType::Character, "ann:ann", 12, {5.0f, 6.0f}},
                    SM::Xp{40, {7.0f, 8.0f}}});
    const std::vector<FxEvent> expected{
        FxEvent{FxEvent::Swing{"17", {1.5f, 2.5f}, {3.0f, 4.0f}, -3, proto::TargetType::Mob}},
        FxEvent{FxEvent::Heal{{5.0f, 6.0f}, 12}},
        FxEvent{FxEvent::Xp{{7.0f, 8.0f}, 40}},
    };
    EXPECT_EQ(client.fx_written(), expected);
}

TEST(DispatchPlay, PlayerDataIsStoredWhole) {
    ClientApp client;
    SM::PlayerData data;
    data.inventory.slots = {proto::ItemStack{"Log", 3, 20, "Material"}, std::nullopt};
    data.inventory.revision = 9;
    data.equipment.insert_or_assign("MainHand", "Iron_Sword");
    data.stats.value1 = 42;
    // A negative amount has to be kept as sent, without being clamped to zero.
    data.coins = -5;
    client.deliver({data});
    const PlayerData& player = client.res<PlayerData>();
    ASSERT_TRUE(player.inventory);
    EXPECT_EQ(*player.inventory, data.inventory);
    EXPECT_EQ(player.equipment, data.equipment);
    EXPECT_EQ(player.stats, data.stats);
    EXPECT_EQ(player.coins, -5);
    EXPECT_TRUE(player.loaded);
    EXPECT_TRUE(player.changed);
}

TEST(DispatchPlay, GatherProgressFollowsStartAndEnd) {
    ClientApp client;
    client.deliver({SM::GatherEnd{std::nullopt, 0}});
    EXPECT_FALSE(client.res<GatherProgress>().active) << "an end without a start changes nothing";

    // The start time is taken during the delivery, so it cannot be known exactly; reading the same
    // clock on both sides gives the range it has to lie in.
    const auto before = std::chrono::steady_clock::now();
    client.deliver({SM::GatherStart{-4, 9, 2.5f}});
    const auto after = std::chrono::steady_clock::now();
    const auto& active = client.res<GatherProgress>().active;
    ASSERT_TRUE(active);
    EXPECT_EQ(active->tx, -4);
    EXPECT_EQ(active->ty, 9);
    EXPECT_EQ(active->duration_secs, 2.5f);
    EXPECT_GE(active->started, before);
    EXPECT_LE(active->started, after);

    client.deliver({SM::GatherEnd{"Log", 1}});
    EXPECT_FALSE(client.res<GatherProgress>().active);
}

TEST(DispatchPanes, ContainerAnswersFillTheirPanesAndOpenTheirWindows) {
    ClientApp client;
    client.go_to(AppState::Game);
    const std::vector<proto::StockEntry> stock{{"Iron_Sword", 500, true, {{"Log", 2}}}};
    const std::vector<proto::BuybackEntry> buyback{{"Log", 3, 4}};
    const std::vector<proto::ItemStack> loot{{"Bone", 2, 20, "Material"}};
    proto::Inventory chest;
    chest.slots = {std::nullopt, proto::ItemStack{"Stone", 5, 20, "Material"}};
    // The three answers are delivered together, so filling one pane must not disturb another, and
    // each revision has to end at 1.
    client.deliver({SM::VendorStock{"smith", stock, buyback}, SM::CorpseLoot{77, loot, 12},
                    SM::HouseChest{-3, 8, chest, 99}});

    const VendorShop& shop = client.res<VendorShop>();
    EXPECT_EQ(shop.npc_id, "smith");
    EXPECT_EQ(shop.stock, stock);
    EXPECT_EQ(shop.buyback, buyback);
    EXPECT_EQ(shop.revision, 1u);

    const CorpseLootState& corpse = client.res<CorpseLootState>();
    EXPECT_EQ(corpse.corpse_id, 77u);
    EXPECT_EQ(corpse.items, loot);
    EXPECT_EQ(corpse.coins, 12);
    EXPECT_EQ(corpse.revision, 1u);

    const HouseChestState& house = client.res<HouseChestState>();
    EXPECT_EQ(house.tile, (std::pair{-3, 8}));
    EXPECT_EQ(house.items, chest);
    EXPECT_EQ(house.coins, 99);
    EXPECT_EQ(house.revision, 1u);

    // Loot and chest answers also open their windows, by storing which corpse or tile is shown.
    // For the shop only the pane's contents are checked.
    EXPECT_EQ(client.res<HudFlags>().corpse, 77u);
    EXPECT_EQ(client.res<HudFlags>().house_chest, (std::pair{-3, 8}));
}

} // namespace
} // namespace velmora::client
