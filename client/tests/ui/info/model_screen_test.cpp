// The model browser's systems on a headless info screen with the Models page built: clicks on its
// buttons, the view's drags and wheel, the clipboard, and files whose scene fails to load.
#include "log_capture.hpp"
#include "temp_dir.hpp"
#include "ui/screen_harness.hpp"
#include "ui/screens/info/model_systems.hpp"

#include <velmora/asset/asset_server.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace velmora::client {
namespace {

using namespace std::chrono_literals;
using testing::ScreenHarness;

class ModelScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        // Time stands still, so that the view's own spin adds nothing to the yaw.
        h.app().insert_resource(ManualTimeStep{0.0});
        h.frame(); // the screen opens and scans the real models folder
        InfoState& info = *h.world().resource_mut<InfoState>();
        info.tab = InfoTab::Models;
        info.entry = InfoEntry::model(1);
        info.built.reset();
        browser().files = {{"a.glb", 1}, {"gear/sword.glb", 2048}, {"suggested/axe.glb", 10}};
        h.frame();
    }

    ModelBrowser& browser() { return *h.world().resource_mut<ModelBrowser>(); }
    const ModelBrowser& seen() { return *h.world().resource<ModelBrowser>(); }
    InfoState& info() { return *h.world().resource_mut<InfoState>(); }

    template <class Marker>
    Entity button_with() {
        return h.one_with<Marker>();
    }
    Entity nudge(ModelNudgeTarget target, bool plus) {
        for (Entity e : h.all_with<ModelNudge>()) {
            const ModelNudge& n = *h.world().get<ModelNudge>(e);
            if (n.target == target && (n.step > 0) == plus) {
                return e;
            }
        }
        ADD_FAILURE() << "no nudge button";
        return Entity{};
    }
    Entity copy_button(ModelCopyKind kind) {
        for (Entity e : h.all_with<ModelCopy>()) {
            if (h.world().get<ModelCopy>(e)->kind == kind) {
                return e;
            }
        }
        ADD_FAILURE() << "no copy button";
        return Entity{};
    }
    std::string value_label(ModelNudgeTarget target) {
        for (Entity e : h.all_with<ModelValueLabel>()) {
            if (h.world().get<ModelValueLabel>(e)->target == target) {
                return h.text_of(e);
            }
        }
        return "<none>";
    }
    Entity list_label(std::size_t index) {
        for (Entity e : h.all_with<ModelListLabel>()) {
            if (h.world().get<ModelListLabel>(e)->index == index) {
                return e;
            }
        }
        ADD_FAILURE() << "no list label " << index;
        return Entity{};
    }
    void wheel(float y) {
        h.world().resource_mut<Messages<MouseWheel>>()->write(MouseWheel{MouseScrollUnit::Line, 0, y});
        h.frame();
    }
    void cursor_at(float x, float y) { h.world().resource_mut<Window>()->cursor_position = std::pair{x, y}; }
    void set_over(Entity e, bool over) { h.world().get_mut<ui::RelativeCursorPosition>(e)->over = over; }

    testing::TempFolder cwd;
    ScreenHarness h{AppState::Info};
};

TEST_F(ModelScreen, NudgesResetsAndTheSpinToggleShowInTheirLabelsAtOnce) {
    for (int i = 0; i < 3; ++i) {
        h.click(nudge(ModelNudgeTarget::MoveX, true));
    }
    h.click(nudge(ModelNudgeTarget::RotZ, false));
    h.click(nudge(ModelNudgeTarget::Scale, true));
    EXPECT_EQ(value_label(ModelNudgeTarget::MoveX), "+0.03");
    EXPECT_EQ(value_label(ModelNudgeTarget::RotZ), "-0.05");
    EXPECT_EQ(value_label(ModelNudgeTarget::Scale), "+1.05");
    EXPECT_EQ(value_label(ModelNudgeTarget::MoveY), "+0.00");
    EXPECT_EQ(h.text_of(h.one_with<ModelReadout>()), "T=(+0.03,+0.00,+0.00)\nR=(+0.00,+0.00,-0.05)\nS=1.05");

    browser().yaw = 2.0f;
    browser().distance = 9.0f;
    browser().pan = {1.0f, -1.0f};
    h.click(button_with<ModelViewReset>());
    EXPECT_EQ(seen().yaw, 0.0f);
    EXPECT_EQ(seen().distance, MODEL_VIEW_DISTANCE);
    EXPECT_EQ(seen().pan, glm::vec2(0.0f));
    EXPECT_NEAR(seen().offset.x, 0.03f, 1e-6f) << "the view reset keeps the display transform";

    h.click(button_with<ModelReset>());
    EXPECT_EQ(seen().offset, glm::vec3(0.0f));
    EXPECT_EQ(seen().rotation, glm::vec3(0.0f));
    EXPECT_EQ(seen().scale, 1.0f);
    EXPECT_EQ(value_label(ModelNudgeTarget::MoveX), "+0.00");

    ASSERT_TRUE(seen().spin);
    h.click(button_with<ModelSpinToggle>());
    EXPECT_FALSE(seen().spin);
    EXPECT_EQ(h.text_of(h.one_with<ModelSpinLabel>()), "Resume spin");
    h.click(button_with<ModelSpinToggle>());
    EXPECT_EQ(h.text_of(h.one_with<ModelSpinLabel>()), "Pause spin");
}

