// The menu previews in the real assembly, headless on the software driver: each visit of the
// characters and info screens builds a stage whose image shows a model, leaving removes it with its
// image, and a visit to the world leaves the light the previews see as it was.
#include "state/state.hpp"
#include "support/headless_client.hpp"
#include "ui/screens/char_preview.hpp"
#include "ui/screens/info/info_page.hpp"
#include "ui/screens/info/info_stage.hpp"
#include "ui/screens/info/info_state.hpp"
#include "world/stage/preview_stage.hpp"

#include "log_capture.hpp"

#include <velmora/app/app.hpp>
#include <velmora/render/readback.hpp>
#include <velmora/render/render_plugin.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/render/scene3d/light.hpp>
#include <velmora/scene/gltf_scene.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace velmora::client {
namespace {

// Drives the assembled client through its menu screens and reads the rendered stage images back
// from the renderer. A test changes the state, waits until the model's scene has been spawned,
// then counts the pixels that differ from the clear colour or compares two images. The stage
// resources hold the current image, camera and model, so they are read after entering a screen and
// again after leaving it. Handles kept from an earlier visit show whether its image was really
// freed.
class PreviewStageRender : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::assemble_headless_client(app);
        // Time stands still, so that two visits turn and animate their models alike.
        app.insert_resource(ManualTimeStep{0.0});
        // The renderer is looked for only after this first frame. Where none could be made the
        // test is skipped, so the test bodies may use renderer() without a null check.
        app.update();
        if (renderer() == nullptr) {
            GTEST_SKIP() << "no renderer on this machine";
        }
        session().characters = {{"Hero", "Warrior", 3, {}}};
        session().characters_rev += 1;
    }

    Renderer* renderer() { return app.world().resource_mut<Renderer>(); }
    Session& session() { return *app.world().resource_mut<Session>(); }
    // Setting the next state only requests the change; the update carries it out. When this
    // returns, the old screen's entities are gone, which the checks right after a call rely on.
    void go_to(AppState state) {
        app.world().resource_mut<NextState<AppState>>()->set(state);
        app.update();
    }
    template <class Marker>
    std::vector<Entity> all_with() {
        // The ids are copied out, so a caller may keep the list while later frames change the
        // storage. A marker that was never used has no storage and gives an empty list.
        std::vector<Entity> found;
        if (auto* storage = app.world().find_storage<Marker>()) {
            for (Entity e : storage->entities()) {
                found.push_back(e);
            }
        }
        return found;
    }
    // Runs frames until the entity's scene has been spawned below it.
    bool until_spawned(const std::optional<Entity>& root) {
        for (int i = 0; i < 600; ++i) {
            // The root is a reference into the stage's resource and is looked at again in each
            // round, so it may still be empty on entry and be filled in by a later frame.
            if (root && app.world().get<SceneInstance>(*root) != nullptr) {
                app.update(); // one more frame to draw it
                return true;
            }
            // Loading needs real time although the app's own clock stands still. With 600 rounds
            // the wait is at least 3 seconds before it gives up.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            app.update();
        }
        return false;
    }
    render::Pixels read(render::ImageHandle image) {
        auto px = renderer()->read_image(image);
        EXPECT_TRUE(px.ok()) << px.error();
        // A failed read gives an image of no size, in which drawn_pixels() counts nothing, so the
        // caller's check fails as well.
        return px.ok() ? std::move(px.value()) : render::Pixels{};
    }
    // Pixels that are not the stage's clear colour (in either byte order of red and blue).
    static std::size_t drawn_pixels(const render::Pixels& px) {
        const int r = static_cast<int>(std::lround(STAGE_CLEAR_SRGB.r * 255));
        const int g = static_cast<int>(std::lround(STAGE_CLEAR_SRGB.g * 255));
        const int b = static_cast<int>(std::lround(STAGE_CLEAR_SRGB.b * 255));
        // Three steps of tolerance per byte allow for rounding when the clear colour is converted
        // and stored.
        const auto near = [](int a, int c) { return std::abs(a - c) <= 3; };
        std::size_t drawn = 0;
        for (std::uint32_t y = 0; y < px.height; ++y) {
            for (std::uint32_t x = 0; x < px.width; ++x) {
                const std::uint8_t* p = px.at(x, y);
                const bool rgb = near(p[0], r) && near(p[1], g) && near(p[2], b);
                const bool bgr = near(p[0], b) && near(p[1], g) && near(p[2], r);
                // A pixel counts as background only if all three channels match in one of the two
                // orders; alpha is not looked at.
                drawn += !(rgb || bgr);
            }
        }
        return drawn;
    }
    CharPreviewStage& char_stage() { return *app.world().resource_mut<CharPreviewStage>(); }
    // Opens the characters screen and selects the hero; the stage's image once the model is drawn.
    render::Pixels visit_characters() {
        go_to(AppState::Characters);
        session().selected = 0;
        app.update();
        EXPECT_TRUE(until_spawned(char_stage().model)) << "the hero's body did not load";
        EXPECT_TRUE(char_stage().image.has_value());
        return char_stage().image ? read(*char_stage().image) : render::Pixels{};
    }

    App app;
};

