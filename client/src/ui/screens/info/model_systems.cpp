/*
 * Turns pointer, wheel and button input into changes of the ModelBrowser and shows those changes
 * in the page's texts. info_model_view handles drags and the wheel on the Models tab, and
 * info_model_buttons handles the clicks. info_model_labels rewrites texts only when the browser is
 * marked as changed, so the other systems avoid writing to it when nothing differs.
 * note_failed_models feeds load failures into the same list, from where they reach the labels.
 */
#include "ui/screens/info/model_systems.hpp"

#include "ui/screens/info/model_texts.hpp"
#include "ui/screens/info/model_view.hpp"

#include <velmora/app/log.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace velmora::client {

namespace {

const auto& browser_log() {
    static const auto logger = log::logger("client::ui::info");
    return logger;
}

std::optional<glm::vec2> cursor_point(const Window& window) {
    if (!window.cursor_position) {
        return std::nullopt;
    }
    return glm::vec2{window.cursor_position->first, window.cursor_position->second};
}

// One drag step: `drag` holds the last point while the button is held; the first frame of a drag
// moves from the place of the press that began it (or only records the point when it has none).
template <class Move>
void follow_drag(std::optional<glm::vec2>& drag, bool held, const std::optional<glm::vec2>& cursor,
                 const std::optional<glm::vec2>& pressed_at, Move move) {
    // Releasing the button forgets the point, so the next drag cannot start from where the last
    // one ended.
    if (!held) {
        drag.reset();
        return;
    }
    // A running drag goes on from its last point, a new one from its press. Pressed at (100, 50)
    // with the cursor now at (104, 50), the first frame already moves by (4, 0), and the next one
    // starts from (104, 50).
    const std::optional<glm::vec2> from = drag ? drag : pressed_at;
    if (cursor && from) {
        move(*cursor - *from);
    }
    // Stored even when there is no cursor. The drag then has no last point, and the first point
    // after the cursor returns is only recorded, which avoids a jump across the gap.
    drag = cursor;
}

// Where this frame's press of `button` on `view` was made, if it was.
std::optional<glm::vec2> press_on(const ui::PointerInput& pointer, Entity view, MouseButton button) {
    const std::optional<ui::PointerEdge>& edge = pointer.edge;
    // A press counts only when the view is among the nodes under the pointer at that moment, so a
    // press made elsewhere and then moved onto the view gives no starting point.
    if (!edge || !edge->pressed || edge->button != button || !edge->position ||
        std::find(edge->under.begin(), edge->under.end(), view) == edge->under.end()) {
        return std::nullopt;
    }
    return glm::vec2{edge->position->first, edge->position->second};
}

// Without a valid selection the path stays empty and the text is still copied, with "?" in place
// of the file. A missing clipboard or a refused text ends in a warning, and success is logged only
// after set_text reports ok.
void copy_line(ModelBrowser& browser, const InfoState& info, ModelCopyKind kind, Clipboard* clipboard) {
    std::optional<std::string> path;
    if (const auto index = selected_model(info, browser.files.size())) {
        path = browser.files[*index].path;
    }
    const std::string text = model_copy_text(browser, kind, path);
    if (!clipboard) {
        browser_log()->warn("{}", copy_failed_log("no clipboard"));
        return;
    }
    if (const base::Status done = clipboard->set_text(text); !done.ok()) {
        browser_log()->warn("{}", copy_failed_log(done.error()));
        return;
    }
    browser_log()->info("{}", copy_done_log(path));
}

} // namespace

void info_model_view(Res<InfoState> info, ResMut<ModelBrowser> browser, Res<ui::PointerInput> pointer,
                     Res<Window> window, MessageReader<MouseWheel> wheel,
                     Query<Entity, const Interaction&, const RightInteraction*,
                           const ui::RelativeCursorPosition&, With<ModelViewImage>>
                         views,
                     Query<Mut<ui::ScrollPosition>, const ui::RelativeCursorPosition&,
                           const ui::ComputedNode*, With<ModelListScroll>>
                         lists) {
    // Read every frame, so that a turn of the wheel on another tab is not applied later here.
    const auto turns = wheel.read();
    if (info->tab != InfoTab::Models) {
        return;
    }
    const std::optional<glm::vec2> cursor = cursor_point(*window);
    // The flags are gathered over all matching views, so they stay false when the page has none.
    // For the press points the first view that was hit wins.
    bool view_pressed = false;
    bool view_right_pressed = false;
    bool over_view = false;
    std::optional<glm::vec2> left_press, right_press;
    views.each([&](Entity e, const Interaction& interaction, const RightInteraction* right,
                   const ui::RelativeCursorPosition& at) {
        view_pressed = view_pressed || interaction == Interaction::Pressed;
        view_right_pressed = view_right_pressed || (right != nullptr && right->state == Interaction::Pressed);
        over_view = over_view || at.over;
        left_press = left_press ? left_press : press_on(*pointer, e, MouseButton::Left);
        right_press = right_press ? right_press : press_on(*pointer, e, MouseButton::Right);
    });
    bool over_list = false;
    lists.each([&](Mut<ui::ScrollPosition>, const ui::RelativeCursorPosition& at, const ui::ComputedNode*) {
        over_list = over_list || at.over;
    });

    // Only write the browser when something moves, so that its readers see real changes.
    ModelBrowser next = browser.get();
    // A drag needs the button down and either a press on the view or a point from an earlier
    // frame. The stored point keeps the drag alive after the view no longer reports the press.
    const bool left_held = pointer->held(MouseButton::Left) && (view_pressed || next.left_drag);
    follow_drag(next.left_drag, left_held, cursor, left_press, [&](glm::vec2 d) { orbit_by_drag(next, d); });
    const bool right_held = pointer->held(MouseButton::Right) && (view_right_pressed || next.right_drag);
    follow_drag(next.right_drag, right_held, cursor, right_press, [&](glm::vec2 d) { pan_by_drag(next, d); });

    for (const MouseWheel& turn : turns) {
        // An infinite or NaN turn is dropped before it can enter the zoom distance or the scroll
        // offset, where later sums would carry it on.
        if (!std::isfinite(turn.y)) {
            continue;
        }
        // The view comes first: a turn made over both the view and the list only zooms.
        if (over_view) {
            zoom_by_wheel(next, turn.y);
        } else if (over_list) {
            // The offset is read again for each turn, so several turns in one frame add up. A list
            // without a computed node is passed on with heights of 0.
            lists.each([&](Mut<ui::ScrollPosition> scroll, const ui::RelativeCursorPosition&,
                           const ui::ComputedNode* computed) {
                const float content = computed ? computed->content.height : 0.0f;
                const float view = computed ? computed->view.height : 0.0f;
                const float offset = scrolled_list_offset(scroll.get().offset_y, turn.y, content, view);
                if (offset != scroll.get().offset_y) {
                    scroll->offset_y = offset;
                }
            });
        }
    }
    const ModelBrowser& now = browser.get();
    // Only the fields compared here trigger the write. If drag or wheel handling starts to change
    // another field, that field must join this test, or its change is lost whenever the others
    // stay equal.
    if (next.left_drag != now.left_drag || next.right_drag != now.right_drag || next.yaw != now.yaw ||
        next.pan != now.pan || next.distance != now.distance) {
        *browser = std::move(next);
    }
}

