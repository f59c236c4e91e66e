// The game windows of the real executable in the world under the X display against the scripted
// server: an item dragged between inventory cells moves, a click on a vendor's stock cell buys, and
// a press on a corpse's loot cell loots, each checked by the exact message the server receives.
#include "e2e/e2e_fixture.hpp"
#include "e2e/town_square.hpp"

#include "temp_dir.hpp"
#include "ui/hud/windows/vendor_prices.hpp"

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
using proto::ItemStack;
using proto::ServerMessage;
using test::TempDir;

// The fill of an item cell (8-bit sRGB), and the screen areas the windows open in: their default
// places at scale 1, with room below for their bodies.
constexpr Rgb8 kCellFill{20, 20, 26};
constexpr Region kInventoryArea{60, 60, 260, 320};
constexpr Region kVendorArea{620, 60, 300, 400};
constexpr Region kCorpseArea{900, 330, 300, 300};
// Busy machines need time between synthetic input steps.
constexpr auto kInputPause = 1500ms;

// The item cells inside `area`, top to bottom, then left to right.
std::vector<Region> cells_in(const Capture& c, Region area) {
    std::vector<Region> cells;
    for (const Region& r : find_regions(c, kCellFill, 3, 30, 30)) {
        if (r.width <= 40 && r.height <= 40 && r.x >= area.x && r.y >= area.y &&
            r.x + r.width <= area.x + area.width && r.y + r.height <= area.y + area.height) {
            cells.push_back(r);
        }
    }
    return cells;
}

std::optional<ItemStack> stack(const std::string& name, std::int32_t amount, std::int32_t stack_size,
                               const std::string& type) {
    return ItemStack{name, amount, stack_size, type};
}

// The program playing the square against `server`, full screen and borderless so that window and
// screen pixels are the same.
class SquareProgram {
  public:
    SquareProgram(const script::ScriptServer& server, std::vector<std::pair<std::string, std::string>> env) {
        std::ofstream(folder_.path() / "options.json")
            << R"({"fullscreen":true,"vsync":false,"frame_limit":60})";
        env.emplace_back("VELMORA_AUTOLOGIN", "ann:pw-9x:Hero");
        env.emplace_back("VELMORA_ADDR", server.address());
        program_.emplace(VELMORA_EXE, folder_.path(), env);
    }
    [[nodiscard]] Program& program() { return *program_; }

  private:
    TempDir folder_;
    std::optional<Program> program_;
};

class GameWindows : public DisplayTest {
  protected:
    // Waits until the world shows (the menu background is gone from the corner) and its figures settle.
    bool enter_world() {
        const bool entered = wait_for(
            [](const Capture& c) {
                const Rgb8 corner = c.at(5, 5);
                return std::abs(corner.r - kBackground.r) > 6 || std::abs(corner.b - kBackground.b) > 6;
            },
            90s);
        std::this_thread::sleep_for(5s);
        return entered;
    }

    // Clicks the thing standing at `at` in the square while the own character stands at the start.
    static bool click_in_square(proto::GroundPos at) {
        const glm::vec2 shown = shown_on_screen(kStart, at);
        return click_at(static_cast<int>(std::lround(shown.x)), static_cast<int>(std::lround(shown.y)));
    }

    // Waits until `area` shows exactly `count` item cells; they are left in `cells`.
    bool wait_for_cells(Region area, std::size_t count) {
        return wait_for([&](const Capture& c) {
            cells = cells_in(c, area);
            return cells.size() == count;
        });
    }

    std::vector<Region> cells;
};

TEST_F(GameWindows, DraggingAnItemBetweenInventoryCellsMovesIt) {
    // Two stacks of unequal size in slots 0 and 2; the one in slot 2 goes to slot 9.
    ServerMessage::PlayerData player;
    player.inventory.slots.resize(15);
    player.inventory.slots[0] = stack("Bread", 5, 20, "Food");
    player.inventory.slots[2] = stack("Log_01", 12, 99, "Material");
    player.coins = 1234;
    script::Script steps = enter_square();
    steps.push_back(script::send(player));
    steps.push_back(expect(ClientMessage::MoveItem{2, 9, 12}));
    auto server = script::ScriptServer::start(std::move(steps), script::ServerOptions{120000ms});
    ASSERT_TRUE(server) << server.error();
    SquareProgram square_program(*server.value(), {{"VELMORA_OPEN", "inventory"}});
    ASSERT_TRUE(square_program.program().started());

    ASSERT_TRUE(enter_world()) << "the world";
    ASSERT_TRUE(wait_for_cells(kInventoryArea, 15)) << "the inventory's 3 x 5 cells";
    keep("inventory.png");

    const Region from = cells[2];
    const Region to = cells[9];
    ASSERT_TRUE(
        xdotool("mousemove " + std::to_string(from.centre_x()) + " " + std::to_string(from.centre_y())));
    std::this_thread::sleep_for(kInputPause);
    ASSERT_TRUE(xdotool("mousedown 1"));
    std::this_thread::sleep_for(kInputPause);
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(to.centre_x()) + " " + std::to_string(to.centre_y())));
    std::this_thread::sleep_for(kInputPause);
    ASSERT_TRUE(wait_for([](const Capture&) { return true; }));
    keep("inventory_held.png");
    ASSERT_TRUE(xdotool("mouseup 1"));
    std::this_thread::sleep_for(kInputPause);
    EXPECT_TRUE(square_program.program().running());

    const script::Report report = server.value()->finish();
    EXPECT_TRUE(report.passed) << report.failure;
}