TEST_F(PreviewStageRender, EachCharactersVisitBuildsAFreshStageAndLeavingRemovesIt) {
    const render::Pixels first = visit_characters();
    const std::size_t side = CHAR_PREVIEW_IMAGE_SIDE;
    ASSERT_EQ(first.width, side);
    // A fiftieth is 2 percent of the picture: enough to rule out stray pixels, and low enough not
    // to depend on the model's pose.
    EXPECT_GT(drawn_pixels(first), side * side / 50) << "the model shows on the stage";
    const render::ImageHandle first_image = *char_stage().image;
    const auto images = all_with<CharPreviewImage>();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(app.world().get<ImageNode>(images[0])->image, first_image);
    const auto stage_entities = all_with<CharPreviewEntity>();
    EXPECT_EQ(stage_entities.size(), 3u) << "light, camera, model";

    // Moves to another menu screen, so the removal has to come from leaving the characters screen
    // and not from entering the world.
    go_to(AppState::CreateCharacter);
    EXPECT_TRUE(all_with<CharPreviewEntity>().empty());
    EXPECT_EQ(renderer()->textures().get(first_image), nullptr) << "the image is freed";
    EXPECT_FALSE(char_stage().image.has_value());

    const render::Pixels second = visit_characters();
    ASSERT_TRUE(char_stage().image.has_value());
    // The first image has been freed by now, but its handle must not come back for the new one, or
    // an old copy would silently show the new picture.
    EXPECT_NE(*char_stage().image, first_image);
    EXPECT_EQ(app.world().get<ImageNode>(all_with<CharPreviewImage>().at(0))->image, *char_stage().image);
    // Counts over all the cameras in the world, because one left from the first visit would draw
    // into the stage a second time.
    std::size_t cameras_on_it = 0;
    for (Entity e : all_with<Camera3d>()) {
        cameras_on_it += app.world().get<Camera3d>(e)->target == char_stage().image;
    }
    EXPECT_EQ(cameras_on_it, 1u);
    EXPECT_GT(drawn_pixels(second), side * side / 50) << "a fresh stage draws the model again";
}

TEST_F(PreviewStageRender, APreviewLooksTheSameBeforeAndAfterAVisitToTheWorld) {
    // A copy, since the resource itself is changed on entering the world.
    const AmbientLight menu_light = *app.world().resource<AmbientLight>();
    const render::Pixels before = visit_characters();
    go_to(AppState::Game);
    EXPECT_NE(app.world().resource<AmbientLight>()->brightness, menu_light.brightness)
        << "the world's own light";
    // A further frame in the world, so the light has to be restored after the world has run and
    // not only after it was entered.
    app.update();
    const render::Pixels after = visit_characters();

    const AmbientLight& now = *app.world().resource<AmbientLight>();
    EXPECT_EQ(now.brightness, menu_light.brightness);
    EXPECT_EQ(now.color, menu_light.color);
    ASSERT_EQ(before.rgba.size(), after.rgba.size());
    int most = 0;
    for (std::size_t i = 0; i < before.rgba.size(); ++i) {
        // Keeps the largest difference of a single byte, so one wrongly lit spot cannot be
        // averaged away. Two steps are allowed for rounding.
        most = std::max(most, std::abs(int(before.rgba[i]) - int(after.rgba[i])));
    }
    EXPECT_LE(most, 2) << "the preview is lit alike";
}

