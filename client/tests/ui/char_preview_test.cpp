// The characters screen's preview model headless (no renderer, so no stage image): which body it
// shows, what it wears, when it is replaced, and how it turns.
#include "screen_harness.hpp"
#include "ui/screens/char_preview.hpp"
#include "world/animation/anim_components.hpp"
#include "world/asset_picks.hpp"
#include "world/entities/gear_attach.hpp"
#include "world/stage/preview_stage.hpp"
#include "world/weapon/gear_components.hpp"

#include <velmora/asset/assets.hpp>
#include <velmora/scene/gltf_scene.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace velmora::client {
namespace {

using testing::ScreenHarness;

// Distinct stand-in handles, so that each class's body can be told apart.
Handle<GltfScene> scene_named(const std::string& path) {
    // The slot gets a path and no scene data. That is enough here, because the tests only compare
    // the path of the body a model uses.
    auto slot = std::make_shared<AssetSlot<GltfScene>>();
    slot->path = path;
    return Handle<GltfScene>(slot);
}

WorldAssets stand_in_assets() {
    WorldAssets assets;
    assets.warrior_body = scene_named("warrior");
    assets.rogue_body = scene_named("rogue");
    assets.priest_body = scene_named("priest");
    return assets;
}

// Starts at Login and then moves to Characters, so the screen is entered through a real state
// change. The list holds a Rogue with a sword at index 0, a Priest at 1 and a Warrior at 2. The
// world assets are left out until a test adds them, which lets one test select a character before
// they exist.
class CharPreview : public ::testing::Test {
  protected:
    CharPreview() : h(AppState::Login) {
        // Half a second per frame makes the turning easy to reckon: a quarter radian each frame.
        h.app().insert_resource(ManualTimeStep{0.5});
        h.frame();
        h.world().resource_mut<NextState<AppState>>()->set(AppState::Characters);
        h.frame();
        proto::EquipmentMap gear;
        gear.insert_or_assign("MainHand", "Sword_01");
        h.session().characters = {
            {"Ann", "Rogue", 3, gear}, {"Bo", "Priest", 9, {}}, {"Cy", "Warrior", 1, {}}};
        h.session().characters_rev += 1;
        h.frame();
    }

    void with_assets() { h.app().insert_resource(stand_in_assets()); }
    CharPreviewStage& stage() { return *h.world().resource_mut<CharPreviewStage>(); }
    std::vector<Entity> models() { return h.all_with<CharPreviewModel>(); }
    std::string body_of(Entity model) { return h.world().get<SceneRoot>(model)->scene.path(); }
    // Finds the row by its stored index, because the order in which entities are listed need not
    // be the order on the screen. The tests look for the model right after this call, without
    // another frame.
    void select(std::size_t row) {
        for (Entity e : h.all_with<CharacterRow>()) {
            if (h.world().get<CharacterRow>(e)->index == row) {
                h.click(e);
                return;
            }
        }
        ADD_FAILURE() << "no row " << row;
    }

