/*
 * Builds a humanoid out of boxes on a tree of pivot nodes and writes its animation clips as
 * rotation and translation tracks. build_humanoid has to run first, because the node indices it
 * returns are what the shield and clip functions attach to. The key functions touch no builder:
 * they return timed poses as offsets from rest, and add_humanoid_clip combines those with the rest
 * transforms read back from the builder. Nodes, shapes, materials and clips all collect in the one
 * GlbBuilder the caller passes along.
 */
#include "rig.hpp"

namespace velmora::assetgen {

namespace {

// Reflects a position across the x = 0 plane, so the left shoulder at x = 0.27 gives the right one
// at -0.27.
glm::vec3 mirror(glm::vec3 v) {
    return {-v.x, v.y, v.z};
}

int mat(GlbBuilder& b, const std::string& name, Rgba c) {
    return b.material(name, c);
}

// Overwrites one joint's angles and leaves the others alone. The enum value is the array index, so
// Joint, Pose::rot and the joint list in add_humanoid_clip must keep the same order.
Pose& set(Pose& p, Joint j, glm::vec3 e) {
    p.rot[static_cast<std::size_t>(j)] = e;
    return p;
}

} // namespace

// Parents are created before their children because node takes the parent's index. The constants
// put the soles on the ground: the hips are at 0.95, the leg pivots 0.12 lower at 0.83, and
// kLegLength is 0.83.
Humanoid build_humanoid(GlbBuilder& b, const std::string& root_name, const BodyLook& look) {
    using namespace anatomy;
    Humanoid h;
    // The scale is set on the root alone, so body, anchors and the hips movement of the clips grow
    // together.
    h.root = b.node(root_name, -1, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), glm::vec3(look.scale));
    h.hips = b.node("hips", h.root, {0.0f, kHipsY, 0.0f});
    h.spine = b.node("spine_pivot", h.hips, kSpine);
    h.neck = b.node("neck", h.spine, kNeck);
    h.shoulder_l = b.node("shoulder_l", h.spine, kShoulderL);
    h.shoulder_r = b.node("shoulder_r", h.spine, mirror(kShoulderL));
    h.hand_l = b.node("hand_l", h.shoulder_l, kHand);
    h.hand_r = b.node("hand_r", h.shoulder_r, kHand);
    h.leg_l = b.node("leg_l_pivot", h.hips, kLegL);
    h.leg_r = b.node("leg_r_pivot", h.hips, mirror(kLegL));

    const int skin = mat(b, "skin", look.skin);
    const int torso = mat(b, "torso", look.torso);
    const int arms = mat(b, "sleeves", look.arms);
    const int legs = mat(b, "legs", look.legs);
    const int feet = mat(b, "feet", look.feet);
    const int hair = mat(b, "hair", look.hair);

    // Shapes are drawn in their node's own space, so the origin is the pivot they turn about.
    // Boxes are a centre and half extents, and take the material set last.
    Shape& pelvis = b.shape(h.hips);
    pelvis.use_material(legs);
    pelvis.box({0.0f, -0.02f, 0.0f}, {look.torso_half_width * 0.9f, 0.1f, look.torso_depth * 0.9f});

    Shape& chest = b.shape(h.spine);
    chest.use_material(torso);
    chest.box({0.0f, 0.2f, 0.0f}, {look.torso_half_width, 0.22f, look.torso_depth});
    // This shoulder slab bridges chest and arms. With the default look the arm's inner face is at
    // 0.27 - 0.055 = 0.215, which the chest (0.19) does not reach but the slab (0.23) does.
    chest.box({0.0f, 0.4f, 0.0f}, {look.torso_half_width + 0.04f, 0.05f, look.torso_depth + 0.01f});

    Shape& head = b.shape(h.neck);
    head.use_material(skin);
    head.box({0.0f, 0.03f, 0.0f}, {0.05f, 0.04f, 0.05f});
    const float hh = look.head_half;
    head.box({0.0f, 0.06f + hh, 0.0f}, {hh, hh, hh});
    head.box({0.0f, 0.06f + hh * 0.9f, hh + 0.02f}, {0.025f, 0.03f, 0.025f}); // nose shows the facing
    if (look.hair_cap) {
        head.use_material(hair);
        // The cap sinks 0.01 into the head so no gap shows: with head_half 0.125 the head spans
        // 0.06 to 0.31 and the cap 0.30 to 0.36. The second box continues it down the back, flush
        // with its rear face.
        head.box({0.0f, 0.06f + hh * 2.0f + 0.02f, -0.01f}, {hh + 0.01f, 0.03f, hh + 0.02f});
        head.box({0.0f, 0.06f + hh * 1.2f, -hh - 0.01f}, {hh + 0.01f, hh * 0.8f, 0.02f});
    }

