// The Player window's paperdoll in the real assembly, headless on the software driver: opening the
// window builds a stage whose image shows the own character in its gear, equipment changes dress
// the same model, closing removes the stage with its image, and a return to the world after leaving
// it with the window open shows a live doll again.
#include "state/state.hpp"
#include "support/headless_client.hpp"
#include "ui/hud/doll/doll_view.hpp"
#include "ui/hud/doll/paperdoll_stage.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/widgets/ui_nodes.hpp"
#include "world/asset_picks.hpp"
#include "world/stage/preview_stage.hpp"
#include "world/weapon/gear_components.hpp"

#include <velmora/app/app.hpp>
#include <velmora/render/readback.hpp>
#include <velmora/render/render_plugin.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/scene/gltf_scene.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace velmora::client {
namespace {

class PaperdollRender : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::assemble_headless_client(app);
        app.insert_resource(ManualTimeStep{0.0});
        app.update();
        if (renderer() == nullptr) {
            GTEST_SKIP() << "no renderer on this machine";
        }
        testing::add_own_hero(app, "Rogue");
        res<PlayerData>().equipment =
            proto::EquipmentMap{{"MainHand", "Sword_08"}, {"Head", "Plate_Head_04"}};
        go_to(AppState::Game);
    }

    template <class T>
    T& res() {
        return *app.world().resource_mut<T>();
    }
    Renderer* renderer() { return app.world().resource_mut<Renderer>(); }
    PaperdollStage& stage() { return res<PaperdollStage>(); }
    void go_to(AppState state) {
        res<NextState<AppState>>().set(state);
        app.update();
    }
    template <class Marker>
    std::vector<Entity> all_with() {
        std::vector<Entity> found;
        if (auto* storage = app.world().find_storage<Marker>()) {
            for (Entity e : storage->entities()) {
                found.push_back(e);
            }
        }
        return found;
    }
    // Runs frames until the doll's body and its sword are in the scene, then one more to draw them.
    bool until_dressed() {
        for (int i = 0; i < 600; ++i) {
            const auto model = stage().stage_model;
            if (model && app.world().get<SceneInstance>(*model) != nullptr && sword_on(*model)) {
                app.update();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            app.update();
        }
        return false;
    }
    bool sword_on(Entity model) {
        for (Entity e : all_with<WeaponModel>()) {
            if (app.world().get<WeaponModel>(e)->model == "Sword_08" &&
                app.world().get<SceneInstance>(e) != nullptr && below(model, e)) {
                return true;
            }
        }
        return false;
    }
    bool below(Entity root, Entity e) {
        for (const Parent* p = app.world().get<Parent>(e); p != nullptr;
             p = app.world().get<Parent>(p->entity)) {
            if (p->entity == root) {
                return true;
            }
        }
        return false;
    }
    // Opens the window and returns the stage's image once the dressed model is drawn.
    render::Pixels open_and_draw() {
        res<HudFlags>().player_open = true;
        app.update();
        EXPECT_TRUE(stage().stage_image.has_value());
        EXPECT_TRUE(until_dressed()) << "the rogue's body or the sword did not load";
        if (!stage().stage_image) {
            return {};
        }
        auto px = renderer()->read_image(*stage().stage_image);
        EXPECT_TRUE(px.ok()) << px.error();
        return px.ok() ? std::move(px.value()) : render::Pixels{};
    }
    // Pixels that are not the stage's clear colour (in either byte order of red and blue).
    static std::size_t drawn_pixels(const render::Pixels& px) {
        const int r = static_cast<int>(std::lround(STAGE_CLEAR_SRGB.r * 255));
        const int g = static_cast<int>(std::lround(STAGE_CLEAR_SRGB.g * 255));
        const int b = static_cast<int>(std::lround(STAGE_CLEAR_SRGB.b * 255));
        const auto near = [](int a, int c) { return std::abs(a - c) <= 3; };
        std::size_t drawn = 0;
        for (std::uint32_t y = 0; y < px.height; ++y) {
            for (std::uint32_t x = 0; x < px.width; ++x) {
                const std::uint8_t* p = px.at(x, y);
                drawn += !((near(p[0], r) && near(p[1], g) && near(p[2], b)) ||
                           (near(p[0], b) && near(p[1], g) && near(p[2], r)));
            }
        }
        return drawn;
    }
    // The stage camera is alive, draws into the recorded image and stands where the view says.
    void expect_live_camera() {
        ASSERT_TRUE(stage().stage_camera.has_value());
        const Camera3d* camera = app.world().get<Camera3d>(*stage().stage_camera);
        ASSERT_NE(camera, nullptr) << "the recorded camera exists";
        EXPECT_EQ(camera->target, stage().stage_image);
        const Transform* at = app.world().get<Transform>(*stage().stage_camera);
        ASSERT_NE(at, nullptr);
        const glm::vec3 eye = doll_eye(stage());
        EXPECT_NEAR(glm::distance(at->translation, eye), 0.0f, 1e-4f);
    }

    static constexpr std::size_t kImagePixels = std::size_t{PAPERDOLL_IMAGE_WIDTH} * PAPERDOLL_IMAGE_HEIGHT;
    App app;
};

