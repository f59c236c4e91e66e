/*
 * Carries out the Admin window's button presses and keeps its grip texts up to date. The button
 * system changes the weapon, shield or dagger grip resource and writes no value text itself; the
 * label system notices the changed resource and rewrites the texts from it. Opening the window,
 * choosing a tab and granting coins go through the HUD flags, the admin state and the network
 * client instead.
 */
#include "ui/hud/admin/admin_buttons.hpp"

#include "ui/hud/admin/admin_grips.hpp"
#include "ui/hud/grips/grip_texts.hpp"
#include "ui/hud/grips/grip_widgets.hpp"

#include <velmora/app/log.hpp>

namespace velmora::client {
namespace {

// The logger is created on the first call and shared by all later ones.
const auto& admin_log() {
    static const auto logger = log::logger("client::ui::hud::admin");
    return logger;
}

// The grip to change; only the named resource is marked changed.
Grip& edit_grip(FallbackGrip which, ResMut<WeaponGrip>& weapon, ResMut<ShieldGrip>& shield,
                ResMut<DaggerGrip>& dagger) {
    switch (which) {
    case FallbackGrip::Shield:
        return shield->grip;
    case FallbackGrip::Dagger:
        return dagger->grip;
    // Weapon leaves the switch for the return below, which also gives any unexpected value a valid
    // grip to refer to.
    case FallbackGrip::Weapon:
        break;
    }
    return weapon->grip;
}

} // namespace

// Each query passes only buttons whose interaction state has just changed, and each handler then
// accepts only `Pressed`. One press therefore acts once, and neither hovering nor letting go does
// anything.
void admin_button_system(Query<const Interaction&, With<AdminOpenButton>, Changed<Interaction>> open_buttons,
                         Query<const Interaction&, const AdminTabButton&, Changed<Interaction>> tab_buttons,
                         Query<const Interaction&, const GripNudge&, Changed<Interaction>> nudges,
                         Query<const Interaction&, const GripReset&, Changed<Interaction>> resets,
                         Query<const Interaction&, const GripCopy&, Changed<Interaction>> copies,
                         Query<const Interaction&, const CheatCoins&, Changed<Interaction>> coins,
                         Query<Mut<Text>, const CopyStatusLine&> status_lines, Res<Session> session,
                         ResMut<HudFlags> flags, ResMut<AdminState> state, ResMut<WeaponGrip> weapon,
                         ResMut<ShieldGrip> shield, ResMut<DaggerGrip> dagger,
                         Opt<ResMut<Clipboard>> clipboard, ResMut<NetClient> net) {
    // The button may still be pressed in the one frame before it is hidden from a non-admin.
    if (!session->is_admin) {
        return;
    }
    open_buttons.each([&](const Interaction& interaction) {
        if (interaction == Interaction::Pressed) {
            // The current value is read through the read-only view; the write on the left is what
            // marks the flags as changed.
            flags->admin_open = !flags.get().admin_open;
        }
    });
    tab_buttons.each([&](const Interaction& interaction, const AdminTabButton& button) {
        if (interaction == Interaction::Pressed) {
            state->tab = button.index;
        }
    });
    nudges.each([&](const Interaction& interaction, const GripNudge& nudge) {
        if (interaction == Interaction::Pressed) {
            nudge_grip(edit_grip(nudge.grip, weapon, shield, dagger), nudge.field, nudge.delta);
        }
    });
    resets.each([&](const Interaction& interaction, const GripReset& reset) {
        if (interaction == Interaction::Pressed) {
            // Assigning through the returned reference replaces the whole grip, so every field
            // goes back to its default at once.
            edit_grip(reset.grip, weapon, shield, dagger) = default_fallback_grip(reset.grip);
        }
    });
    copies.each([&](const Interaction& interaction, const GripCopy& copy) {
        if (interaction != Interaction::Pressed) {
            return;
        }
        // Copying only reads, so it uses the read-only views. Going through `edit_grip` would mark
        // the resource changed and make the label system rewrite its texts for nothing.
        const Grip& grip = fallback_grip(copy.grip, weapon.get(), shield.get(), dagger.get());
        // The clipboard resource is optional; without it a null pointer is passed on, and the
        // outcome is handled through the returned status.
        const base::Status copied =
            copy_to_clipboard(clipboard ? &**clipboard : nullptr, fields_copy_text(grip));
        if (copied.ok()) {
            admin_log()->info("grip values copied to clipboard");
        } else {
            admin_log()->warn("{}", copy_failed_text(copied.error()));
        }
        // Runs after success and failure alike, so the player sees a result for every copy.
        show_copy_status(status_lines, WindowKind::Admin, copy_status_text(copied));
    });
    coins.each([&](const Interaction& interaction, const CheatCoins& coin) {
        if (interaction == Interaction::Pressed) {
            (void)send_message(*net, proto::ClientMessage::AdminGrantCoins{coin.amount});
        }
    });
}

// Both queries write `Text`. `Without<GripValueLabel>` keeps them apart, so that no entity can be
// borrowed for writing by both.
void grip_labels_system(Res<WeaponGrip> weapon, Res<ShieldGrip> shield, Res<DaggerGrip> dagger,
                        Query<Mut<Text>, const GripValueLabel&> values,
                        Query<Mut<Text>, const GripReadout&, Without<GripValueLabel>> readouts) {
    // A change to one grip refreshes the labels of all three, and the comparison in
    // `set_text_if_neq` leaves equal texts alone. Labels spawned while no grip changes are not
    // filled in here.
    if (!weapon.is_changed() && !shield.is_changed() && !dagger.is_changed()) {
        return;
    }
    values.each([&](Mut<Text> text, const GripValueLabel& label) {
        const Grip& grip = fallback_grip(label.grip, *weapon, *shield, *dagger);
        set_text_if_neq(text, grip_value_text(grip_value(grip, label.field)));
    });
    readouts.each([&](Mut<Text> text, const GripReadout& readout) {
        set_text_if_neq(text, grip_summary_text(fallback_grip(readout.grip, *weapon, *shield, *dagger)));
    });
}

} // namespace velmora::client