void info_model_buttons(
    Query<const Interaction&, const ModelNudge*, const ModelCopy*, Has<ModelReset>, Has<ModelViewReset>,
          Has<ModelSpinToggle>, Has<ModelRescan>, Changed<Interaction>>
        buttons,
    ResMut<ModelBrowser> browser, ResMut<InfoState> info, Opt<ResMut<Clipboard>> clipboard) {
    buttons.each([&](const Interaction& interaction, const ModelNudge* nudge, const ModelCopy* copy,
                     bool reset, bool view_reset, bool spin, bool rescan) {
        // The query also yields buttons whose state changed to something other than pressed, such
        // as on release; those are left out, so holding a button does not repeat its action.
        if (interaction != Interaction::Pressed) {
            return;
        }
        if (nudge) {
            apply_nudge(*browser, nudge->target, nudge->step);
        }
        // Puts back the camera values only. The model's offset, rotation and scale belong to the
        // other reset below, and neither of the two touches spin.
        if (view_reset) {
            browser->yaw = 0.0f;
            browser->distance = MODEL_VIEW_DISTANCE;
            browser->pan = glm::vec2{0.0f};
        }
        // The scan replaces the list, so an old model index may name another file or none; the
        // selection is dropped for that reason. On other tabs the entry is no file index and is
        // kept. Clearing built makes the page rebuild its rows. The new entries also start without
        // their failed marks.
        if (rescan) {
            scan_model_dir(*browser);
            if (info.get().tab == InfoTab::Models) {
                info->entry = InfoEntry{};
            }
            info->built.reset();
        }
        if (reset) {
            browser->offset = glm::vec3{0.0f};
            browser->rotation = glm::vec3{0.0f};
            browser->scale = 1.0f;
        }
        if (spin) {
            browser->spin = !browser.get().spin;
        }
        if (copy) {
            copy_line(*browser, info.get(), copy->kind, clipboard ? &**clipboard : nullptr);
        }
    });
}

void info_model_labels(Res<ModelBrowser> browser, Query<Mut<Text>, const ModelValueLabel&> values,
                       Query<Mut<Text>, With<ModelReadout>> readouts,
                       Query<Mut<Text>, With<ModelSpinLabel>> spin_labels,
                       Query<Mut<Text>, const ModelListLabel&> list_labels) {
    if (!browser.is_changed()) {
        return;
    }
    // Compares before writing, so a text that already reads as wanted is not touched.
    const auto write = [](Mut<Text>& text, std::string wanted) {
        if (text.get().text != wanted) {
            text->text = std::move(wanted);
        }
    };
    values.each([&](Mut<Text> text, const ModelValueLabel& label) {
        write(text, nudge_value_text(*browser, label.target));
    });
    readouts.each([&](Mut<Text> text) { write(text, model_readout_text(*browser)); });
    spin_labels.each([&](Mut<Text> text) { write(text, std::string(spin_label(browser->spin))); });
    list_labels.each([&](Mut<Text> text, const ModelListLabel& label) {
        // A label made before a rescan can hold an index past the end of the new, shorter list; it
        // is left as it is.
        if (label.index < browser->files.size()) {
            write(text, model_list_label(browser->files[label.index]));
            if (browser->files[label.index].failed && !(text.get().color == MODEL_FAILED_COLOUR)) {
                text->color = MODEL_FAILED_COLOUR;
            }
        }
    });
}

void note_failed_models(Query<const SceneRoot&, With<InfoStageEntity>> stage_models,
                        ResMut<ModelBrowser> browser) {
    stage_models.each([&](const SceneRoot& root) {
        // A null handle names no scene, so there is no file to mark.
        if (!root.scene.is_failed() || root.scene.is_null()) {
            return;
        }
        const auto& files = browser.get().files;
        for (std::size_t i = 0; i < files.size(); ++i) {
            // The scene path is compared with each file's, not the selected index, so the right
            // file is marked even if the selection has moved on. The test for failed comes first
            // and keeps the browser from being written again every frame while the failed scene
            // stays on the stage.
            if (!files[i].failed && root.scene.path() == model_scene_path(files[i])) {
                browser->files[i].failed = true;
            }
        }
    });
}

} // namespace velmora::client