    // The limb boxes are centred on x = 0, so both sides share the same numbers and only the
    // pivots are mirrored.
    for (int side : {0, 1}) {
        Shape& arm = b.shape(side == 0 ? h.shoulder_l : h.shoulder_r);
        arm.use_material(arms);
        arm.box({0.0f, -0.24f, 0.0f}, {look.arm_half, 0.27f, look.arm_half});
        Shape& hand = b.shape(side == 0 ? h.hand_l : h.hand_r);
        hand.use_material(skin);
        hand.box({0.0f, -0.02f, 0.0f}, {look.arm_half, 0.055f, look.arm_half});
        // Hiding the legs skips only their boxes. The pivot nodes exist either way, so clips and
        // lookups by name still find them.
        if (look.legs_visible) {
            Shape& leg = b.shape(side == 0 ? h.leg_l : h.leg_r);
            leg.use_material(legs);
            leg.box({0.0f, -0.36f, 0.0f}, {look.leg_half, 0.36f, look.leg_half + 0.005f});
            leg.use_material(feet);
            // The foot's underside is at -kLegLength, and the shift of 0.03 in z makes the toes
            // reach further forward than the heel.
            leg.box({0.0f, -kLegLength + 0.06f, 0.03f}, {look.leg_half + 0.01f, 0.06f, 0.11f});
        }
    }
    return h;
}

void add_body_shield(GlbBuilder& b, const Humanoid& h, Rgba face, Rgba rim, float radius) {
    // Strapped to the outside of the left forearm, facing outwards (+x).
    const glm::quat facing = glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 0, 1)) *
                             glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0));
    // The rightmost rotation acts first: local +y leans 20 degrees towards +z, then the turn about
    // z brings it to roughly (0.94, 0, 0.34), outwards and slightly forwards.
    const int shield = b.node("shield", h.hand_l, {0.1f, 0.12f, 0.02f}, facing);
    Shape& board = b.shape(shield);
    board.use_material(b.material("shield_face", face));
    board.cylinder({0.0f, -0.02f, 0.0f}, radius, radius, 0.04f, 10);
    // Rim and boss are children of the shield without a transform of their own, so they follow its
    // placement.
    const int rim_node = b.node("shield_rim", shield);
    Shape& rim_shape = b.shape(rim_node);
    rim_shape.use_material(b.material("shield_trim", rim, 0.4f, 0.6f));
    rim_shape.cylinder({0.0f, -0.025f, 0.0f}, radius + 0.02f, radius + 0.02f, 0.03f, 10);
    const int boss = b.node("shield_boss", shield);
    Shape& boss_shape = b.shape(boss);
    boss_shape.use_material(b.material("shield_trim", rim, 0.4f, 0.6f));
    boss_shape.cylinder({0.0f, 0.02f, 0.0f}, radius * 0.3f, radius * 0.15f, 0.05f, 8);
}

void add_humanoid_clip(GlbBuilder& b, const Humanoid& h, const std::string& name,
                       const std::vector<Key>& keys) {
    // Position j here is read from pose.rot[j], so this order must match Joint. The hands get no
    // track and simply follow the shoulders.
    const std::array<int, 7> joints = {h.hips, h.spine, h.neck, h.shoulder_l, h.shoulder_r, h.leg_l, h.leg_r};
    std::vector<Track> tracks;
    for (std::size_t j = 0; j < joints.size(); ++j) {
        Track t;
        t.node = joints[j];
        t.path = Track::Path::Rotation;
        for (const Key& k : keys) {
            // Times are copied in the order given. glTF needs them strictly increasing, so callers
            // must pass sorted keys.
            t.times.push_back(k.time);
            // The offset turns the joint within its rest orientation, so a zero pose gives exactly
            // the rest rotation.
            t.rotations.push_back(b.rest_rotation(joints[j]) * euler_xyz(k.pose.rot[j]));
        }
        tracks.push_back(std::move(t));
    }
    // The hips are the only joint that moves as well as turns; the rest of the body hangs below
    // them and is carried along.
    Track move;
    move.node = h.hips;
    move.path = Track::Path::Translation;
    for (const Key& k : keys) {
        move.times.push_back(k.time);
        move.translations.push_back(b.rest_translation(h.hips) + k.pose.hips_offset);
    }
    tracks.push_back(std::move(move));
    b.animation(name, std::move(tracks));
}

