#pragma once

#include <array>
#include <string>
#include <vector>

#include "glb_builder.hpp"

namespace velmora::assetgen {

// Rest-pose layout of the humanoid rig, in metres (one map tile is one unit). Feet stand on
// y = 0, the figure faces +z and its left side is +x. Gear models are shaped against these.
namespace anatomy {
inline constexpr float kHipsY = 0.95f;
inline constexpr glm::vec3 kSpine{0.0f, 0.08f, 0.0f};      // from hips
inline constexpr glm::vec3 kNeck{0.0f, 0.44f, 0.0f};       // from spine
inline constexpr glm::vec3 kShoulderL{0.27f, 0.38f, 0.0f}; // from spine; right is mirrored
inline constexpr glm::vec3 kHand{0.0f, -0.56f, 0.0f};      // from shoulder
inline constexpr glm::vec3 kLegL{0.11f, -0.12f, 0.0f};     // from hips; right is mirrored
inline constexpr float kLegLength = 0.83f;                 // leg pivot to the sole
} // namespace anatomy

// Node indices of a built humanoid.
struct Humanoid {
    int root = -1;
    int hips = -1;
    int spine = -1;
    int neck = -1;
    int shoulder_l = -1;
    int shoulder_r = -1;
    int hand_l = -1;
    int hand_r = -1;
    int leg_l = -1;
    int leg_r = -1;
};

// Colours and proportions of a humanoid figure.
struct BodyLook {
    Rgba skin{0.85f, 0.62f, 0.47f};
    Rgba torso{0.5f, 0.5f, 0.5f};
    Rgba arms{0.5f, 0.5f, 0.5f};
    Rgba legs{0.3f, 0.25f, 0.2f};
    Rgba feet{0.2f, 0.14f, 0.1f};
    Rgba hair{0.3f, 0.2f, 0.1f};
    float torso_half_width = 0.19f;
    float torso_depth = 0.12f;
    float arm_half = 0.055f;
    float leg_half = 0.065f;
    float head_half = 0.125f;
    bool hair_cap = true; // a flat cap of hair on top of the head
    bool legs_visible = true;
    float scale = 1.0f; // overall size, applied on the root node
};

// Builds the rig with the anchor nodes the client looks up ("hips", "spine_pivot", "neck",
// "hand_l", "hand_r", "leg_l_pivot", "leg_r_pivot") and plain flat-coloured body parts.
Humanoid build_humanoid(GlbBuilder& b, const std::string& root_name, const BodyLook& look);

// Adds the body's own shield under "hand_l": nodes "shield", "shield_rim" and "shield_boss".
void add_body_shield(GlbBuilder& b, const Humanoid& h, Rgba face, Rgba rim, float radius);

// A pose: Euler offsets from rest for hips, spine, neck, shoulder_l, shoulder_r, leg_l, leg_r,
// and an offset of the hips position.
struct Pose {
    std::array<glm::vec3, 7> rot{};
    glm::vec3 hips_offset{0.0f};
};
struct Key {
    float time = 0.0f;
    Pose pose;
};

// Writes a clip that keys every joint of the rig, so switching clips always leaves a whole pose.
void add_humanoid_clip(GlbBuilder& b, const Humanoid& h, const std::string& name,
                       const std::vector<Key>& keys);

// The stock clips.
enum class Joint { Hips, Spine, Neck, ShoulderL, ShoulderR, LegL, LegR };
[[nodiscard]] std::vector<Key> walk_keys(float stride, float period);
[[nodiscard]] std::vector<Key> idle_keys(bool two_handed);
[[nodiscard]] std::vector<Key> attack_keys(bool two_handed);
[[nodiscard]] std::vector<Key> sit_keys();
// Monsters: a clawing strike with both arms and a floating glide for legless figures.
[[nodiscard]] std::vector<Key> claw_keys();
[[nodiscard]] std::vector<Key> glide_keys();

// Adds the six character clips in file order: attack, attack_2h, idle, idle_2h, sit, walk.
void add_character_clips(GlbBuilder& b, const Humanoid& h);
// Adds the three monster clips in file order: attack, idle, walk.
void add_monster_clips(GlbBuilder& b, const Humanoid& h, std::vector<Key> attack, std::vector<Key> walk);

} // namespace velmora::assetgen
