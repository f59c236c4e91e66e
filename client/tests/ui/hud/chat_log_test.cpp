// The chat box's lines: the newest hundred, oldest at the top, "sender: text", rebuilt when the log
// changes or its node is new.
#include "chat_harness.hpp"

#include "dispatch/net_plugin.hpp"
#include "state/chat_log.hpp"
#include "ui/hud/chat/chat_log_view.hpp"
#include "world/game_entity.hpp"

#include <velmora/ecs/hierarchy.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::client::testing {
namespace {

// The texts of the line nodes under the log node, top to bottom.
std::vector<std::string> shown_lines(HudHarness& h) {
    std::vector<std::string> texts;
    const Children* children = h.world().get<Children>(h.one_with<ChatLogText>());
    if (children == nullptr) {
        return texts;
    }
    for (const Entity child : children->entities) {
        EXPECT_NE(h.world().get<ChatLine>(child), nullptr);
        texts.push_back(h.world().get<Text>(child)->text);
    }
    return texts;
}

std::vector<proto::ChatEntry> numbered(int count) {
    std::vector<proto::ChatEntry> lines;
    for (int i = 0; i < count; ++i) {
        lines.push_back({"p" + std::to_string(i), "line " + std::to_string(i), 1'700'000'000 + i});
    }
    return lines;
}

TEST(ChatLogView, ShowsTheNewestHundredLinesOldestAtTheTop) {
    HudHarness h;
    h.enter_game();
    h.res<ChatLog>().lines = numbered(150);
    h.frame();
    const std::vector<std::string> shown = shown_lines(h);
    ASSERT_EQ(shown.size(), 100u);
    EXPECT_EQ(shown.front(), "p50: line 50");
    EXPECT_EQ(shown.back(), "p149: line 149");
    EXPECT_EQ(h.all_with<ChatLine>().size(), 100u);
}

TEST(ChatLogView, ALineIsSenderColonBlankText) {
    HudHarness h;
    h.enter_game();
    h.res<ChatLog>().lines = {{"[SERVER]", "Welcome to Velmora", 5}, {"Bran", "hi: there", 6}};
    h.frame();
    EXPECT_EQ(shown_lines(h), (std::vector<std::string>{"[SERVER]: Welcome to Velmora", "Bran: hi: there"}));
    const Text* text = h.world().get<Text>(h.all_with<ChatLine>().front());
    EXPECT_EQ(text->font_size, 13);
    EXPECT_EQ(text->color, (ui::Color{0.95f, 0.95f, 0.95f, 0.9f}));
}

TEST(ChatLogView, RebuildsOnlyWhenTheLogChanges) {
    HudHarness h;
    h.enter_game();
    h.res<ChatLog>().lines = numbered(3);
    h.frame();
    const std::vector<Entity> first = h.all_with<ChatLine>();
    h.frame();
    EXPECT_EQ(h.all_with<ChatLine>(), first) << "an unchanged log keeps its line nodes";

    h.res<ChatLog>().lines = numbered(2);
    h.frame();
    EXPECT_EQ(shown_lines(h), (std::vector<std::string>{"p0: line 0", "p1: line 1"}));
    for (const Entity old : first) {
        EXPECT_FALSE(h.world().is_alive(old));
    }
    h.res<ChatLog>().lines.clear();
    h.frame();
    EXPECT_TRUE(h.all_with<ChatLine>().empty());
}

// A change that arrives while the log node is missing shows on the next log node, and a new log node
// (a fresh HUD) gets the lines although the log did not change again.
TEST(ChatLogView, AChangeSeenWithoutALogNodeShowsOnTheNextOne) {
    HudHarness h;
    h.enter_game();
    h.frame();
    h.world().despawn_recursive(h.one_with<HudRoot>());
    h.res<ChatLog>().lines = numbered(4);
    h.frame();
    const Entity log = h.world().spawn(Node{}, ChatLogText{});
    h.frame();
    EXPECT_EQ(shown_lines(h).size(), 4u);

    h.world().despawn_recursive(log);
    h.frame();
    h.world().spawn(Node{}, ChatLogText{});
    h.frame();
    EXPECT_EQ(shown_lines(h).size(), 4u) << "the unchanged log on a new node";
}

// The chat lines the client keeps itself (a private line, a refusal) survive a trip to the settings:
// the box is empty on return, and the next full snapshot brings them back among the server's history
// in time order.
TEST(ChatLogView, TheClientsOwnLinesComeBackAfterTheSettingsWithTheNextFullSnapshot) {
    HudHarness h;
    add_net_systems(h.app);
    h.enter_game();
    const auto deliver = [&](proto::ServerMessage message) {
        h.res<NetClient>().inbox.push_back(std::move(message));
        h.frame();
    };
    deliver(proto::ServerMessage::Chat{"bea", "psst", 100, true});
    deliver(proto::ServerMessage::BuyItemFail{"Not enough coins"});
    h.frame();
    ASSERT_EQ(shown_lines(h), (std::vector<std::string>{"bea: psst", "[SERVER]: Not enough coins"}));

    h.go_to(AppState::Settings);
    for (const Entity e : h.all_with<GameEntity>()) { // as the world's teardown does
        if (h.world().is_alive(e)) {
            h.world().despawn_recursive(e);
        }
    }
    h.go_to(AppState::Game);
    h.frame();
    EXPECT_TRUE(shown_lines(h).empty()) << "the log goes with the play it belonged to";

    proto::WorldSnapshot full;
    full.full = true;
    full.chat = {{"cy", "hello all", 50}, {"cy", "later", 200}};
    deliver(proto::ServerMessage::WorldState{full});
    h.frame();
    EXPECT_EQ(shown_lines(h), (std::vector<std::string>{"cy: hello all", "bea: psst", "cy: later",
                                                        "[SERVER]: Not enough coins"}));
}

} // namespace
} // namespace velmora::client::testing
