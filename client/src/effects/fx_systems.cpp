/*
 * Turns effect requests into entities and ages them until they are removed. spawn_fx reads the
 * waiting events, makes room by despawning the oldest live effects, and spawns the newest
 * requests. update_fx then works out pose, place and fade afresh from the seconds left, so no
 * drift builds up between frames. The `order` stored in each component links one call of spawn_fx
 * to the next: it is how a later call finds the oldest.
 */
#include "effects/fx_systems.hpp"

#include "effects/fx_cap.hpp"
#include "effects/fx_looks.hpp"
#include "effects/fx_motion.hpp"
#include "world/game_entity.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace velmora::client {
namespace {

// Each swing has a material of its own, since each fades on its own.
StandardMaterial swing_material() {
    StandardMaterial m;
    m.base_color = swing_color(SWING_ALPHA);
    // The fade works through the alpha of the base colour, which update_fx rewrites each frame, so
    // the material has to blend.
    m.alpha_mode = AlphaMode::Blend;
    m.unlit = true;
    // The arc's triangles face down, towards the ground; the camera looks from above.
    m.cull = CullMode::None;
    return m;
}

// Works for any component with an `order` field, so swings and numbers share one cap routine.
template <class Component>
std::vector<LiveEffect> live_effects(const Query<Entity, const Component&>& effects) {
    std::vector<LiveEffect> live;
    live.reserve(effects.count());
    effects.each([&](Entity e, const Component& c) { live.push_back({e, c.order}); });
    return live;
}

void despawn_all(Commands& commands, const std::vector<Entity>& entities) {
    for (const Entity e : entities) {
        commands.entity(e).despawn();
    }
}

void spawn_swing(Commands& commands, const SwingStart& start, const SwingMesh& mesh,
                 Assets<StandardMaterial>& materials, std::uint64_t order) {
    Transform at{start.origin};
    // Points the arc along the attack for now; update_fx replaces this with the start of the sweep
    // on its first pass.
    at.rotation = arc_rotation(start.yaw);
    commands.spawn(GameEntity{}, SwordSwing{SWING_SECONDS, start.yaw, order, false}, Mesh3d{mesh.mesh},
                   MeshMaterial3d{materials.add(swing_material())}, at);
}

void spawn_number(Commands& commands, NumberLook look, std::uint64_t order) {
    // Moves the string out of `look`, which is this function's own copy; the anchor and the other
    // fields stay readable afterwards.
    ui::Text text{std::move(look.text), look.font_size, look.color};
    text.wrap = ui::TextWrap::None;
    // Off screen until update_fx places it, so it never shows at the layout's default place.
    commands.spawn(GameEntity{}, FloatingNumber{look.anchor, NUMBER_SECONDS, order, false},
                   ui::Node{.position = ui::PositionType::Absolute,
                            .left = ui::px(OFF_SCREEN_LEFT),
                            .top = ui::px(0.0f)},
                   std::move(text));
}

std::optional<std::pair<const Camera3d*, const GlobalTransform*>> the_camera(const FxCameras& cameras) {
    // Gives nothing when the query has no single camera to offer, and update_fx then leaves the
    // numbers alone.
    const auto one = cameras.single();
    if (!one) {
        return std::nullopt;
    }
    const auto& [camera, at] = *one;
    // Points into the camera's components instead of copying them, so the pair is only for use
    // within the current system call.
    return std::pair{&camera, &at};
}

} // namespace