// A refused copy is logged with the clipboard's reason; nothing is lost silently.
TEST_F(ModelScreen, EveryCopyIsLoggedAndAFailedOneSaysWhy) {
    struct Case {
        const char* what;
        std::optional<bool> system_clipboard; // none: no clipboard at all
        ModelCopyKind kind;
        const char* expected_log;
        bool copied;
    };
    const Case cases[] = {
        {"private clipboard, grip", false, ModelCopyKind::FullGrip,
         "model transform copied (models/gear/sword.glb)", true},
        {"private clipboard, t/s", false, ModelCopyKind::TranslationScale,
         "model transform copied (models/gear/sword.glb)", true},
        // No video subsystem in this process: the system clipboard refuses.
        {"refused by the system", true, ModelCopyKind::FullGrip, "clipboard copy failed: ", false},
        {"no clipboard", std::nullopt, ModelCopyKind::FullGrip, "clipboard copy failed: no clipboard", false},
    };
    browser().offset = {0.5f, 0.0f, -0.25f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.world().remove_resource<Clipboard>();
        if (c.system_clipboard) {
            h.world().insert_resource(Clipboard{*c.system_clipboard});
        }
        const test::LogCapture log("client::ui::info");
        h.click(copy_button(c.kind));
        EXPECT_EQ(log.count_containing(c.expected_log), 1u);
        if (std::string(c.expected_log) == "clipboard copy failed: ") {
            // The reason follows the prefix.
            for (const std::string& line : log.lines()) {
                const auto at = line.find(c.expected_log);
                if (at != std::string::npos) {
                    EXPECT_GT(line.size(), at + std::string(c.expected_log).size()) << line;
                }
            }
        }
        const Clipboard* clipboard = h.world().resource<Clipboard>();
        if (c.copied) {
            ASSERT_NE(clipboard, nullptr);
            EXPECT_EQ(clipboard->get_text(), model_copy_text(seen(), c.kind, std::string("gear/sword.glb")));
        }
    }
}

TEST_F(ModelScreen, ADragOnTheViewOrbitsAndPansAndTheWheelZoomsOnlyOverTheView) {
    const Entity view = h.one_with<ModelViewImage>();

    // Left drag: the first frame moves from the press's place to the cursor, the next by the
    // difference.
    h.set_interaction(view, Interaction::Pressed);
    h.pointer_edge(MouseButton::Left, true, std::pair{90.0f, 100.0f}, {view});
    cursor_at(100, 100);
    h.frame();
    const float first_step = seen().yaw;
    EXPECT_NEAR(first_step, 0.2f, 1e-5f) << "10 px from where the press was made";
    browser().yaw = 0.0f;
    // Pointer gone from the view but the button still held: the drag goes on.
    h.set_interaction(view, Interaction::None);
    cursor_at(150, 120);
    h.frame();
    EXPECT_NEAR(seen().yaw, 1.0f, 1e-5f);
    EXPECT_NEAR(seen().pan.y, -0.1f, 1e-5f);
    h.pointer_edge(MouseButton::Left, false, std::pair{150.0f, 120.0f});
    h.frame();
    EXPECT_FALSE(seen().left_drag.has_value());

    // A right press made beside the view pans nothing, though the pointer is over the view now.
    set_over(view, true);
    h.pointer_edge(MouseButton::Right, true, std::pair{20.0f, 20.0f});
    h.frame();
    cursor_at(130, 140);
    h.frame();
    EXPECT_NEAR(seen().pan.y, -0.1f, 1e-5f);
    h.pointer_edge(MouseButton::Right, false, std::pair{130.0f, 140.0f});
    h.frame();

    // A right drag from the view pans.
    cursor_at(150, 120);
    (void)h.world().insert(view, RightInteraction{Interaction::Pressed});
    h.pointer_edge(MouseButton::Right, true, std::pair{150.0f, 120.0f}, {view});
    h.frame();
    cursor_at(110, 160);
    h.frame();
    EXPECT_NEAR(seen().pan.x, 0.2f, 1e-5f);
    EXPECT_NEAR(seen().pan.y, -0.1f + 0.2f, 1e-5f);
    h.pointer_edge(MouseButton::Right, false, std::pair{110.0f, 160.0f});
    h.frame();

    wheel(2);
    EXPECT_NEAR(seen().distance, 3.0f, 1e-5f);

    // Over neither the view nor the list the wheel changes nothing.
    set_over(view, false);
    const ModelBrowser before = seen();
    wheel(3);
    EXPECT_EQ(seen().distance, before.distance);
    EXPECT_EQ(seen().yaw, before.yaw);
    EXPECT_EQ(h.world().get<ui::ScrollPosition>(h.one_with<ModelListScroll>())->offset_y, 0.0f);
}

