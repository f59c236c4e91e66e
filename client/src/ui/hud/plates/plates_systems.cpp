/*
 * Brings the player plate, the target plate and the frame counter in line with the current state
 * on every frame of play. The systems keep no copy of what they last wrote: they work out the
 * wanted text, width or visibility anew, and the small setters compare it with the node before
 * writing. A node that was rebuilt is thus filled on the next run without any signal. The marker
 * components in the queries decide which node gets which value.
 */
#include "ui/hud/plates/plates_systems.hpp"

#include "state/frame_sets.hpp"
#include "ui/hud/hud_maths.hpp"
#include "ui/hud/plates/plate_texts.hpp"
#include "ui/hud/plates/world_labels.hpp"

#include <chrono>

namespace velmora::client {

namespace {

// The comparison reads through `get()` and the write goes through `->`, so a node that already
// shows the text is not written to. The two setters below follow the same pattern.
void set_text(Mut<Text>& node, const std::string& text) {
    if (node.get().text != text) {
        node->text = text;
    }
}

// Writes `text` into the first node of `texts` when it differs from what the node shows.
template <class Q>
void set_first_text(const Q& texts, const std::string& text) {
    for (Mut<Text> node : texts) {
        set_text(node, text);
        return;
    }
}

// `Display::None` takes the node out of the layout instead of merely making it invisible.
void set_display(Mut<Node>& node, bool shown) {
    const Display display = shown ? Display::Flex : Display::None;
    if (node.get().display != display) {
        node->display = display;
    }
}

void set_width(Mut<Node>& node, float percent_wide) {
    const Val width = percent(percent_wide);
    if (node.get().width != width) {
        node->width = width;
    }
}

// Wall-clock time, because the buff's end is given as a point in time and not as a duration. A
// clock set before 1970 reads as 0.
double unix_now() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const double seconds = std::chrono::duration<double>(since_epoch).count();
    return seconds > 0.0 ? seconds : 0.0;
}

} // namespace

void update_player_plate(Res<WorldState> world, Res<Session> session,
                         Query<Mut<Text>, With<PlayerPlateText>> names,
                         Query<Mut<Text>, With<PlayerBuffText>> buff_texts,
                         Query<Mut<Node>, With<PlayerHpBar>> hp_bars,
                         Query<Mut<Node>, With<PlayerXpBar>> xp_bars,
                         Query<Mut<Node>, With<BuffIconBread>> bread_icons,
                         Query<Mut<Node>, With<BuffIconCampfire>> campfire_icons) {
    // Before the first snapshot, and below when the own character is not in it, the plate keeps
    // what it last showed.
    if (!world->received) {
        return;
    }
    const auto& characters = world->snapshot.characters;
    const auto own = characters.find(character_key(*session));
    if (own == characters.end()) {
        return;
    }
    const proto::CharacterSnapshot& me = own->second;
    set_first_text(names, name_with_level(me.name, me.level));
    // Computed once, so that the countdown text and the bread icon agree on whether the buff is
    // still running.
    const double remaining = buff_remaining(me.food_buff_until, unix_now());
    set_first_text(buff_texts, buff_countdown(remaining));

    const float hp = bar_percent(me.hp, me.max_hp);
    const float xp = experience_percent(me.level, me.xp);
    hp_bars.each([&](Mut<Node> node) { set_width(node, hp); });
    xp_bars.each([&](Mut<Node> node) { set_width(node, xp); });
    bread_icons.each([&](Mut<Node> node) { set_display(node, remaining > 0.0); });
    // The campfire buff is a plain flag in the snapshot, so its icon has no countdown.
    campfire_icons.each([&](Mut<Node> node) { set_display(node, me.campfire_buff); });
}

void update_target_plate(Res<WorldState> world, Res<CurrentTarget> target,
                         Query<Mut<Node>, With<TargetPlate>> plates,
                         Query<Mut<Text>, With<TargetPlateText>> names,
                         Query<Mut<Node>, With<TargetHpBarBg>> bar_tracks,
                         Query<Mut<Node>, With<TargetHpBar>> bars) {
    auto plate = plates.begin();
    if (plate == plates.end()) {
        return;
    }
    // A named copy is needed because `set_display` takes its node by non-const reference.
    Mut<Node> plate_node = *plate;
    const std::optional<TargetPlateView> view =
        resolve_target_plate(world->snapshot, target->kind, target->id);
    set_display(plate_node, view.has_value());
    if (!view) {
        // The name and bar keep their old values under the hidden plate; they are overwritten in
        // the same run that shows it again.
        return;
    }
    set_first_text(names, view->name);
    for (Mut<Node> track : bar_tracks) {
        // Hiding the track is separate from the bar's width, which is set below even for targets
        // without a bar.
        set_display(track, view->shows_bar);
        break;
    }
    for (Mut<Node> bar : bars) {
        set_width(bar, bar_percent(view->current, view->maximum));
        break;
    }
}

// `average` is local to this system and lasts from one run to the next, which the two-second
// windows depend on.
void fps_overlay(Res<ButtonInput<KeyCode>> keys, Res<Time> time, ResMut<FpsMode> mode,
                 Query<Mut<Text>, With<FpsText>> texts, Local<FpsAverage> average) {
    // Handled before the search for the node, so F1 changes the mode even while no counter node
    // exists.
    if (keys->just_pressed(KeyCode::F1)) {
        *mode = next_fps_mode(mode.get());
    }
    auto text = texts.begin();
    if (text == texts.end()) {
        return;
    }
    // Frames are counted in mode 0 as well, so the figures are already there when the counter is
    // switched on.
    average->add_frame(static_cast<float>(time->delta_seconds));
    // Compared with what the node shows, not with what was last written: a counter node built anew
    // (after a trip to the settings) gets the text even when it has not changed since.
    Mut<Text> node = *text;
    set_text(node, fps_text(mode.get(), average->rate(), average->frame_ms()));
}

void add_plates_systems(App& app) {
    // With all four systems gated on the Game state, the frame average also stands still outside
    // play.
    app.add_systems(Update, VELMORA_SYSTEM(update_player_plate), VELMORA_SYSTEM(update_target_plate),
                    VELMORA_SYSTEM(fps_overlay), VELMORA_SYSTEM(update_world_labels),
                    in_state(AppState::Game), in_set(FrameSet::Hud));
}

} // namespace velmora::client