TEST_F(PreviewStageRender, EachInfoVisitBuildsAFreshStageShownOnThePage) {
    const auto visit = [&]() {
        go_to(AppState::Info);
        app.update();
        const InfoStage& stage = *app.world().resource<InfoStage>();
        EXPECT_TRUE(stage.image.has_value());
        EXPECT_TRUE(stage.camera.has_value());
        EXPECT_TRUE(until_spawned(app.world().resource<InfoStage>()->model)) << "the skeleton did not load";
        // Fetched again after the wait, because the frames run meanwhile may have changed the
        // stage.
        const InfoStage& shown = *app.world().resource<InfoStage>();
        std::size_t page_images = 0;
        for (Entity e : all_with<ImageNode>()) {
            // Other images on the page are passed over; exactly one node must show the stage's
            // image, neither none nor two.
            page_images += shown.image && app.world().get<ImageNode>(e)->image == *shown.image;
        }
        EXPECT_EQ(page_images, 1u) << "the page shows the stage";
        return shown.image.value_or(render::ImageHandle{});
    };
    const render::ImageHandle first = visit();
    ASSERT_TRUE(first.valid());
    const render::Pixels px = read(first);
    // For the 300 x 300 image the threshold is 1800 pixels.
    EXPECT_GT(drawn_pixels(px), std::size_t{INFO_STAGE_IMAGE_SIDE} * INFO_STAGE_IMAGE_SIDE / 50);

    go_to(AppState::Intro);
    EXPECT_TRUE(all_with<InfoStageEntity>().empty());
    EXPECT_EQ(renderer()->textures().get(first), nullptr);

    const render::ImageHandle second = visit();
    EXPECT_NE(second, first);
    EXPECT_GT(drawn_pixels(read(second)), std::size_t{INFO_STAGE_IMAGE_SIDE} * INFO_STAGE_IMAGE_SIDE / 50);
}

TEST_F(PreviewStageRender, AnInfoStageImageTheRendererRefusesIsAskedForOncePerVisit) {
    // Take every image the renderer has room for, so that the stage's image is refused.
    std::vector<render::ImageHandle> taken;
    // One try more than the store can hold, so a refusal is reached even from an empty store. The
    // client's own images take up room too, and the loop stops at the first refusal.
    for (std::uint32_t i = 0; i <= render::TextureStore::kMaxImages; ++i) {
        auto image = renderer()->create_render_target(1, 1);
        if (!image.ok()) {
            break;
        }
        taken.push_back(image.value());
    }
    ASSERT_FALSE(taken.empty());
    // Opened before the visit, so that it catches the message of the first attempt.
    test::LogCapture log("client::ui::screens");
    go_to(AppState::Info);
    // A stage that asked again each frame would log the refusal again in these five frames.
    for (int frame = 0; frame < 5; ++frame) {
        app.update();
    }
    const InfoStage& refused = *app.world().resource<InfoStage>();
    EXPECT_FALSE(refused.image.has_value());
    EXPECT_FALSE(refused.camera.has_value());
    // Entities of the stage may exist without an image, but none of them may be a light or a
    // camera.
    for (const Entity e : all_with<InfoStageEntity>()) {
        EXPECT_FALSE(app.world().has<PointLight>(e) || app.world().has<Camera3d>(e))
            << "no light or camera without an image";
    }
    EXPECT_EQ(log.count_containing("preview image 300x300 not made"), 1u) << "asked once, logged once";

    // The next visit asks again, and gets the image once there is room.
    go_to(AppState::Intro);
    // Frees room for exactly one image. The handle also leaves the list, so the loop at the end
    // does not remove it a second time.
    renderer()->remove_image(taken.back());
    taken.pop_back();
    go_to(AppState::Info);
    app.update();
    EXPECT_TRUE(app.world().resource<InfoStage>()->image.has_value());
    // The count still stands at one: the successful attempt adds no message.
    EXPECT_EQ(log.count_containing("preview image 300x300 not made"), 1u);
    for (const render::ImageHandle image : taken) {
        renderer()->remove_image(image);
    }
}

} // namespace
} // namespace velmora::client
