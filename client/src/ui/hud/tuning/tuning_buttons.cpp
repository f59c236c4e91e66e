/*
 * Applies the Tune window's button presses to the grip tables and keeps the shown numbers in step
 * with them. The button system edits the tables, the selected tab and the window flag, but leaves
 * the value texts alone. The two label systems notice a changed table and recompute the texts
 * through the same lookups that nudges and copies use, so a label shows the grip in effect.
 * Buttons carry the item name with its slot or hand where needed, so the handlers never read the
 * equipment.
 */
#include "ui/hud/tuning/tuning_buttons.hpp"

#include "ui/hud/grips/grip_texts.hpp"
#include "ui/hud/grips/grip_widgets.hpp"
#include "ui/hud/tuning/tune_tabs.hpp"

#include <velmora/app/log.hpp>

#include <string>

namespace velmora::client {
namespace {

const auto& tuning_log() {
    // Created on the first call, so no logger is requested during static initialization.
    static const auto logger = log::logger("client::ui::hud::tuning");
    return logger;
}

// Logs the outcome of a copy and shows it in the window's status line.
void report_copy(const base::Status& copied, const std::string& done_log,
                 Query<Mut<Text>, const CopyStatusLine&>& status_lines) {
    if (copied.ok()) {
        tuning_log()->info("{}", done_log);
    } else {
        tuning_log()->warn("{}", copy_failed_text(copied.error()));
    }
    // Reached on both outcomes, so the status line reports a success as well as a failure.
    show_copy_status(status_lines, WindowKind::Tune, copy_status_text(copied));
}

} // namespace

// The Changed filter and the Pressed test together make a press act once: a button that stays down
// does not change again, so holding it does not repeat a nudge.
void tuning_button_system(
    Query<const Interaction&, With<TuningOpenButton>, Changed<Interaction>> open_buttons,
    Query<const Interaction&, const TuneTabButton&, Changed<Interaction>> tab_buttons,
    Query<const Interaction&, const WornNudge&, Changed<Interaction>> worn_nudges,
    Query<const Interaction&, const WornReset&, Changed<Interaction>> worn_resets,
    Query<const Interaction&, const WornCopy&, Changed<Interaction>> worn_copies,
    Query<const Interaction&, const HeldNudge&, Changed<Interaction>> held_nudges,
    Query<const Interaction&, const HeldReset&, Changed<Interaction>> held_resets,
    Query<const Interaction&, const HeldCopy&, Changed<Interaction>> held_copies,
    Query<Mut<Text>, const CopyStatusLine&> status_lines, ResMut<HudFlags> flags, ResMut<TuneState> state,
    ResMut<WornGrips> worn, ResMut<HeldGrips> held, Res<WeaponGrip> weapon, Res<ShieldGrip> shield,
    Res<DaggerGrip> dagger, Opt<ResMut<Clipboard>> clipboard) {
    // Holds references into the three resources, not copies, so it must not outlive this call.
    const FallbackGrips fallbacks{weapon->grip, shield->grip, dagger->grip};
    // Null when the app has no clipboard resource; the copy handlers pass it on and report the
    // status they get back.
    Clipboard* board = clipboard ? &**clipboard : nullptr;
    const auto pressed = [](const Interaction& interaction) { return interaction == Interaction::Pressed; };

    open_buttons.each([&](const Interaction& interaction) {
        if (pressed(interaction)) {
            // Just the flag flips here; tuning_window_system spawns or despawns the window to
            // match.
            flags->tune_open = !flags.get().tune_open;
        }
    });
    tab_buttons.each([&](const Interaction& interaction, const TuneTabButton& button) {
        if (pressed(interaction)) {
            // Stored unchecked: tuning_window_system fits it to the current equipment and rebuilds
            // the page.
            state->tab = button.tab;
        }
    });
    worn_nudges.each([&](const Interaction& interaction, const WornNudge& nudge) {
        if (!pressed(interaction)) {
            return;
        }
        // A piece never nudged starts from the grip in effect for it.
        const Grip in_effect = worn_grip_lookup(worn.get(), nudge.item, nudge.slot);
        // try_emplace leaves an existing entry alone, so the seed counts for the first nudge and
        // later ones add to the stored grip.
        const auto entry = worn->grips.try_emplace(nudge.item, in_effect).first;
        nudge_grip(entry->second, nudge.field, nudge.delta);
    });
    worn_resets.each([&](const Interaction& interaction, const WornReset& reset) {
        if (!pressed(interaction)) {
            return;
        }
        // Built anew for the press, because the live table holds the player's edits.
        const WornGrips defaults = default_worn_grips();
        if (const auto it = defaults.grips.find(reset.item); it != defaults.grips.end()) {
            worn->grips.insert_or_assign(reset.item, it->second);
        } else {
            // With the entry gone, worn_grip_lookup falls back to the slot's default; storing an
            // identity grip here would hide that default.
            worn->grips.erase(reset.item);
        }
    });
    worn_copies.each([&](const Interaction& interaction, const WornCopy& copy) {
        if (!pressed(interaction)) {
            return;
        }
        // The lookup adds no entry, so copying a piece without one gives its slot's default and
        // leaves the table as it was.
        const Grip grip = worn_grip_lookup(worn.get(), copy.item, copy.slot);
        report_copy(copy_to_clipboard(board, worn_copy_text(copy.item, grip)),
                    "worn grip for " + copy.item + " copied to clipboard", status_lines);
    });
    held_nudges.each([&](const Interaction& interaction, const HeldNudge& nudge) {
        if (!pressed(interaction)) {
            return;
        }
        const Grip in_effect = held_grip_in_effect(held.get(), nudge.item, nudge.hand, fallbacks);
        // The first nudge copies the grip in effect under the item's own key; the fallbacks stay.
        const auto entry = held->grips.try_emplace(held_grip_key(nudge.item, nudge.hand), in_effect).first;
        nudge_grip(entry->second, nudge.field, nudge.delta);
    });
    held_resets.each([&](const Interaction& interaction, const HeldReset& reset) {
        if (!pressed(interaction)) {
            return;
        }
        // An item named "sword" in the main hand gives "sword@hand_r". The built-in and the live
        // table use the same form, so one key serves both.
        const std::string key = held_grip_key(reset.item, reset.hand);
        const HeldGrips defaults = default_held_grips();
        if (const auto it = defaults.grips.find(key); it != defaults.grips.end()) {
            held->grips.insert_or_assign(key, it->second);
        } else {
            // Removes the entry for this bone alone; the same item's entry for the other hand
            // stays.
            held->grips.erase(key);
        }
    });
    held_copies.each([&](const Interaction& interaction, const HeldCopy& copy) {
        if (!pressed(interaction)) {
            return;
        }
        const Grip grip = held_grip_in_effect(held.get(), copy.item, copy.hand, fallbacks);
        const std::string text = held_copy_text(copy.item, held_grip_key(copy.item, copy.hand), grip);
        report_copy(copy_to_clipboard(board, text), "held grip for " + copy.item + " copied to clipboard",
                    status_lines);
    });
}

// `Without<HeldValueLabel>` keeps the two text queries apart, so no node is written by both.
void held_labels_system(Res<HeldGrips> held, Res<WeaponGrip> weapon, Res<ShieldGrip> shield,
                        Res<DaggerGrip> dagger, Query<Mut<Text>, const HeldValueLabel&> values,
                        Query<Mut<Text>, const HeldReadout&, Without<HeldValueLabel>> readouts) {
    // The fallback grips count too, because an item without an entry of its own may show their
    // values. Newly spawned labels do not depend on this pass, as the window fills them when it
    // builds the page.
    if (!held.is_changed() && !weapon.is_changed() && !shield.is_changed() && !dagger.is_changed()) {
        return;
    }
    const FallbackGrips fallbacks{weapon->grip, shield->grip, dagger->grip};
    values.each([&](Mut<Text> text, const HeldValueLabel& label) {
        const Grip grip = held_grip_in_effect(*held, label.item, label.hand, fallbacks);
        set_text_if_neq(text, grip_value_text(grip_value(grip, label.field)));
    });
    readouts.each([&](Mut<Text> text, const HeldReadout& readout) {
        set_text_if_neq(text,
                        grip_summary_text(held_grip_in_effect(*held, readout.item, readout.hand, fallbacks)));
    });
}

void worn_labels_system(Res<WornGrips> worn, Query<Mut<Text>, const WornValueLabel&> values) {
    if (!worn.is_changed()) {
        return;
    }
    values.each([&](Mut<Text> text, const WornValueLabel& label) {
        // The label carries its slot because an item without an entry shows that slot's default.
        const Grip grip = worn_grip_lookup(*worn, label.item, label.slot);
        set_text_if_neq(text, grip_value_text(grip_value(grip, label.field)));
    });
}

} // namespace velmora::client
