// Item and coin pictures of the game windows in the real assembly, headless on the software driver:
// a body rebuilt after a PlayerData message, and the body of a window opened again, show the
// pictures the icon cache already holds in the very frame that builds them, never an empty frame.
#include "state/state.hpp"
#include "support/headless_client.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/icon_paths.hpp"
#include "ui/hud/windows/game_window.hpp"
#include "ui/widgets/ui_nodes.hpp"

#include <velmora/app/app.hpp>
#include <velmora/render/render_plugin.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace velmora::client {
namespace {

class WindowIcons : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::assemble_headless_client(app);
        app.insert_resource(ManualTimeStep{0.0});
        app.update();
        if (app.world().resource_mut<Renderer>() == nullptr) {
            GTEST_SKIP() << "no renderer on this machine";
        }
        testing::add_own_hero(app, "Warrior");
        PlayerData& player = res<PlayerData>();
        proto::Inventory inventory;
        inventory.slots = {stack("Bread", 3), std::nullopt, stack("Log_01", 7), stack("Stone_01", 12)};
        player.inventory = inventory;
        player.equipment = proto::EquipmentMap{{"MainHand", "Sword_08"}};
        player.coins = 10203; // gold, silver and copper
        player.loaded = true;
        go_to(AppState::Game);
    }

    static proto::ItemStack stack(std::string name, std::int32_t amount) {
        proto::ItemStack item;
        item.name = std::move(name);
        item.amount = amount;
        item.stack_size = 99;
        return item;
    }
    template <class T>
    T& res() {
        return *app.world().resource_mut<T>();
    }
    void go_to(AppState state) {
        res<NextState<AppState>>().set(state);
        app.update();
    }

    // Every picture node inside an open game window.
    std::vector<Entity> window_icons() {
        std::vector<Entity> icons;
        auto* windows = app.world().find_storage<GameWindow>();
        if (windows == nullptr) {
            return icons;
        }
        for (Entity root : windows->entities()) {
            for (Entity e : app.world().descendants(root)) {
                if (app.world().has<IconPath>(e)) {
                    icons.push_back(e);
                }
            }
        }
        return icons;
    }
    std::size_t blank(const std::vector<Entity>& icons) {
        return static_cast<std::size_t>(std::count_if(icons.begin(), icons.end(), [&](Entity e) {
            const ImageNode* image = app.world().get<ImageNode>(e);
            return image == nullptr || image->image == render::ImageHandle{};
        }));
    }
    // Runs frames until the windows show `count` pictures, every one of them loaded.
    bool until_all_shown(std::size_t count) {
        for (int i = 0; i < 600; ++i) {
            const auto icons = window_icons();
            if (icons.size() == count && blank(icons) == 0) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            app.update();
        }
        return false;
    }

    // Three stacks and three coins in the Inventory window, the sword in the Player window.
    static constexpr std::size_t kInventoryIcons = 6;
    static constexpr std::size_t kPlayerIcons = 1;
    App app;
};

TEST_F(WindowIcons, BodiesRebuiltByAPlayerDataMessageShowTheirPicturesInTheSameFrame) {
    res<HudFlags>().inventory_open = true;
    res<HudFlags>().player_open = true;
    ASSERT_TRUE(until_all_shown(kInventoryIcons + kPlayerIcons)) << "the pictures did not load";
    const std::vector<Entity> before = window_icons();

    PlayerData& player = res<PlayerData>();
    player.inventory->slots[1] = stack("Bread", 2);
    player.changed = true;
    app.update();

    const std::vector<Entity> after = window_icons();
    ASSERT_EQ(after.size(), kInventoryIcons + kPlayerIcons + 1);
    for (Entity e : after) {
        EXPECT_EQ(std::count(before.begin(), before.end(), e), 0) << "every body was rebuilt";
    }
    EXPECT_EQ(blank(after), 0u) << "no picture is blank in the frame that rebuilt the bodies";
}

TEST_F(WindowIcons, AWindowOpenedAgainShowsItsPicturesInItsBodysFirstFrame) {
    res<HudFlags>().inventory_open = true;
    ASSERT_TRUE(until_all_shown(kInventoryIcons)) << "the pictures did not load";
    res<HudFlags>().inventory_open = false;
    app.update();
    ASSERT_TRUE(window_icons().empty());

    res<HudFlags>().inventory_open = true;
    for (int frame = 0; frame < 3 && window_icons().empty(); ++frame) {
        app.update(); // the window's frame, then its body
    }
    const std::vector<Entity> icons = window_icons();
    EXPECT_EQ(icons.size(), kInventoryIcons);
    EXPECT_EQ(blank(icons), 0u) << "the body's first frame shows the cached pictures";
}

} // namespace
} // namespace velmora::client