// `next_order` persists between calls and is shared by swings and numbers. An attack with damage
// uses two values, one for its arc and one for its number. Gaps in the sequence do no harm, since
// only the comparison of two orders matters.
void spawn_fx(Commands commands, MessageReader<FxEvent> events, Res<SwingMesh> swing_mesh,
              ResMut<Assets<StandardMaterial>> materials, Query<Entity, const SwordSwing&> swings,
              Query<Entity, const FloatingNumber&> numbers, Local<std::uint64_t> next_order) {
    if (events.is_empty()) {
        return;
    }
    // In arrival order, each effect numbered as it is requested; only the newest within the caps survive.
    NewestOf<std::pair<SwingStart, std::uint64_t>> new_swings(MAX_LIVE_SWINGS);
    NewestOf<std::pair<NumberLook, std::uint64_t>> new_numbers(MAX_LIVE_NUMBERS);
    for (const FxEvent& event : events.read()) {
        if (auto start = swing_start(event)) {
            // The order is used up even if a later push drops this entry, so the survivors still
            // sort by arrival.
            new_swings.push({*start, (*next_order)++});
        }
        if (auto look = number_look(event)) {
            new_numbers.push({std::move(*look), (*next_order)++});
        }
    }
    // Counts only the new swings that survived. In a burst of 100, 64 survive, so no room is left
    // and every live swing goes; with 3 new and 20 live nothing is dropped.
    despawn_all(commands, oldest_to_drop(live_effects(swings), new_swings.values().size(), MAX_LIVE_SWINGS));
    despawn_all(commands,
                oldest_to_drop(live_effects(numbers), new_numbers.values().size(), MAX_LIVE_NUMBERS));
    for (const auto& [start, order] : new_swings.values()) {
        spawn_swing(commands, start, *swing_mesh, *materials, order);
    }
    for (const auto& [look, order] : new_numbers.values()) {
        spawn_number(commands, look, order);
    }
}

// Swings need neither camera nor window and are handled first; numbers need both, because they are
// UI nodes placed by projection.
void update_fx(Commands commands, Res<Time> time, ResMut<Assets<StandardMaterial>> materials,
               Query<Entity, SwordSwing&, Transform&, const MeshMaterial3d&> swings,
               Query<Entity, FloatingNumber&, ui::Node&, ui::Text&> numbers, FxCameras cameras,
               Opt<Res<Window>> window) {
    const auto dt = static_cast<float>(time->delta_seconds);
    swings.each([&](Entity e, SwordSwing& swing, Transform& at, const MeshMaterial3d& material) {
        // The first pass only sets the flag. That frame's delta covers time before the effect was
        // on screen, and taking it off would shorten a 0.3 second swing noticeably after a slow
        // frame.
        if (swing.counting) {
            swing.remaining -= dt;
        }
        swing.counting = true;
        const float t = swing_progress(swing.remaining);
        at.rotation = swing_rotation(swing.yaw, t);
        // The material may no longer be in the store; the swing then still turns and expires, only
        // without fading.
        if (StandardMaterial* m = materials->get_mut(material.material)) {
            m->base_color = swing_color(swing_alpha(t));
        }
        // Tested on the raw seconds, since progress is clamped and would hide an overshoot.
        if (swing.remaining <= 0.0f) {
            commands.entity(e).despawn();
        }
    });

    const auto camera = the_camera(cameras);
    // Returning here also stops the numbers' clocks: they keep their remaining life and go on from
    // there once a camera and a window are present.
    if (!camera || !window) {
        return;
    }
    const glm::vec2 viewport = logical_viewport(**window);
    numbers.each([&](Entity e, FloatingNumber& number, ui::Node& node, ui::Text& text) {
        if (number.counting) {
            number.life -= dt;
        }
        number.counting = true;
        const float t = number_progress(number.life);
        const glm::vec3 point = number_point(number.anchor, t);
        // Projected again each frame, so a number stays over its world point while the camera
        // moves. With 0.25 seconds left it is drawn 0.9 units above its anchor at alpha 0.25.
        if (const auto place = number_screen_place(*camera->first, *camera->second, viewport, point)) {
            node.left = ui::px(place->x);
            node.top = ui::px(place->y);
        } else {
            // Moving `left` alone is enough to hide the node. Its life keeps running, so it
            // returns at the right height and fade if the point comes back into view.
            node.left = ui::px(OFF_SCREEN_LEFT);
        }
        text.color.a = number_alpha(t);
        if (number.life <= 0.0f) {
            commands.entity(e).despawn();
        }
    });
}

} // namespace velmora::client
