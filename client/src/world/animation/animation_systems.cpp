#include "world/animation/animation_systems.hpp"

#include "state/frame_sets.hpp"
#include "state/state.hpp"
#include "world/animation/animate_walks.hpp"
#include "world/animation/attack_anims.hpp"

#include <velmora/asset/assets.hpp>
#include <velmora/scene/animation.hpp>

namespace velmora::client {

void add_animation_systems(App& app) {
    configure_frame_sets(app);
    // Both are made elsewhere too (the scene plugin, the network); repeating is harmless.
    app.init_resource<Assets<AnimationGraph>>().add_message<FxEvent>();
    app.add_systems(Update, VELMORA_SYSTEM(trigger_attack_anims), VELMORA_SYSTEM(animate_walks),
                    in_state(AppState::Game), in_set(FrameSet::World));
    // The character screen's preview; the gear systems join this group.
    app.add_systems(Update, VELMORA_SYSTEM(animate_walks), in_state(AppState::Characters),
                    in_set(FrameSet::World));
}

} // namespace velmora::client
