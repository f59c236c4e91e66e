/*
 * Runs the info screen. The setup spawns a fixed frame of tabs, filter row, an empty content node
 * and Back; the update fills the content node and keeps it current. In each run clicks change
 * InfoState or the model browser first, then the selection is made valid, the preview is turned
 * and posed, and the page is rebuilt only if its key differs from the last one built. The preview
 * model is replaced along with the page, while its rotation changes every frame without a rebuild.
 */
#include "ui/screens/info/info_screen.hpp"

#include "ui/screens/info/info_page.hpp"
#include "ui/screens/info/info_rules.hpp"
#include "ui/screens/info/info_stage.hpp"
#include "ui/screens/info/model_view.hpp"
#include "world/stage/preview_stage.hpp"

#include <algorithm>

namespace velmora::client {

const char* info_tab_label(InfoTab tab) {
    switch (tab) {
    case InfoTab::Mobs:
        return "Mobs";
    case InfoTab::Classes:
        return "Classes";
    case InfoTab::Buildings:
        return "Buildings";
    case InfoTab::Models:
        return "Models";
    }
    return "";
}

void setup_info(Commands commands, ResMut<ModelBrowser> browser) {
    // Scanned before the first update, which uses the file count to validate and pick the model
    // selection.
    scan_model_dir(*browser);

    const Entity root = spawn_menu_root(commands);
    spawn_menu_title(commands, root, "Game Info");
    const Entity tabs = commands.entity(root).spawn_child(Node{.column_gap = px(8)}).id();
    for (const InfoTab tab : INFO_TABS) {
        // All tabs start in the resting colour; the first update highlights the open one.
        EntityCommands button =
            commands.entity(tabs).spawn_child(Node{.justify_content = Justify::Center,
                                                   .align_items = Align::Center,
                                                   .padding = Edges::axes(px(16), px(7))},
                                              BorderRadius::all(6), BackgroundColor{colours::button_rest},
                                              Interaction::None, InfoTabButton{tab});
        button.spawn_child(Node{}, Text{info_tab_label(tab), 16, colours::text});
    }
    // Spawned whichever tab is open; the update shows it only on the Models tab.
    spawn_model_filter_row(commands, root);
    commands.entity(root).spawn_child(Node{}, InfoContent{});
    spawn_action_button(commands, root, "Back", MenuAction::Back);
}

namespace {

void show_tab_colours(Query<const InfoTabButton&, Mut<BackgroundColor>>& buttons, InfoTab open) {
    buttons.each([&](const InfoTabButton& button, Mut<BackgroundColor> background) {
        set_color_if_neq(background, button.tab == open ? colours::selected : colours::button_rest);
    });
}

void show_filter_row(Query<Mut<Node>, With<ModelFilterRow>>& rows, bool shown) {
    const Display display = shown ? Display::Flex : Display::None;
    rows.each([&](Mut<Node> node) {
        // Compared first, so the node is written only when the visibility really changes.
        if (node.get().display != display) {
            node->display = display;
        }
    });
}

// The model turns on the figure tabs; on the Models tab the view's values place model and camera.
void pose_stage(Query<Mut<Transform>, With<InfoStageEntity>>& transforms, const InfoStage& stage,
                const InfoState& info, const ModelBrowser& browser) {
    const bool models = info.tab == InfoTab::Models;
    if (stage.model) {
        // The stage may name an entity that the query doesn't find; the pose is then skipped for
        // this run.
        if (auto model = transforms.get(*stage.model)) {
            Mut<Transform>& at = std::get<0>(*model);
            if (models) {
                *at = model_display_transform(browser);
            } else {
                // Only the rotation is set, so the model keeps the position and scale it has. On
                // the Models tab the whole transform is replaced.
                at->rotation = turntable_rotation(info.turn);
            }
        }
    }
    // The camera is moved only for the Models tab; on the others it stays where it is.
    if (models && stage.camera) {
        if (auto camera = transforms.get(*stage.camera)) {
            *std::get<0>(*camera) = orbit_camera_transform(browser);
        }
    }
}

} // namespace

void update_info(MenuButtonPresses back_buttons,
                 Query<const Interaction&, const InfoTabButton&, Changed<Interaction>> tab_clicks,
                 Query<const Interaction&, const InfoEntryButton&, Changed<Interaction>> entry_clicks,
                 Query<const Interaction&, const InfoRotateButton&, Changed<Interaction>> rotate_clicks,
                 Query<const InfoTabButton&, Mut<BackgroundColor>> tab_colours,
                 Query<Mut<Node>, With<ModelFilterRow>> filter_rows,
                 Query<const TextField&, With<ModelFilter>> filters,
                 Query<Entity, With<InfoContent>> contents,
                 Query<Mut<Transform>, With<InfoStageEntity>> stage_transforms, ResMut<InfoState> info,
                 ResMut<InfoStage> stage, InfoEnv env, Opt<Res<WorldAssets>> assets, Res<Time> time,
                 ResMut<NextState<AppState>> next, Commands commands) {
    ResMut<ModelBrowser>& browser = env.browser;
    Opt<ResMut<AssetServer>>& asset_server = env.asset_server;
    const std::vector<MenuAction> pressed = pressed_menu_actions(back_buttons);
    // Back wins over everything else: the run ends here, so other clicks in the same frame have no
    // effect.
    if (std::find(pressed.begin(), pressed.end(), MenuAction::Back) != pressed.end()) {
        next->set(AppState::Intro);
        return;
    }
    // The Changed filter together with the Pressed check makes a held button act once per press;
    // the entry and rotate clicks below work the same way.
    tab_clicks.each([&](const Interaction& interaction, const InfoTabButton& button) {
        if (interaction == Interaction::Pressed) {
            click_tab(*info, button.tab);
        }
    });
    entry_clicks.each([&](const Interaction& interaction, const InfoEntryButton& button) {
        if (interaction == Interaction::Pressed) {
            info->entry = button.entry;
        }
    });
    rotate_clicks.each([&](const Interaction& interaction, const InfoRotateButton& button) {
        if (interaction != Interaction::Pressed) {
            return;
        }
        // The two views keep separate angles, so turning a model file leaves the turntable of the
        // other tabs alone.
        if (info.get().tab == InfoTab::Models) {
            browser->yaw += button.step;
        } else {
            info->turn += button.step;
        }
    });

    show_tab_colours(tab_colours, info.get().tab);
    show_filter_row(filter_rows, info.get().tab == InfoTab::Models);
    const std::size_t file_count = browser.get().files.size();
    // The order matters: with model 5 selected and 3 files left, the first call clears the
    // selection and the second picks file 0. The other way round, nothing would be selected for
    // this run.
    drop_missing_model(*info, file_count);
    pick_default_entry(*info, file_count);

    // Rate times elapsed seconds, so the speed of the turn doesn't depend on the frame rate.
    const float turned = PREVIEW_SPIN_RATE * static_cast<float>(time.get().delta_seconds);
    if (info.get().tab != InfoTab::Models) {
        info->turn += turned;
    } else if (browser.get().spin) {
        // Only the Models tab can stop turning, through the browser's spin flag.
        browser->yaw += turned;
    }
    pose_stage(stage_transforms, stage.get(), info.get(), browser.get());

    // Taken after clicks and defaults have settled the selection. The image flag is part of it so
    // that a page built before the stage image exists is built again once it does. The angles are
    // left out, or the turning preview would rebuild the page every frame.
    const InfoPageKey key =
        info_page_key(info.get(), stage.get().image.has_value(), first_field_text(filters));
    if (!take_page_rebuild(*info, key)) {
        return;
    }
    for (const Entity content : contents) {
        // The old page goes first, because build_info_page adds children and expects a content
        // node without a page.
        commands.entity(content).despawn_descendants();
        build_info_page(commands, content, info.get(), stage.get(), browser.get(), key.filter_lower);
    }
    // Reached only in a run that rebuilt the page. The asset server is optional and is passed as
    // null when absent.
    if (assets) {
        show_stage_model(commands, *stage, &**assets, asset_server ? &**asset_server : nullptr, browser.get(),
                         info.get().entry);
    }
}

} // namespace velmora::client