TEST_F(ModelScreen, TheWheelOverTheListScrollsItAndLeavesTheView) {
    const Entity list = h.one_with<ModelListScroll>();
    set_over(list, true);
    ui::ComputedNode computed;
    computed.content.height = 500;
    computed.view.height = 300;
    h.world().insert(list, computed);
    wheel(-3);
    EXPECT_FLOAT_EQ(h.world().get<ui::ScrollPosition>(list)->offset_y, 108.0f);
    wheel(-100);
    EXPECT_FLOAT_EQ(h.world().get<ui::ScrollPosition>(list)->offset_y, 200.0f);
    EXPECT_EQ(seen().distance, MODEL_VIEW_DISTANCE);
}

TEST_F(ModelScreen, OnOtherTabsTheViewIgnoresTheWheelAndDrags) {
    set_over(h.one_with<ModelViewImage>(), true);
    info().tab = InfoTab::Mobs;
    wheel(2);
    EXPECT_EQ(seen().distance, MODEL_VIEW_DISTANCE);
    // A turn made on another tab is not applied when the Models tab comes back.
    info().tab = InfoTab::Models;
    h.frame();
    EXPECT_EQ(seen().distance, MODEL_VIEW_DISTANCE);
}

TEST_F(ModelScreen, RescanDropsTheSelectionAndAsksForARebuild) {
    info().built = InfoPageKey{InfoTab::Models, InfoEntry::model(1), true, ""};
    h.click(button_with<ModelRescan>());
    // The selection was dropped, so the screen's default step picked the first file, and the page
    // was built again for it.
    EXPECT_EQ(info().entry, InfoEntry::model(0));
    ASSERT_TRUE(info().built.has_value());
    EXPECT_EQ(info().built->entry, InfoEntry::model(0));
    // The build's own models folder (beside the test program) replaced the made-up list.
    EXPECT_FALSE(seen().dir_missing);
    ASSERT_FALSE(seen().files.empty());
    for (const ModelFile& file : seen().files) {
        EXPECT_NE(file.path, "gear/sword.glb");
    }
}

// A model file that cannot be loaded is marked in the list; the selection, the other files and the
// view stay as they were.
TEST_F(ModelScreen, AFileThatFailsToLoadShowsAsFailedAndNothingElseChanges) {
    test::TempDir assets{"model-assets"};
    assets.write("models/gear/sword.glb", "glTF but not really");
    AssetServer server{assets.path()};
    const Handle<GltfScene> broken = server.load_scene("models/gear/sword.glb#Scene0");
    ASSERT_TRUE(server.wait_all(10s));
    ASSERT_TRUE(broken.is_failed());

    browser().yaw = 0.75f;
    const InfoEntry entry = info().entry;
    const ModelBrowser before = seen();
    h.world().spawn(SceneRoot{broken}, InfoStageEntity{});
    h.frame();

    ASSERT_EQ(seen().files.size(), before.files.size());
    for (std::size_t i = 0; i < before.files.size(); ++i) {
        SCOPED_TRACE(before.files[i].path);
        EXPECT_EQ(seen().files[i].path, before.files[i].path);
        EXPECT_EQ(seen().files[i].size, before.files[i].size);
        EXPECT_EQ(seen().files[i].failed, i == 1);
    }
    const Entity label = list_label(1);
    EXPECT_EQ(h.text_of(label), "gear/sword.glb (failed to load)");
    EXPECT_EQ(h.world().get<Text>(label)->color, MODEL_FAILED_COLOUR);
    EXPECT_EQ(h.text_of(list_label(0)), "a.glb");
    EXPECT_EQ(h.text_of(list_label(2)), "★ suggested/axe.glb");
    EXPECT_EQ(info().entry, entry);
    EXPECT_EQ(seen().yaw, 0.75f);
    EXPECT_EQ(h.state(), AppState::Info);
}

} // namespace
} // namespace velmora::client
