// The real executable logs in through the developer switch, enters the world that the scripted
// server describes and shows it: ground, sea, trees, the trade chest and the mirrored figures.
#include "e2e/e2e_fixture.hpp"

#include "proto/server_message.hpp"
#include "temp_dir.hpp"

#include <velmora/script_server/script_server.hpp>

#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace velmora::client::testing {
namespace {

using namespace std::chrono_literals;
using proto::ServerMessage;
using test::TempDir;

// The classes of pixel the world's first view must hold; thresholds from the ground, sea and
// chest colours as the toon-shaded scene shows them at the default exposure.
struct WorldColours {
    int grass = 0; // green ground
    int sea = 0;   // blue-green water
    int brown = 0; // wood of the chest and tree trunks
    int menu = 0;  // the menu background, which must be gone
    // Counts samples, not pixels: classify() looks at every second pixel both ways, so a 1920 x
    // 1080 capture gives 960 x 540 = 518400.
    int total = 0;
};

// Puts each sample in the first class that matches, so the order of the tests matters. A sample
// that matches none counts only in `total`, and the four classes need not add up to it.
WorldColours classify(const Capture& c) {
    WorldColours out;
    for (int y = 0; y < c.height; y += 2) {
        for (int x = 0; x < c.width; x += 2) {
            const Rgb8 p = c.at(x, y);
            const int r = p.r, g = p.g, b = p.b;
            ++out.total;
            // Tested first so that the menu background can never pass for ground, sea or wood;
            // each channel may differ by 2.
            if (std::abs(r - kBackground.r) <= 2 && std::abs(g - kBackground.g) <= 2 &&
                std::abs(b - kBackground.b) <= 2) {
                ++out.menu;
            } else if (g > r + 12 && g > b + 12) {
                // Green leads both other channels by more than 12, as in (90, 140, 80).
                ++out.grass;
            } else if (b > r + 12 && g > r + 4) {
                // Grass has been ruled out, so green is here at most 12 above blue: (60, 110, 120)
                // is sea, while (60, 140, 120) was already taken as grass.
                ++out.sea;
            } else if (r > g + 15 && g > b + 8 && r < 200) {
                // (120, 80, 50) counts as wood; the limit on red keeps out bright warm pixels such
                // as (230, 180, 120).
                ++out.brown;
            }
        }
    }
    return out;
}

// A quarter-size copy of the capture, for the test's record.
void save_contact_image(const Capture& c, const std::filesystem::path& file) {
    // Integer division drops up to three columns and rows at the far edges, so the 4 x 4 blocks
    // below never read outside the capture.
    const int w = c.width / 4;
    const int h = c.height / 4;
    // The cast comes first so that the whole product is computed as std::size_t. Rows are packed
    // without padding, which is why the writer gets a stride of w * 3.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < 4; ++dy) {
                for (int dx = 0; dx < 4; ++dx) {
                    const Rgb8 p = c.at(x * 4 + dx, y * 4 + dy);
                    sum[0] += p.r;
                    sum[1] += p.g;
                    sum[2] += p.b;
                }
            }
            for (int k = 0; k < 3; ++k) {
                // The mean of the block's 16 pixels, rounded down; the largest sum, 16 * 255 =
                // 4080, gives 255 and still fits a byte.
                rgb[(static_cast<std::size_t>(y) * w + x) * 3 + k] = static_cast<unsigned char>(sum[k] / 16);
            }
        }
    }
    // The PNG writer does not create folders. Its result is dropped because the picture is only a
    // record and does not decide the test.
    std::filesystem::create_directories(file.parent_path());
    (void)stbi_write_png(file.c_str(), w, h, 3, rgb.data(), w * 3);
}

