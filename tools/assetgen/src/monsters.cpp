/*
 * Builds the animated monster models as binary glTF. For the humanoid kinds a name selects
 * proportions, colours and key poses, build_humanoid creates the bones, and extra parts are added
 * to those bones before the clips are attached and the bytes written. A second path builds a
 * four-legged cat with its own nodes and pose tables. Each model starts from a fresh GlbBuilder,
 * so nothing carries over between calls. Geometry is placed in the space of its node, with +z to
 * the front and +x to the left, and moves with that node.
 */
#include "models.hpp"
#include "rig.hpp"

namespace velmora::assetgen {

namespace {

// Skull-like head: a pale box with dark eye sockets on the front.
void skull(Shape& s, GlbBuilder& b, float y, float half, Rgba bone, Rgba eyes) {
    s.use_material(b.material("bone", bone));
    s.box({0.0f, y, 0.0f}, {half, half, half});
    // The eye colour doubles as emission: the lich passes bright green and its eyes glow, while
    // the skeleton's near-black 0x202020 gives almost none.
    s.use_material(b.material("eyes", eyes, 0.5f, 0.0f, glm::vec3(eyes.r, eyes.g, eyes.b)));
    // Centred on the front face with half depth 0.01, so each eye stands 0.01 out of the skull
    // instead of being buried in it.
    s.box({0.05f, y + 0.02f, half}, {0.03f, 0.025f, 0.01f});
    s.box({-0.05f, y + 0.02f, half}, {0.03f, 0.025f, 0.01f});
}

void horns(Shape& s, GlbBuilder& b, float y, float spread, Rgba c) {
    s.use_material(b.material("horn", c));
    for (float side : {1.0f, -1.0f}) {
        // A turn of -0.9 radians about z leans +y towards +x, so multiplying by side tips each
        // horn outwards.
        s.set_transform(trs({side * spread, y, 0.0f}, glm::angleAxis(side * -0.9f, glm::vec3(0, 0, 1))));
        s.cylinder({0, 0, 0}, 0.05f, 0.0f, 0.25f, 6);
    }
    // The transform stays on the shape, and the caller goes on adding parts to the same head.
    // Without this reset the minotaur's snout would be placed relative to the last horn.
    s.set_transform(glm::mat4(1.0f));
}

std::vector<std::uint8_t> humanoid_mob(std::string_view name) {
    // Materials are shared by name within one builder only, so "eyes" or "iron" can look different
    // from one monster to the next.
    GlbBuilder b;
    BodyLook look;
    // Defaults for kinds that do not choose their own: the troll keeps these attack keys and the
    // orc keeps this walk.
    std::vector<Key> attack = claw_keys();
    std::vector<Key> walk = walk_keys(0.5f, 0.9f);
    // Face details are offset from this height of 0.185 on the neck bone. It does not follow
    // look.head_half, so a kind with another head size needs its own offsets.
    const float head_y = 0.06f + 0.125f;
    // All looks are settled here because build_humanoid takes them in one go. Fields that a branch
    // leaves out keep their BodyLook defaults. The chain after build_humanoid tests the same
    // names, so a new kind needs a branch in both; with one missing it would pick up the lich's
    // half.
    if (name == "skeleton") {
        look.skin = hex(0xe8e2cc), look.torso = hex(0xd8d0b8), look.arms = hex(0xe0d8c0);
        look.legs = hex(0xd8d0b8), look.feet = hex(0xc8c0a8);
        look.torso_half_width = 0.14f, look.torso_depth = 0.07f, look.arm_half = 0.03f,
        look.leg_half = 0.035f;
        look.hair_cap = false;
        attack = attack_keys(false);
    } else if (name == "goblin") {
        look.skin = hex(0x6aa83a), look.torso = hex(0x7a5a32), look.arms = hex(0x6aa83a),
        look.legs = hex(0x5a4a2a);
        look.hair_cap = false, look.scale = 0.7f, look.head_half = 0.15f;
        attack = attack_keys(false);
        walk = walk_keys(0.7f, 0.6f);
    } else if (name == "orc") {
        look.skin = hex(0x4f7a32), look.torso = hex(0x5a3a22), look.arms = hex(0x4f7a32),
        look.legs = hex(0x3a2a1a);
        look.hair = hex(0x1a1a1a), look.torso_half_width = 0.25f, look.torso_depth = 0.15f,
        look.arm_half = 0.075f;
        look.scale = 1.12f;
        attack = attack_keys(true);
    } else if (name == "ghoul") {
        look.skin = hex(0x8a9a9a), look.torso = hex(0x4a5050), look.arms = hex(0x8a9a9a),
        look.legs = hex(0x3a4040);
        look.hair_cap = false, look.arm_half = 0.045f;
        walk = walk_keys(0.35f, 1.1f);
    } else if (name == "troll") {
        look.skin = hex(0x5a8a7a), look.torso = hex(0x5a8a7a), look.arms = hex(0x5a8a7a),
        look.legs = hex(0x6a5030);
        look.hair = hex(0x2a4a2a), look.torso_half_width = 0.26f, look.torso_depth = 0.17f,
        look.arm_half = 0.085f;
        look.leg_half = 0.085f, look.scale = 1.45f;
        walk = walk_keys(0.4f, 1.2f);
    } else if (name == "golem") {
        look.skin = hex(0x8a8680), look.torso = hex(0x7a766e), look.arms = hex(0x8a8680),
        look.legs = hex(0x6a665e);
        look.feet = hex(0x5a564e), look.hair_cap = false, look.torso_half_width = 0.28f,
        look.torso_depth = 0.2f;
        look.arm_half = 0.1f, look.leg_half = 0.1f, look.head_half = 0.11f, look.scale = 1.55f;
        walk = walk_keys(0.3f, 1.4f);
    } else if (name == "banshee") {
        look.skin = hex(0xcfe8f0), look.torso = hex(0xa8d0e0), look.arms = hex(0xb8dcea),
        look.hair = hex(0xe8f4f8);
        // The legs are left out, and the pelvis gets a wisp in their place further down.
        look.legs_visible = false, look.torso_half_width = 0.16f;
        walk = glide_keys();
    } else if (name == "minotaur") {
        look.skin = hex(0x6a4226), look.torso = hex(0x6a4226), look.arms = hex(0x6a4226),
        look.legs = hex(0x4a2e1a);
        look.feet = hex(0x2a1a10), look.hair = hex(0x3a2412), look.torso_half_width = 0.26f,
        look.torso_depth = 0.16f;
        look.arm_half = 0.08f, look.leg_half = 0.08f, look.scale = 1.4f;
        attack = attack_keys(true);
    } else if (name == "deathknight") {
        look.skin = hex(0x9a9aa8), look.torso = hex(0x26262e), look.arms = hex(0x32323c),
        look.legs = hex(0x26262e);
        look.feet = hex(0x1a1a20), look.hair = hex(0x26262e), look.torso_half_width = 0.22f,
        look.torso_depth = 0.14f;
        look.arm_half = 0.068f, look.leg_half = 0.072f, look.scale = 1.15f;
        attack = attack_keys(false);
    } else if (name == "frostgiant") {
        look.skin = hex(0x9ac8e8), look.torso = hex(0x6a8aa8), look.arms = hex(0x9ac8e8),
        look.legs = hex(0x4a6a88);
        look.hair = hex(0xf4f8ff), look.torso_half_width = 0.27f, look.torso_depth = 0.17f,
        look.arm_half = 0.085f;
        look.leg_half = 0.09f, look.scale = 1.85f;
        walk = walk_keys(0.35f, 1.3f);
    } else { // lich
        // This branch is also the catch-all: a name not matched above gets the lich's look and
        // parts under the name that was passed in.
        look.skin = hex(0xd8d2b8), look.torso = hex(0x4a2a6a), look.arms = hex(0x4a2a6a),
        look.legs = hex(0x3a1f52);
        look.hair_cap = false, look.torso_half_width = 0.17f, look.scale = 1.1f;
        attack = attack_keys(false);
        walk = glide_keys();
    }

    // The node ids in h come from this call, so it has to run before parts can be attached.
    const Humanoid h = build_humanoid(b, std::string(name), look);
    // The builder keeps shapes in a std::map, whose elements stay in place on insertion, so these
    // references remain valid while later shape calls add more nodes.
    Shape& head = b.shape(h.neck);
    Shape& chest = b.shape(h.spine);
    Shape& pelvis = b.shape(h.hips);
    if (name == "skeleton") {
        skull(head, b, head_y, 0.13f, look.skin, hex(0x202020));
        chest.use_material(b.material("ribs", hex(0xf0ead4)));
        // Ribs sit at y 0.12, 0.19, 0.26 and 0.33. Their half width of 0.17 passes the torso's
        // 0.14, so the ends stand out at the sides.
        for (int i = 0; i < 4; ++i)
            chest.box({0.0f, 0.12f + 0.07f * static_cast<float>(i), 0.0f}, {0.17f, 0.015f, 0.09f});
        Shape& hand = b.shape(h.hand_r);
        hand.use_material(b.material("rust", hex(0x8a5a3a), 0.6f, 0.4f));
        // Turning 1.3 radians (about 74 degrees) about x swings +y to the front, so a weapon
        // modelled upwards from the hand points forward and slightly up. The other right-hand
        // weapons below share this pose, apart from the lich's staff.
        hand.set_transform(trs({0.0f, -0.04f, 0.0f}, glm::angleAxis(1.3f, glm::vec3(1, 0, 0))));
        // Centre and half height are both 0.35, so the blade starts at the grip and ends at 0.7.
        hand.box({0.0f, 0.35f, 0.0f}, {0.03f, 0.35f, 0.008f});
    } else if (name == "goblin") {
        head.use_material(b.material("skin", look.skin));
        for (float side : {1.0f, -1.0f})
            head.box({side * 0.2f, head_y + 0.05f, -0.02f}, {0.08f, 0.03f, 0.02f}); // pointed ears
        head.use_material(b.material("eyes", hex(0xf0d020), 0.5f, 0.0f, glm::vec3(0.8f, 0.6f, 0.0f)));
        // With half depth 0.01 the eyes reach z 0.165, past the goblin's head_half of 0.15.
        head.box({0.06f, head_y + 0.03f, 0.155f}, {0.03f, 0.02f, 0.01f});
        head.box({-0.06f, head_y + 0.03f, 0.155f}, {0.03f, 0.02f, 0.01f});
        Shape& hand = b.shape(h.hand_r);
        hand.use_material(b.material("club", hex(0x6a4a2a)));
        hand.set_transform(trs({0.0f, -0.04f, 0.0f}, glm::angleAxis(1.3f, glm::vec3(1, 0, 0))));
        // The club thickens from radius 0.03 at the hand to 0.06 at the far end.
        hand.cylinder({0, 0, 0}, 0.03f, 0.06f, 0.4f, 6);
    } else if (name == "orc") {
        head.use_material(b.material("tusk", hex(0xf0ead0)));
        head.box({0.06f, head_y - 0.05f, 0.14f}, {0.015f, 0.04f, 0.015f});
        head.box({-0.06f, head_y - 0.05f, 0.14f}, {0.015f, 0.04f, 0.015f});
        Shape& hand = b.shape(h.hand_r);
        hand.use_material(b.material("iron", hex(0x5a5a60), 0.5f, 0.6f));
        hand.set_transform(trs({0.0f, -0.04f, 0.0f}, glm::angleAxis(1.3f, glm::vec3(1, 0, 0))));
        hand.box({0.0f, 0.25f, 0.0f}, {0.02f, 0.3f, 0.02f});
        // The blade covers x -0.02 to 0.18, so it sticks out on one side of the haft only.
        hand.box({0.08f, 0.5f, 0.0f}, {0.1f, 0.1f, 0.01f});
        for (float side : {1.0f, -1.0f}) {
            // Side +1 is the left arm because +x is the model's left; the shoulder loops further
            // down use the same rule.
            Shape& arm = b.shape(side > 0 ? h.shoulder_l : h.shoulder_r);
            arm.use_material(b.material("hide", hex(0x3a2a1a)));
            arm.box({0.0f, 0.0f, 0.0f}, {0.12f, 0.06f, 0.12f});
        }
    } else if (name == "ghoul") {
        head.use_material(b.material("eyes", hex(0xc0ff60), 0.5f, 0.0f, glm::vec3(0.5f, 0.9f, 0.2f)));
        head.box({0.05f, head_y + 0.02f, 0.13f}, {0.025f, 0.02f, 0.01f});
        head.box({-0.05f, head_y + 0.02f, 0.13f}, {0.025f, 0.02f, 0.01f});
        for (int hand : {h.hand_l, h.hand_r}) {
            Shape& s = b.shape(hand);
            s.use_material(b.material("claw", hex(0x2a2a20)));
            // Covers y -0.06 to -0.18, so the claws hang beyond the origin of the hand bone.
            s.box({0.0f, -0.12f, 0.02f}, {0.05f, 0.06f, 0.01f});
        }
        chest.use_material(b.material("rags", hex(0x5a5a48)));
        chest.box({0.0f, 0.42f, -0.1f}, {0.16f, 0.08f, 0.06f}); // hunched back
    } else if (name == "troll") {
        head.use_material(b.material("skin", look.skin));
        head.box({0.0f, head_y - 0.02f, 0.16f}, {0.06f, 0.05f, 0.05f}); // big nose
        chest.use_material(b.material("skin", look.skin));
        chest.box({0.0f, 0.1f, 0.06f}, {0.24f, 0.16f, 0.14f}); // belly
        Shape& hand = b.shape(h.hand_r);
        hand.use_material(b.material("club", hex(0x6a4a2a)));
        hand.set_transform(trs({0.0f, -0.04f, 0.0f}, glm::angleAxis(1.3f, glm::vec3(1, 0, 0))));
        hand.cylinder({0, 0, 0}, 0.04f, 0.09f, 0.55f, 6);
    } else if (name == "golem") {
        chest.use_material(b.material("rune", hex(0x40c0ff), 0.4f, 0.0f, glm::vec3(0.2f, 0.7f, 1.0f)));
        chest.box({0.0f, 0.25f, 0.205f}, {0.07f, 0.07f, 0.01f});
        chest.use_material(b.material("stone", hex(0x9a968e)));
        chest.box({0.0f, 0.42f, 0.0f}, {0.34f, 0.08f, 0.22f}); // shoulder slab
        // Asking for "rune" again returns the material made for the chest, so both glowing parts
        // share one entry.
        head.use_material(b.material("rune", hex(0x40c0ff), 0.4f, 0.0f, glm::vec3(0.2f, 0.7f, 1.0f)));
        head.box({0.0f, 0.2f, 0.115f}, {0.07f, 0.02f, 0.01f});
        for (int hand : {h.hand_l, h.hand_r}) {
            Shape& s = b.shape(hand);
            s.use_material(b.material("stone", hex(0x9a968e)));
            s.box({0.0f, -0.08f, 0.0f}, {0.13f, 0.11f, 0.13f});
        }
    } else if (name == "banshee") {
        pelvis.use_material(b.material("shroud", hex(0xa8d0e0)));
        // Widens from radius 0.06 at y -0.7 to 0.2 at y 0.05, so its top overlaps the pelvis
        // origin and leaves no gap there.
        pelvis.cylinder({0.0f, -0.7f, 0.0f}, 0.06f, 0.2f, 0.75f, 8); // trailing wisp instead of legs
        head.use_material(b.material("hair", look.hair));
        head.box({0.0f, head_y, -0.1f}, {0.15f, 0.2f, 0.06f});
        head.use_material(b.material("eyes", hex(0x203040), 0.5f, 0.0f, glm::vec3(0.1f, 0.3f, 0.5f)));
        head.box({0.0f, head_y - 0.04f, 0.128f}, {0.04f, 0.04f, 0.01f}); // wailing mouth
    } else if (name == "minotaur") {
        horns(head, b, head_y + 0.1f, 0.14f, hex(0xe8dcc0));
        head.use_material(b.material("snout", hex(0x8a6a4a)));
        head.box({0.0f, head_y - 0.04f, 0.15f}, {0.08f, 0.06f, 0.05f});
        Shape& hand = b.shape(h.hand_r);
        hand.use_material(b.material("iron", hex(0x6a6a70), 0.4f, 0.7f));
        hand.set_transform(trs({0.0f, -0.04f, 0.0f}, glm::angleAxis(1.3f, glm::vec3(1, 0, 0))));
        hand.box({0.0f, 0.3f, 0.0f}, {0.025f, 0.35f, 0.025f});
        hand.box({0.0f, 0.6f, 0.0f}, {0.2f, 0.1f, 0.015f}); // double axe head
    } else if (name == "deathknight") {
        head.use_material(b.material("helm", hex(0x26262e), 0.4f, 0.7f));
        head.box({0.0f, head_y + 0.01f, 0.0f}, {0.145f, 0.145f, 0.145f});
        head.use_material(b.material("eyes", hex(0xff3020), 0.5f, 0.0f, glm::vec3(1.0f, 0.15f, 0.05f)));
        // The helm's front face is at z 0.145 and this strip reaches 0.157, so the glowing slit
        // shows 0.012 in front of it.
        head.box({0.0f, head_y + 0.03f, 0.147f}, {0.09f, 0.015f, 0.01f});
        chest.use_material(b.material("blood", hex(0x8a1010)));
        chest.box({0.0f, 0.2f, -0.14f}, {0.2f, 0.3f, 0.01f}); // cape
        for (float side : {1.0f, -1.0f}) {
            Shape& arm = b.shape(side > 0 ? h.shoulder_l : h.shoulder_r);
            arm.use_material(b.material("helm", hex(0x26262e), 0.4f, 0.7f));
            arm.pyramid({0.0f, 0.0f, 0.0f}, 0.11f, 0.14f); // spiked pauldrons
        }
        Shape& hand = b.shape(h.hand_r);
        hand.use_material(b.material("runeblade", hex(0x70d0ff), 0.3f, 0.5f, glm::vec3(0.2f, 0.5f, 0.8f)));
        hand.set_transform(trs({0.0f, -0.04f, 0.0f}, glm::angleAxis(1.3f, glm::vec3(1, 0, 0))));
        hand.box({0.0f, 0.45f, 0.0f}, {0.04f, 0.45f, 0.01f});
    } else if (name == "frostgiant") {
        head.use_material(b.material("beard", hex(0xf4f8ff)));
        head.box({0.0f, head_y - 0.08f, 0.12f}, {0.12f, 0.14f, 0.04f});
        for (float side : {1.0f, -1.0f}) {
            Shape& arm = b.shape(side > 0 ? h.shoulder_l : h.shoulder_r);
            arm.use_material(b.material("ice", hex(0xc8f0ff), 0.2f, 0.1f));
            arm.pyramid({0.0f, 0.03f, 0.0f}, 0.1f, 0.2f);
        }
    } else { // lich
        skull(head, b, head_y, 0.12f, look.skin, hex(0x40ff80));
        head.use_material(b.material("crown", hex(0xd4af37), 0.3f, 0.8f));
        for (int i = 0; i < 4; ++i) {
            // Gives x -0.09, -0.03, 0.03 and 0.09. With a front and a back row that makes eight
            // spikes, standing on the top of the skull at head_y + 0.12.
            const float x = -0.09f + 0.06f * static_cast<float>(i);
            head.pyramid({x, head_y + 0.12f, 0.1f}, 0.025f, 0.09f);
            head.pyramid({x, head_y + 0.12f, -0.1f}, 0.025f, 0.09f);
        }
        pelvis.use_material(b.material("robe", look.torso));
        // The robe runs from y -0.9 to 0.02 and is wider at the hem (0.28) than at the waist
        // (0.2).
        pelvis.cylinder({0.0f, -0.9f, 0.0f}, 0.28f, 0.2f, 0.92f, 8);
        Shape& hand = b.shape(h.hand_r);
        hand.use_material(b.material("wood", hex(0x3a2a1a)));
        // A tilt of only 0.2 radians keeps the staff nearly upright. It runs from 0.7 below the
        // grip to 0.9 above it, and the orb at 0.95 with radius 0.08 overlaps its top.
        hand.set_transform(trs({0.0f, -0.02f, 0.0f}, glm::angleAxis(0.2f, glm::vec3(1, 0, 0))));
        hand.cylinder({0.0f, -0.7f, 0.0f}, 0.025f, 0.025f, 1.6f, 6);
        hand.use_material(b.material("eyes", hex(0x40ff80), 0.5f, 0.0f, glm::vec3(0.3f, 1.0f, 0.5f)));
        hand.sphere({0.0f, 0.95f, 0.0f}, glm::vec3(0.08f), 6, 4);
    }
    // The clips animate the bones in h. The parts added above need no tracks of their own, since
    // each is geometry of a bone.
    add_monster_clips(b, h, attack, walk);
    return b.glb();
}

// A low, long shadow cat on four legs.
std::vector<std::uint8_t> shadowstalker() {
    GlbBuilder b;
    const int fur = b.material("fur", hex(0x24182e));
    const int stripe = b.material("stripe", hex(0x4a2a66));
    const int eyes = b.material("eyes", hex(0xc060ff), 0.5f, 0.0f, glm::vec3(0.7f, 0.3f, 1.0f));
    const int root = b.node("shadowstalker", -1);
    // Head, tail and legs are children of this node, so its pitch and lunge carry them along while
    // the root stays still.
    const int body = b.node("body", root, {0.0f, 0.55f, 0.0f});
    const int head = b.node("head", body, {0.0f, 0.1f, 0.45f});
    const int tail = b.node("tail", body, {0.0f, 0.05f, -0.45f});
    // The order front left, front right, back left, back right is shared with leg_names and with
    // Frame::legs, so all three must change together.
    const std::array<glm::vec3, 4> hip = {glm::vec3(0.15f, -0.05f, 0.32f), glm::vec3(-0.15f, -0.05f, 0.32f),
                                          glm::vec3(0.15f, -0.05f, -0.32f),
                                          glm::vec3(-0.15f, -0.05f, -0.32f)};
    const std::array<const char*, 4> leg_names = {"leg_front_l", "leg_front_r", "leg_back_l", "leg_back_r"};
    std::array<int, 4> legs{};
    for (std::size_t i = 0; i < 4; ++i) {
        legs[i] = b.node(leg_names[i], body, hip[i]);
        Shape& s = b.shape(legs[i]);
        s.use_material(fur);
        // The hip is 0.5 above the ground (0.55 - 0.05), and the foot box below ends at -0.51, so
        // the paws just meet the floor.
        s.box({0.0f, -0.24f, 0.0f}, {0.05f, 0.25f, 0.06f});
        s.box({0.0f, -0.48f, 0.04f}, {0.06f, 0.03f, 0.09f});
    }
    Shape& torso = b.shape(body);
    torso.use_material(fur);
    torso.box({0.0f, 0.0f, 0.0f}, {0.19f, 0.14f, 0.45f});
    torso.use_material(stripe);
    // The stripes are 0.005 wider per side than the torso and 0.01 higher, so they show on its
    // surface at z -0.25, 0 and 0.25.
    for (int i = 0; i < 3; ++i)
        torso.box({0.0f, 0.13f, -0.25f + 0.25f * static_cast<float>(i)}, {0.195f, 0.02f, 0.04f});
    // This local name hides the skull function for the rest of the body.
    Shape& skull = b.shape(head);
    skull.use_material(fur);
    skull.box({0.0f, 0.0f, 0.08f}, {0.13f, 0.11f, 0.14f});
    skull.pyramid({0.08f, 0.1f, 0.02f}, 0.04f, 0.1f);
    skull.pyramid({-0.08f, 0.1f, 0.02f}, 0.04f, 0.1f);
    skull.use_material(eyes);
    skull.box({0.06f, 0.03f, 0.22f}, {0.03f, 0.02f, 0.01f});
    skull.box({-0.06f, 0.03f, 0.22f}, {0.03f, 0.02f, 0.01f});
    Shape& tail_shape = b.shape(tail);
    tail_shape.use_material(fur);
    // The turn of -2 radians points the tail backwards and down. It is part of the geometry and
    // not of the node, because the clips replace the node's rotation and would wipe it out.
    tail_shape.set_transform(trs({0, 0, 0}, glm::angleAxis(-2.0f, glm::vec3(1, 0, 0))));
    tail_shape.cylinder({0, 0, 0}, 0.04f, 0.01f, 0.6f, 5);

    // One key pose: t in seconds, angles in radians, and lunge as a factor on the body's forward
    // and downward shift.
    struct Frame {
        float t;
        float body_pitch, head_pitch, tail_yaw;
        std::array<float, 4> legs;
        float lunge;
    };
    // Turns one table of poses into eight tracks, seven rotations and one translation, that all
    // share the same key times.
    auto clip = [&](const std::string& name, const std::vector<Frame>& frames) {
        std::vector<Track> tracks;
        auto rot_track = [&](int node, auto angle_of) {
            Track t;
            // The path keeps its default, Rotation, so only the rotations list is filled.
            t.node = node;
            for (const Frame& f : frames) {
                t.times.push_back(f.t);
                t.rotations.push_back(angle_of(f));
            }
            tracks.push_back(std::move(t));
        };
        rot_track(body, [](const Frame& f) { return euler_xyz({f.body_pitch, 0, 0}); });
        rot_track(head, [](const Frame& f) { return euler_xyz({f.head_pitch, 0, 0}); });
        rot_track(tail, [](const Frame& f) { return euler_xyz({0, f.tail_yaw, 0}); });
        for (std::size_t i = 0; i < 4; ++i)
            rot_track(legs[i], [i](const Frame& f) { return euler_xyz({f.legs[i], 0, 0}); });
        Track move;
        move.node = body;
        move.path = Track::Path::Translation;
        for (const Frame& f : frames) {
            move.times.push_back(f.t);
            // A translation key replaces the node's rest position, so that is added back in. Lunge
            // 1 moves the body from (0, 0.55, 0) to (0, 0.45, 0.25), and the negative lunge of the
            // attack's wind-up moves it back and up.
            move.translations.push_back(b.rest_translation(body) +
                                        glm::vec3(0.0f, -0.1f * f.lunge, 0.25f * f.lunge));
        }
        tracks.push_back(std::move(move));
        b.animation(name, std::move(tracks));
    };
    // At 0.3 seconds the front legs at -0.8 reach forward while the back legs at 0.5 stretch out
    // behind.
    clip("attack", {{0.0f, 0, 0, 0, {0, 0, 0, 0}, 0},
                    {0.15f, 0.25f, 0.3f, 0.3f, {0.3f, 0.3f, 0.4f, 0.4f}, -0.4f},
                    {0.3f, -0.2f, -0.4f, -0.3f, {-0.8f, -0.8f, 0.5f, 0.5f}, 1.0f},
                    {0.45f, 0, 0, 0, {0, 0, 0, 0}, 0.2f}});
    // The first and last poses are equal here and in the walk, so both clips can repeat without a
    // jump.
    clip("idle", {{0.0f, 0, 0, -0.3f, {0, 0, 0, 0}, 0},
                  {1.0f, 0.03f, 0.1f, 0.3f, {0, 0, 0, 0}, 0},
                  {2.0f, 0, 0, -0.3f, {0, 0, 0, 0}, 0}});
    // Diagonal legs swing together: front left with back right, front right with back left.
    clip("walk", {{0.0f, 0, 0, -0.2f, {0.5f, -0.5f, -0.5f, 0.5f}, 0},
                  {0.35f, 0, 0, 0.2f, {-0.5f, 0.5f, 0.5f, -0.5f}, 0},
                  {0.7f, 0, 0, -0.2f, {0.5f, -0.5f, -0.5f, 0.5f}, 0}});
    return b.glb();
}

} // namespace

// Only the cat needs its own skeleton; other names, known or not, go to humanoid_mob, so the
// result is a model in each case and never an error.
std::vector<std::uint8_t> mob_model(std::string_view name) {
    if (name == "shadowstalker")
        return shadowstalker();
    return humanoid_mob(name);
}

} // namespace velmora::assetgen
