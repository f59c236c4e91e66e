// The real executable under the X display: the characters screen's preview of a selected
// character, and the info screen's page with its stage. Each checks that the preview shows more
// than its clear colour.
#include "e2e/e2e_fixture.hpp"

#include "proto/protocol_version.hpp"
#include "temp_dir.hpp"

#include <velmora/script_server/script_server.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace velmora::client::testing {
namespace {

using namespace std::chrono_literals;
using proto::ClientMessage;
using proto::ServerMessage;
using test::TempDir;

using Previews = DisplayTest;

// Pixels of `region` that are not the stage's clear colour (the frame's colour).
int drawn_pixels(const Capture& c, const Region& region) {
    int drawn = 0;
    for (int y = region.y; y < region.y + region.height; ++y) {
        for (int x = region.x; x < region.x + region.width; ++x) {
            const Rgb8 p = c.at(x, y);
            drawn +=
                std::abs(p.r - kField.r) > 3 || std::abs(p.g - kField.g) > 3 || std::abs(p.b - kField.b) > 3;
        }
    }
    return drawn;
}

// The largest area of the clear colour at least `side` wide and high: the preview with its frame.
std::optional<Region> preview_region(const Capture& c, int side) {
    const auto found = find_regions(c, kField, 3, side, side);
    if (found.empty()) {
        return std::nullopt;
    }
    return found.front();
}

TEST_F(Previews, TheCharactersScreenShowsTheSelectedCharacter) {
    proto::EquipmentMap gear;
    gear.insert_or_assign("MainHand", "Sword_01");
    const std::vector<proto::CharacterSummary> characters{{"Hero", "Warrior", 3, gear},
                                                          {"Ivy", "Priest", 5, {}}};
    auto server = script::ScriptServer::start(
        {script::send(ServerMessage::ConnectOk{std::string(proto::kProtocolVersion), true}),
         expect(ClientMessage::CreateAccount{"ann", "pw-9x"}), expect(ClientMessage::Login{"ann", "pw-9x"}),
         script::send(ServerMessage::CreateAccountFail{"Account exists"}),
         script::send(ServerMessage::LoginOk{characters, false, 3}), expect(ClientMessage::ListCharacters{}),
         script::send(ServerMessage::CharacterList{characters, 3, {}}),
         // The automatic login picks the first character; left unanswered, the screen stays.
         expect(ClientMessage::SelectCharacter{"Hero"})},
        script::ServerOptions{std::chrono::milliseconds(120000)});
    ASSERT_TRUE(server) << server.error();

    TempDir folder;
    Program program(VELMORA_EXE, folder.path(),
                    {{"VELMORA_AUTOLOGIN", "ann:pw-9x"}, {"VELMORA_ADDR", server.value()->address()}});
    ASSERT_TRUE(program.started());

    ASSERT_TRUE(wait_for([&](const Capture& c) { return buttons(c, 400, 44).size() == 2; }, 60s))
        << "the characters screen with two rows";
    ASSERT_TRUE(preview_region(shot, 270).has_value()) << "the preview frame";

    const Region ivy = buttons(shot, 400, 44).back();
    ASSERT_TRUE(click_at(ivy.centre_x(), ivy.centre_y()));
    ASSERT_TRUE(wait_for([&](const Capture& c) {
        const auto selected = find_regions(c, kSelected, 3, 390, 40);
        const auto frame = preview_region(c, 270);
        return selected.size() == 1 && selected[0].y > ivy.y - 5 && frame && drawn_pixels(c, *frame) > 2000;
    })) << "the priest in the preview";
    keep("characters_preview.png");
    const Region frame = *preview_region(shot, 270);
    EXPECT_NEAR(frame.width, 288, 4);
    EXPECT_NEAR(frame.height, 288, 4);
    EXPECT_TRUE(program.running());

    const script::Report report = server.value()->finish();
    EXPECT_TRUE(report.passed) << report.failure;
}

TEST_F(Previews, TheInfoPageShowsItsStage) {
    TempDir folder;
    Program program(VELMORA_EXE, folder.path());
    ASSERT_TRUE(program.started());

    ASSERT_TRUE(wait_for([&](const Capture& c) { return buttons(c, 240, 64).size() == 4; }, 60s)) << "intro";
    const auto intro = buttons(shot, 240, 64);
    ASSERT_TRUE(click_at(intro[1].centre_x(), intro[1].centre_y())); // Info

    // The Mobs tab opens on the skeleton: twelve entry buttons and the stage beside them.
    ASSERT_TRUE(wait_for([&](const Capture& c) {
        const auto stage = preview_region(c, 200);
        return buttons(c, 170, 34).size() >= 11 && stage && drawn_pixels(c, *stage) > 1500;
    })) << "the info page with the skeleton on its stage";
    keep("info_page.png");
    const Region stage = *preview_region(shot, 200);
    EXPECT_NEAR(stage.width, 240, 4);
    EXPECT_NEAR(stage.height, 240, 4);
    EXPECT_TRUE(program.running());
}

} // namespace
} // namespace velmora::client::testing