proto::WorldSnapshot first_snapshot() {
    proto::WorldSnapshot s;
    s.full = true;
    proto::CharacterSnapshot own;
    own.id = "ann:hero";
    own.account = "ann";
    own.name = "Hero";
    own.class_name = "Warrior";
    own.level = 3;
    own.pos = {159.5f, 501.0f};
    own.yaw = 0.8f;
    own.hp = 40;
    own.max_hp = 50;
    // The map key repeats the character's own id, as it does for the monster and the vendor below.
    s.characters.insert_or_assign("ann:hero", own);
    proto::MobSnapshot orc;
    orc.id = 17;
    orc.name = "Orc";
    orc.kind = proto::MobKind::Orc;
    orc.pos = {156.0f, 497.5f};
    orc.hp = 30;
    orc.max_hp = 30;
    orc.level = 4;
    s.mobs.insert_or_assign(17u, orc);
    proto::NpcSnapshot vendor;
    vendor.id = "vendor_weapons";
    vendor.name = "Smith";
    vendor.pos = {164.0f, 498.0f};
    s.npcs.insert_or_assign("vendor_weapons", vendor);
    return s;
}

using WorldEntry = DisplayTest;

TEST_F(WorldEntry, TheWorldShowsGroundSeaTreesAndTheChest) {
    // Each frame is a four-byte big-endian length and then that many bytes. Here 9 = 1 + 1 + 6 +
    // 1, where the second 6 is the length of the text after it; changing a text means changing
    // both lengths.
    const auto connect_ok = script::bytes({0, 0, 0, 9, 0, 6, '0', '.', '1', '9', '.', '0', 1});
    const auto create_account = script::bytes({0, 0, 0, 11, 1, 3, 'a', 'n', 'n', 5, 'p', 'w', '-', '9', 'x'});
    const auto login = script::bytes({0, 0, 0, 11, 0, 3, 'a', 'n', 'n', 5, 'p', 'w', '-', '9', 'x'});
    const auto list_characters = script::bytes({0, 0, 0, 1, 6});
    const auto select_hero = script::bytes({0, 0, 0, 6, 8, 4, 'H', 'e', 'r', 'o'});
    // Both account creation and login are expected before either is answered. The creation is then
    // refused and the login accepted, so the client has to carry on past the refusal to reach the
    // character list.
    auto server = script::ScriptServer::start(
        {script::Send{connect_ok}, script::Expect{create_account}, script::Expect{login},
         script::send(ServerMessage::CreateAccountFail{"Account exists"}),
         script::send(ServerMessage::LoginOk{{proto::CharacterSummary{"Hero", "Warrior", 3, {}}}, false, 3}),
         script::Expect{list_characters}, script::Expect{select_hero},
         script::send(ServerMessage::CharacterSelected{}),
         script::send(ServerMessage::WorldState{first_snapshot()}), script::StopReading{}},
        script::ServerOptions{std::chrono::milliseconds(120000)});
    ASSERT_TRUE(server) << server.error();

    // Declared before the program so that it is destroyed after it: the folder outlives the
    // process that works in it.
    TempDir folder;
    // The login's three parts are the name, password and character spelled out in the expected
    // frames, so they change together. The address exists only once the server has started.
    Program program(VELMORA_EXE, folder.path(),
                    {{"VELMORA_AUTOLOGIN", "ann:pw-9x:Hero"}, {"VELMORA_ADDR", server.value()->address()}});
    ASSERT_TRUE(program.started());

    // Lives outside the predicate so that the failure message can report the counts of the last
    // capture looked at.
    WorldColours seen;
    const bool shown = wait_for(
        [&](const Capture& c) {
            seen = classify(c);
            // Shares written as integer products: menu under 2 %, grass over 10 %, sea over 2 %,
            // wood over 0.05 %. With 518400 samples that is fewer than 10368 of menu and at least
            // 260 of wood. An empty capture fails, since 0 > 0 is false.
            return seen.menu * 50 < seen.total && seen.grass * 10 > seen.total &&
                   seen.sea * 50 > seen.total && seen.brown * 2000 > seen.total;
        },
        90s);
    // The pictures are saved before the result is checked, so a failed run leaves them too.
    keep("world.png");
    const char* shots = std::getenv("VELMORA_E2E_SHOTS");
    save_contact_image(shot, std::filesystem::path(shots != nullptr ? shots : VELMORA_E2E_OUTPUT_DIR) /
                                 "world_entry_contact.png");
    EXPECT_TRUE(shown) << "of " << seen.total << " samples: grass " << seen.grass << ", sea " << seen.sea
                       << ", wood " << seen.brown << ", menu background " << seen.menu;
    EXPECT_TRUE(program.running());
}

} // namespace
} // namespace velmora::client::testing
