// The real executable logged in as an admin against the scripted server: the HUD's Admin button
// opens the Admin window, its Cheat tab shows the coin buttons, and "+1 Silver" sends the grant the
// script expects byte for byte. The Tune window is open beside it, tuning the equipped axe.
#include "e2e/e2e_fixture.hpp"

#include "proto/protocol_version.hpp"
#include "temp_dir.hpp"

#include <velmora/script_server/script_server.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <optional>
#include <thread>

namespace velmora::client::testing {
namespace {

using namespace std::chrono_literals;
using proto::ClientMessage;
using proto::ServerMessage;
using test::TempDir;

// Where the Admin window opens (left, top, width) and how far below its top the tab row lies: the
// frame's border (2) and title bar (28), then the body's padding (10).
constexpr int kWindowLeft = 320;
constexpr int kWindowRight = 320 + 320;
constexpr int kTabRowTop = 160 + 2 + 28 + 10;

proto::WorldSnapshot town(const proto::CharacterSnapshot& hero) {
    proto::WorldSnapshot s;
    s.full = true;
    s.characters.insert_or_assign(hero.id, hero);
    return s;
}

proto::CharacterSnapshot hero() {
    proto::CharacterSnapshot c;
    c.id = proto::character_key("ann", "Hero");
    c.account = "ann";
    c.name = "Hero";
    c.class_name = "Warrior";
    c.level = 3;
    c.pos = {158.5f, 498.5f};
    c.hp = 40;
    c.max_hp = 40;
    c.equipment = {{"MainHand", "Axe_01"}, {"Chest", "Plate_Chest_04"}};
    return c;
}

ServerMessage::PlayerData sheet(std::int64_t coins) {
    ServerMessage::PlayerData data;
    data.equipment = {{"MainHand", "Axe_01"}, {"Chest", "Plate_Chest_04"}};
    data.coins = coins;
    return data;
}

// Regions of `colour` inside the Admin window's columns between `top` and `bottom`, left to right.
std::vector<Region> in_admin_window(const Capture& c, Rgb8 colour, int top, int bottom, int min_width,
                                    int min_height) {
    std::vector<Region> found;
    for (const Region& r : find_regions(c, colour, 3, min_width, min_height)) {
        if (r.x >= kWindowLeft && r.x + r.width <= kWindowRight && r.y >= top && r.y + r.height <= bottom) {
            found.push_back(r);
        }
    }
    std::sort(found.begin(), found.end(), [](const Region& a, const Region& b) { return a.x < b.x; });
    return found;
}

using AdminTools = DisplayTest;

TEST_F(AdminTools, AnAdminOpensTheAdminWindowAndGrantsASilverCoin) {
    script::Script steps{
        script::send(ServerMessage::ConnectOk{std::string(proto::kProtocolVersion), true}),
        expect(ClientMessage::CreateAccount{"ann", "pw-9x"}),
        expect(ClientMessage::Login{"ann", "pw-9x"}),
        script::send(ServerMessage::CreateAccountFail{"Account exists"}),
        script::send(ServerMessage::LoginOk{{proto::CharacterSummary{"Hero", "Warrior", 3, {}}}, true, 3}),
        expect(ClientMessage::ListCharacters{}),
        expect(ClientMessage::SelectCharacter{"Hero"}),
        script::send(ServerMessage::CharacterSelected{}),
        script::send(ServerMessage::WorldState{town(hero())}),
        script::send(sheet(250)),
        // AdminGrantCoins (message 20) with 100 copper: a zigzag varint, 200.
        script::Expect{script::bytes({0x00, 0x00, 0x00, 0x02, 0x14, 0xC8})},
        script::send(sheet(350)),
        script::Pause{3s},
    };
    auto server = script::ScriptServer::start(std::move(steps), script::ServerOptions{120000ms});
    ASSERT_TRUE(server) << server.error();

    TempDir folder;
    std::ofstream(folder.path() / "options.json") << R"({"fullscreen":true,"vsync":false,"frame_limit":60})";
    Program program(VELMORA_EXE, folder.path(),
                    {{"VELMORA_AUTOLOGIN", "ann:pw-9x:Hero"},
                     {"VELMORA_ADDR", server.value()->address()},
                     {"VELMORA_TUNE", "1"}});
    ASSERT_TRUE(program.started());

    ASSERT_TRUE(wait_for(
        [&](const Capture& c) {
            const Rgb8 corner = c.at(5, 5);
            return std::abs(corner.r - kBackground.r) > 6 || std::abs(corner.b - kBackground.b) > 6;
        },
        90s))
        << "the world";
    std::this_thread::sleep_for(8s); // the models load and the windows settle

    // The HUD's tool row, top right: "Tune" then "Admin", shown because the account is an admin.
    std::optional<Region> admin_button;
    ASSERT_TRUE(wait_for([&](const Capture& c) {
        admin_button.reset();
        for (const Region& r : find_regions(c, kButton, 3, 30, 14)) {
            if (r.y < 80 && r.x > c.width - 300 && (!admin_button || r.x > admin_button->x)) {
                admin_button = r;
            }
        }
        return admin_button.has_value();
    })) << "the Admin button";
    ASSERT_TRUE(click_at(admin_button->centre_x(), admin_button->centre_y()));

    // The window opens on the Weapon tab: the selected tab first, the three others to its right.
    std::vector<Region> tabs;
    ASSERT_TRUE(wait_for([&](const Capture& c) {
        const auto selected = in_admin_window(c, kSelected, kTabRowTop - 4, kTabRowTop + 40, 30, 14);
        tabs = in_admin_window(c, kButton, kTabRowTop - 4, kTabRowTop + 40, 30, 14);
        return selected.size() == 1 && tabs.size() == 3 && selected.front().x < tabs.front().x;
    })) << "the Admin window's tabs";
    keep("admin_weapon_tab.png");
    const Region cheat = tabs.back();
    ASSERT_TRUE(click_at(cheat.centre_x(), cheat.centre_y()));

    // The Cheat tab: three full-width coin buttons, gold, silver, copper from the top.
    std::vector<Region> coins;
    ASSERT_TRUE(wait_for([&](const Capture& c) {
        coins = in_admin_window(c, kButton, kTabRowTop + 20, kTabRowTop + 200, 250, 26);
        std::sort(coins.begin(), coins.end(), [](const Region& a, const Region& b) { return a.y < b.y; });
        return coins.size() == 3;
    })) << "the coin buttons";
    ASSERT_TRUE(click_at(coins[1].centre_x(), coins[1].centre_y()));
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(wait_for([](const Capture&) { return true; }));
    keep("admin_cheat_tab.png");
    EXPECT_TRUE(program.running());

    const script::Report report = server.value()->finish();
    EXPECT_TRUE(report.passed) << report.failure;
}

} // namespace
} // namespace velmora::client::testing