TEST_F(GameWindows, ClickingAVendorsStockCellBuysThatItem) {
    // Offers whose sorted order decides which item the second cell stands for; the sword's price in
    // logs and stones is wider than its cell.
    ServerMessage::VendorStock stock;
    stock.npc_id = kVendorId;
    stock.stock = {proto::StockEntry{"Axe_01", 450, true, {}}, proto::StockEntry{"Bread", 12, true, {}},
                   proto::StockEntry{"Sword_08", 0, true, {{"Log_01", 20}, {"Stone_01", 8}}}};
    const std::vector<const proto::StockEntry*> shown = sorted_offers(stock.stock, stock.stock.size());
    ASSERT_EQ(shown.size(), 3u);
    script::Script steps = enter_square();
    steps.push_back(expect(ClientMessage::SetTarget{proto::TargetType::Npc, kVendorId, false}));
    steps.push_back(expect(ClientMessage::OpenVendor{kVendorId}));
    steps.push_back(script::send(stock));
    steps.push_back(expect(ClientMessage::BuyItem{kVendorId, shown[1]->item_name, 1}));
    auto server = script::ScriptServer::start(std::move(steps), script::ServerOptions{120000ms});
    ASSERT_TRUE(server) << server.error();
    SquareProgram square_program(*server.value(), {});
    ASSERT_TRUE(square_program.program().started());

    ASSERT_TRUE(enter_world()) << "the world";
    ASSERT_TRUE(click_in_square(kVendorAt));
    ASSERT_TRUE(wait_for_cells(kVendorArea, 3)) << "the vendor's three stock cells";
    std::this_thread::sleep_for(2s); // the item pictures load
    ASSERT_TRUE(wait_for([](const Capture&) { return true; }));
    keep("vendor.png");

    ASSERT_TRUE(click_at(cells[1].centre_x(), cells[1].centre_y()));
    std::this_thread::sleep_for(kInputPause);
    EXPECT_TRUE(square_program.program().running());

    const script::Report report = server.value()->finish();
    EXPECT_TRUE(report.passed) << report.failure;
}

TEST_F(GameWindows, PressingACorpsesLootCellLootsThatItem) {
    ServerMessage::CorpseLoot loot;
    loot.corpse_id = kCorpseId;
    loot.items = {ItemStack{"Bread", 3, 20, "Food"}, ItemStack{"Log_01", 7, 99, "Material"}};
    loot.coins = 25;
    script::Script steps = enter_square();
    steps.push_back(
        expect(ClientMessage::SetTarget{proto::TargetType::Corpse, std::to_string(kCorpseId), false}));
    steps.push_back(expect(ClientMessage::OpenCorpse{kCorpseId}));
    steps.push_back(script::send(loot));
    steps.push_back(expect(ClientMessage::LootCorpseItem{kCorpseId, 1}));
    auto server = script::ScriptServer::start(std::move(steps), script::ServerOptions{120000ms});
    ASSERT_TRUE(server) << server.error();
    SquareProgram square_program(*server.value(), {});
    ASSERT_TRUE(square_program.program().started());

    ASSERT_TRUE(enter_world()) << "the world";
    ASSERT_TRUE(click_in_square(kCorpseAt));
    ASSERT_TRUE(wait_for_cells(kCorpseArea, 2)) << "the corpse's two loot cells";
    std::this_thread::sleep_for(2s); // the item pictures load
    ASSERT_TRUE(wait_for([](const Capture&) { return true; }));
    keep("corpse.png");

    ASSERT_TRUE(click_at(cells[1].centre_x(), cells[1].centre_y()));
    std::this_thread::sleep_for(kInputPause);
    EXPECT_TRUE(square_program.program().running());

    const script::Report report = server.value()->finish();
    EXPECT_TRUE(report.passed) << report.failure;
}

} // namespace
} // namespace velmora::client::testing