// One full cycle in five keys, the last equal to the first so the loop closes. For stride 0.55 and
// period 0.8 the left leg goes 0.55, 0, -0.55, 0, 0.55 at 0, 0.2, 0.4, 0.6 and 0.8 seconds. Each
// arm swings against the leg on its own side.
std::vector<Key> walk_keys(float stride, float period) {
    std::vector<Key> keys;
    for (int i = 0; i <= 4; ++i) {
        const float phase = static_cast<float>(i) / 4.0f;
        const float swing = stride * (i == 0 || i == 4 ? 1.0f : (i == 2 ? -1.0f : 0.0f));
        Pose p;
        set(p, Joint::LegL, {swing, 0, 0});
        set(p, Joint::LegR, {-swing, 0, 0});
        set(p, Joint::ShoulderL, {-swing * 0.8f, 0, 0});
        set(p, Joint::ShoulderR, {swing * 0.8f, 0, 0});
        set(p, Joint::Spine, {0.05f, 0, 0});
        // The body rises on the odd keys, where the legs pass each other, and is lowest at full
        // stride.
        p.hips_offset = {0.0f, (i % 2 == 1) ? 0.03f : 0.0f, 0.0f};
        keys.push_back({phase * period, p});
    }
    return keys;
}

std::vector<Key> idle_keys(bool two_handed) {
    std::vector<Key> keys;
    for (int i = 0; i <= 2; ++i) {
        // Only the middle key breathes in, so the two-second loop starts and ends in the same
        // pose.
        const float breath = (i == 1) ? 1.0f : 0.0f;
        Pose p;
        set(p, Joint::Spine, {-0.03f * breath, 0, 0});
        set(p, Joint::Neck, {0.04f * breath, 0, 0});
        if (two_handed) {
            // Both hands forward on a long weapon held across the body.
            set(p, Joint::ShoulderR, {-0.7f - 0.05f * breath, 0.0f, -0.15f});
            set(p, Joint::ShoulderL, {-0.9f - 0.05f * breath, 0.0f, 0.45f});
            set(p, Joint::LegL, {-0.12f, 0, 0});
            set(p, Joint::LegR, {0.12f, 0, 0});
        } else {
            set(p, Joint::ShoulderL, {0.0f, 0.0f, 0.06f + 0.03f * breath});
            set(p, Joint::ShoulderR, {-0.15f, 0.0f, -0.06f - 0.03f * breath});
        }
        keys.push_back({static_cast<float>(i) * 1.0f, p});
    }
    return keys;
}

// Joints that are not set stay at rest, which is why the one-handed swing leaves the left arm
// still.
std::vector<Key> attack_keys(bool two_handed) {
    Pose rest, raise, strike, recover;
    if (two_handed) {
        set(raise, Joint::ShoulderR, {-2.6f, 0, -0.2f});
        set(raise, Joint::ShoulderL, {-2.6f, 0, 0.5f});
        set(raise, Joint::Spine, {-0.15f, 0, 0});
        set(strike, Joint::ShoulderR, {-0.5f, 0, -0.2f});
        set(strike, Joint::ShoulderL, {-0.6f, 0, 0.5f});
        set(strike, Joint::Spine, {0.3f, 0, 0});
        strike.hips_offset = {0.0f, -0.05f, 0.05f};
    } else {
        set(raise, Joint::ShoulderR, {-2.4f, 0.4f, 0});
        set(raise, Joint::Spine, {0, 0.35f, 0});
        set(strike, Joint::ShoulderR, {-0.7f, -0.3f, 0});
        set(strike, Joint::Spine, {0.15f, -0.35f, 0});
    }
    set(raise, Joint::LegL, {-0.3f, 0, 0});
    set(strike, Joint::LegL, {-0.4f, 0, 0});
    set(strike, Joint::LegR, {0.25f, 0, 0});
    // Recovery keeps 40 percent of each strike angle, so -0.5 becomes -0.2; the clip ends on the
    // way back, not at rest.
    recover = strike;
    for (auto& r : recover.rot)
        r *= 0.4f;
    return {{0.0f, rest}, {0.15f, raise}, {0.3f, strike}, {0.45f, recover}};
}