    ScreenHarness h;
};

TEST_F(CharPreview, NothingIsShownUntilARowIsPressed) {
    with_assets();
    h.frame();
    EXPECT_TRUE(models().empty());
    // Applied means the current selection has been dealt with, even when it is no selection and
    // therefore has no model.
    EXPECT_TRUE(stage().applied);
    EXPECT_FALSE(stage().model.has_value());
}

TEST_F(CharPreview, TheSelectedCharacterIsShownInItsClassBodyAndEquipment) {
    with_assets();
    select(0);
    ASSERT_EQ(models().size(), 1u);
    const Entity ann = models().front();
    EXPECT_EQ(stage().model, ann);
    EXPECT_EQ(body_of(ann), "rogue");
    ASSERT_NE(h.world().get<PreviewEquipment>(ann), nullptr);
    EXPECT_EQ(h.world().get<PreviewEquipment>(ann)->items, h.session().characters[0].equipment);
    EXPECT_NE(h.world().get<GearAttach>(ann), nullptr);
    EXPECT_NE(h.world().get<CharPreviewEntity>(ann), nullptr);
    EXPECT_EQ(h.world().get<AnimCtl>(ann)->state, AnimState::None);
    ASSERT_NE(h.world().get<AnimClips>(ann), nullptr);
    EXPECT_EQ(h.world().get<Transform>(ann)->translation, CHAR_PREVIEW_MODEL_AT);

    // Choosing another row must destroy the old model, not just add the new one beside it.
    select(1);
    ASSERT_EQ(models().size(), 1u);
    EXPECT_FALSE(h.world().is_alive(ann)) << "the first model is gone";
    EXPECT_EQ(body_of(models().front()), "priest");
}

TEST_F(CharPreview, ANewListReplacesTheModelAtTheSameIndex) {
    with_assets();
    select(2);
    const Entity cy = models().front();
    EXPECT_EQ(body_of(cy), "warrior");
    // The selected index stays 2 and only the class behind it changes, so comparing indices alone
    // would keep the warrior. The raised revision is what tells the screen that the list is new.
    h.session().characters[2].class_name = "Priest";
    h.session().characters_rev += 1;
    h.frame();
    ASSERT_EQ(models().size(), 1u);
    EXPECT_NE(models().front(), cy);
    EXPECT_EQ(body_of(models().front()), "priest");
}

TEST_F(CharPreview, ASelectionWaitsForTheWorldAssets) {
    select(1);
    EXPECT_TRUE(models().empty());
    // While the assets are missing the stage must not record row 1 as shown; the selection is
    // still pending and takes effect in the frame after they arrive, without a second click.
    EXPECT_NE(stage().index, std::optional<std::size_t>(1)) << "not applied yet";
    with_assets();
    h.frame();
    ASSERT_EQ(models().size(), 1u);
    EXPECT_EQ(body_of(models().front()), "priest");
}

TEST_F(CharPreview, TheModelTurnsAtHalfARadianASecondAcrossReplacements) {
    with_assets();
    select(0);
    // Pressing the row may already have turned the model, so the angle is measured from here. Two
    // frames of 0.5 s at 0.5 radians a second add 0.5.
    const float after_click = stage().angle;
    h.frame();
    h.frame();
    EXPECT_NEAR(stage().angle, after_click + 2 * 0.5f * 0.5f, 1e-5f);
    const glm::quat turn = h.world().get<Transform>(models().front())->rotation;
    const float a = stage().angle;
    // A turn by a about the Y axis is the quaternion with y = sin(a/2), w = cos(a/2) and no x or
    // z; for a = 0.5 that is about 0.247 and 0.969.
    EXPECT_NEAR(turn.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turn.y, std::sin(a / 2), 1e-5f);
    EXPECT_NEAR(turn.z, 0.0f, 1e-6f);
    EXPECT_NEAR(turn.w, std::cos(a / 2), 1e-5f);

    select(1);
    EXPECT_GT(stage().angle, a) << "the angle goes on with the new model";
}

TEST_F(CharPreview, LeavingResetsTheStageForTheNextVisit) {
    with_assets();
    select(0);
    const Entity model = models().front();
    // Leaving must remove every preview entity and clear the applied flag and the angle, so that
    // the next visit starts from nothing.
    h.world().resource_mut<NextState<AppState>>()->set(AppState::CreateCharacter);
    h.frame();
    EXPECT_FALSE(h.world().is_alive(model));
    EXPECT_TRUE(h.all_with<CharPreviewEntity>().empty());
    EXPECT_FALSE(stage().applied);
    EXPECT_FALSE(stage().model.has_value());
    EXPECT_EQ(stage().angle, 0.0f);
}

TEST(CharPreviewMaths, TurntableRotationIsAboutTheUpAxis) {
    // The larger angles also pin the quaternion's sign: at 6 radians w must be cos 3, about -0.99,
    // although the negated quaternion describes the same turn. 13 radians is more than two full
    // turns.
    for (const float angle : {0.0f, 0.7f, 3.1f, 6.0f, 13.0f}) {
        SCOPED_TRACE(angle);
        const glm::quat q = turntable_rotation(angle);
        EXPECT_NEAR(q.y, std::sin(angle / 2), 1e-5f);
        EXPECT_NEAR(q.w, std::cos(angle / 2), 1e-5f);
        // +X turns towards -Z for a positive angle.
        const glm::vec3 x = q * glm::vec3(1, 0, 0);
        EXPECT_NEAR(x.x, std::cos(angle), 1e-5f);
        EXPECT_NEAR(x.z, -std::sin(angle), 1e-5f);
    }
    const Transform eye = stage_view(CHAR_PREVIEW_EYE, CHAR_PREVIEW_LOOK_AT);
    // An unrotated camera looks along -Z, so turning that vector gives the view direction. Both
    // vectors have length 1, and a dot product of 1 means they point the same way.
    const glm::vec3 forward = eye.rotation * glm::vec3(0, 0, -1);
    const glm::vec3 wanted = glm::normalize(CHAR_PREVIEW_LOOK_AT - CHAR_PREVIEW_EYE);
    EXPECT_NEAR(glm::dot(forward, wanted), 1.0f, 1e-5f);
}

} // namespace
} // namespace velmora::client