TEST_F(PaperdollRender, OpeningTheWindowShowsTheOwnCharacterInItsGear) {
    const Entity image_node = app.world().spawn(Node{}, ImageNode{}, PaperdollImage{}, Interaction::None);
    const render::Pixels px = open_and_draw();
    ASSERT_EQ(px.width, PAPERDOLL_IMAGE_WIDTH);
    ASSERT_EQ(px.height, PAPERDOLL_IMAGE_HEIGHT);
    EXPECT_GT(drawn_pixels(px), kImagePixels / 50) << "the doll shows on the stage";
    EXPECT_EQ(all_with<PaperdollEntity>().size(), 3u) << "light, camera, model";
    EXPECT_EQ(stage().model_class, "Rogue");
    expect_live_camera();
    EXPECT_EQ(app.world().get<ImageNode>(image_node)->image, *stage().stage_image) << "the window shows it";
    const auto* dressed = app.world().get<PreviewEquipment>(*stage().stage_model);
    ASSERT_NE(dressed, nullptr);
    EXPECT_EQ(dressed->items, res<PlayerData>().equipment);
}

TEST_F(PaperdollRender, EquipmentChangesDressTheSameModel) {
    (void)open_and_draw();
    const Entity model = *stage().stage_model;
    res<PlayerData>().equipment = proto::EquipmentMap{{"MainHand", "Staff_12"}};
    app.update();
    EXPECT_EQ(*stage().stage_model, model);
    EXPECT_EQ(app.world().get<PreviewEquipment>(model)->items, res<PlayerData>().equipment);
    EXPECT_EQ(stage().dressed_equipment, res<PlayerData>().equipment);
}

TEST_F(PaperdollRender, ClosingRemovesTheStageAndItsImageAndKeepsTheView) {
    (void)open_and_draw();
    const render::ImageHandle image = *stage().stage_image;
    static_cast<DollView&>(stage()) = DollView{1.0f, 5.0f, 0.3f};
    res<HudFlags>().player_open = false;
    app.update();
    EXPECT_TRUE(all_with<PaperdollEntity>().empty());
    EXPECT_EQ(renderer()->textures().get(image), nullptr) << "the image is freed";
    EXPECT_FALSE(stage().stage_image.has_value());
    EXPECT_FALSE(stage().dressed_equipment.has_value());

    res<HudFlags>().player_open = true;
    app.update();
    EXPECT_EQ(static_cast<const DollView&>(stage()), (DollView{1.0f, 5.0f, 0.3f}));
    expect_live_camera();
}

// Opened before the own character is in the snapshot, the doll shows the default body; when the
// character then arrives as another class, the doll is rebuilt as that class in the same gear.
TEST_F(PaperdollRender, TheOwnCharacterArrivingAfterTheWindowOpenedShowsItsClass) {
    res<WorldState>().snapshot.characters.clear();
    res<HudFlags>().player_open = true;
    app.update();
    ASSERT_TRUE(stage().stage_model.has_value());
    EXPECT_EQ(stage().model_class, "Warrior");
    const Entity default_body = *stage().stage_model;

    testing::add_own_hero(app, "Priest");
    app.update();

    ASSERT_TRUE(stage().stage_model.has_value());
    const Entity model = *stage().stage_model;
    EXPECT_EQ(stage().model_class, "Priest");
    EXPECT_FALSE(app.world().is_alive(default_body)) << "the default body is gone";
    const SceneRoot* body = app.world().get<SceneRoot>(model);
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->scene == pick_class_assets(res<WorldAssets>(), "Priest").scene) << "the priest's body";
    EXPECT_FALSE(body->scene == pick_class_assets(res<WorldAssets>(), "Warrior").scene);
    EXPECT_EQ(app.world().get<PreviewEquipment>(model)->items, res<PlayerData>().equipment);
    EXPECT_EQ(all_with<PaperdollEntity>().size(), 3u) << "light, camera, one model";
}

TEST_F(PaperdollRender, ReturningToTheWorldWithTheWindowOpenShowsALiveDoll) {
    (void)open_and_draw();
    const render::ImageHandle first = *stage().stage_image;
    go_to(AppState::Characters); // leaves the world with the window open
    EXPECT_TRUE(all_with<PaperdollEntity>().empty());
    EXPECT_FALSE(stage().stage_image.has_value()) << "the stage is forgotten with the world";
    EXPECT_EQ(renderer()->textures().get(first), nullptr) << "and its image freed";

    go_to(AppState::Game);
    // The window opens before the HUD's first frame, as the developer switch opens it.
    const render::Pixels px = open_and_draw();
    ASSERT_TRUE(stage().stage_image.has_value());
    EXPECT_NE(*stage().stage_image, first);
    expect_live_camera();
    EXPECT_GT(drawn_pixels(px), kImagePixels / 50) << "a fresh stage draws the doll";
}

} // namespace
} // namespace velmora::client