std::vector<Key> sit_keys() {
    std::vector<Key> keys;
    for (int i = 0; i <= 2; ++i) {
        const float breath = (i == 1) ? 1.0f : 0.0f;
        Pose p;
        // At scale 1 this leaves the hips at 0.23 and the leg pivots at 0.11, just above the
        // default leg's half depth of 0.07.
        p.hips_offset = {0.0f, -0.72f, 0.0f}; // sitting on the ground, legs out in front
        set(p, Joint::LegL, {-1.45f, 0.0f, 0.12f});
        set(p, Joint::LegR, {-1.45f, 0.0f, -0.12f});
        set(p, Joint::Spine, {-0.12f - 0.03f * breath, 0, 0});
        set(p, Joint::ShoulderL, {-0.35f, 0, 0.25f});
        set(p, Joint::ShoulderR, {-0.35f, 0, -0.25f});
        set(p, Joint::Neck, {0.1f, 0, 0});
        keys.push_back({static_cast<float>(i) * 1.5f, p});
    }
    return keys;
}

// Sets only arms, spine and neck, so the strike also suits figures without visible legs.
std::vector<Key> claw_keys() {
    Pose rest, raise, strike, recover;
    set(raise, Joint::ShoulderR, {-2.5f, 0, -0.3f});
    set(raise, Joint::ShoulderL, {-2.5f, 0, 0.3f});
    set(raise, Joint::Spine, {-0.2f, 0, 0});
    set(strike, Joint::ShoulderR, {-1.0f, 0, 0.2f});
    set(strike, Joint::ShoulderL, {-1.0f, 0, -0.2f});
    set(strike, Joint::Spine, {0.35f, 0, 0});
    set(strike, Joint::Neck, {-0.2f, 0, 0});
    recover = strike;
    for (auto& r : recover.rot)
        r *= 0.4f;
    return {{0.0f, rest}, {0.15f, raise}, {0.3f, strike}, {0.45f, recover}};
}

std::vector<Key> glide_keys() {
    std::vector<Key> keys;
    for (int i = 0; i <= 4; ++i) {
        // Runs 0, 1, 0, -1, 0 over 1.2 seconds. The arms take it with opposite signs: at the first
        // peak the left is at -0.3 and the right at -0.9.
        const float wave = (i == 1) ? 1.0f : (i == 3 ? -1.0f : 0.0f);
        Pose p;
        p.hips_offset = {0.0f, 0.05f * wave, 0.0f};
        set(p, Joint::Spine, {0.2f, 0, 0});
        set(p, Joint::ShoulderL, {-0.6f + 0.3f * wave, 0, 0.3f});
        set(p, Joint::ShoulderR, {-0.6f - 0.3f * wave, 0, -0.3f});
        keys.push_back({static_cast<float>(i) * 0.3f, p});
    }
    return keys;
}

void add_character_clips(GlbBuilder& b, const Humanoid& h) {
    add_humanoid_clip(b, h, "attack", attack_keys(false));
    add_humanoid_clip(b, h, "attack_2h", attack_keys(true));
    add_humanoid_clip(b, h, "idle", idle_keys(false));
    add_humanoid_clip(b, h, "idle_2h", idle_keys(true));
    add_humanoid_clip(b, h, "sit", sit_keys());
    add_humanoid_clip(b, h, "walk", walk_keys(0.55f, 0.8f));
}

// The caller chooses attack and walk, for example claw_keys and glide_keys; the idle is always the
// one-handed one.
void add_monster_clips(GlbBuilder& b, const Humanoid& h, std::vector<Key> attack, std::vector<Key> walk) {
    add_humanoid_clip(b, h, "attack", attack);
    add_humanoid_clip(b, h, "idle", idle_keys(false));
    add_humanoid_clip(b, h, "walk", walk);
}

} // namespace velmora::assetgen
