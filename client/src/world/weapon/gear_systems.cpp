/*
 * Sets up the resources and schedule entries that gear attachment needs. The grips and the load
 * record go in before the systems that take them as parameters are added.
 */
#include "world/weapon/gear_systems.hpp"

#include "state/frame_sets.hpp"
#include "state/state.hpp"
#include "world/weapon/grip.hpp"
#include "world/weapon/grip_tables.hpp"
#include "world/weapon/weapon_attach.hpp"
#include "world/weapon/worn_prune.hpp"

namespace velmora::client {
namespace {

template <class T>
void insert_default(App& app, T value) {
    // A value that is already there wins, so an app can insert its own grips before calling
    // `add_gear_systems`.
    if (!app.world().has_resource<T>()) {
        app.insert_resource(std::move(value));
    }
}

} // namespace

void add_gear_systems(App& app) {
    configure_frame_sets(app);
    insert_default(app, WeaponGrip{});
    insert_default(app, ShieldGrip{});
    insert_default(app, DaggerGrip{});
    insert_default(app, default_held_grips());
    insert_default(app, default_worn_grips());
    insert_default(app, GearLoadReports{});
    // The pair is added once per state; `AppState` has one value at a time, so only one of the two
    // registrations passes its condition.
    app.add_systems(Update, VELMORA_SYSTEM(worn_prune_system), VELMORA_SYSTEM(weapon_attach_system),
                    in_state(AppState::Game), in_set(FrameSet::World));
    // The characters screen's preview model wears its gear too.
    app.add_systems(Update, VELMORA_SYSTEM(worn_prune_system), VELMORA_SYSTEM(weapon_attach_system),
                    in_state(AppState::Characters), in_set(FrameSet::World));
}

} // namespace velmora::client
