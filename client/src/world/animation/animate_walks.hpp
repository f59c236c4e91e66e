#pragma once

#include "world/animation/anim_components.hpp"
#include "world/mirror_components.hpp"
#include "world/two_handed.hpp"

#include <velmora/app/app.hpp>
#include <velmora/asset/assets.hpp>
#include <velmora/scene/animation.hpp>

namespace velmora::client {

using AnimatedModels =
    Query<Entity, Mut<AnimCtl>, const AnimClips&, const Moving&, const Seated*, Has<TwoHanded>>;

// The first entity below `root` (depth first, last child first) that carries an animation player;
// none while the model's scene has not spawned.
[[nodiscard]] std::optional<Entity> find_animation_player(Entity root, const Query<const Children&>& children,
                                                          const Query<Mut<AnimationPlayer>>& players);

// Drives every animated model's player: once the model's scene has spawned it gives the player a
// graph of the model's clips, then each frame plays the clip that the model's state calls for.
void animate_walks(Commands commands, ResMut<Assets<AnimationGraph>> graphs, Res<Time> time,
                   AnimatedModels models, Query<const Children&> children,
                   Query<Mut<AnimationPlayer>> players);

} // namespace velmora::client
