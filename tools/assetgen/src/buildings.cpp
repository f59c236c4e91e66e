/*
 * Builds the static scenery as GLB bytes out of hand-placed primitives; nothing is read in, so the
 * geometry is fixed by the numbers here. Each model function starts its own builder, makes a root
 * node with parent -1, hangs child nodes from it, fills their shapes and serialises the result. A
 * shape is stateful: the material and transform set last apply to the primitives that follow, so
 * the order of calls matters. Boxes take a centre and half extents, y points up and the ground is
 * y = 0.
 */
#include "models.hpp"

#include <cmath>

namespace velmora::assetgen {

namespace {

constexpr float kPi = 3.14159265f;

// The front of every building faces +z; the door sits on that edge.
int add_door(GlbBuilder& b, int root, glm::vec3 at, float half_width, float height, Rgba colour) {
    // The node sits at the foot of the door and the panel is raised by half its height, so it
    // spans y = 0 to height whatever height is passed.
    const int door = b.node("door", root, at);
    Shape& s = b.shape(door);
    s.use_material(b.material("door", colour));
    s.box({0.0f, height * 0.5f, 0.0f}, {half_width, height * 0.5f, 0.05f});
    s.use_material(b.material("iron", hex(0x3a3a3a), 0.5f, 0.6f));
    // The handle is centred at z = 0.055 with half depth 0.01, so it ends at 0.065 and stands
    // 0.015 clear of the panel face at 0.05.
    s.box({half_width * 0.6f, height * 0.5f, 0.055f}, {0.03f, 0.03f, 0.01f});
    return door;
}

// Leaves the window material active on the shape, so a caller that goes on drawing walls or beams
// must choose its material again.
void window(Shape& s, GlbBuilder& b, glm::vec3 c, glm::vec3 half) {
    s.use_material(b.material("window", hex(0xf0d070), 0.5f, 0.0f, glm::vec3(0.35f, 0.25f, 0.05f)));
    s.box(c, half);
}

} // namespace

std::vector<std::uint8_t> house_small_model() {
    // Footprint 2 x 3 tiles (x by z), centred on the origin.
    GlbBuilder b;
    const int root = b.node("house_small", -1);
    const int walls = b.node("walls", root);
    Shape& w = b.shape(walls);
    w.use_material(b.material("stone", hex(0x8a8478)));
    w.box({0.0f, 0.15f, 0.0f}, {0.95f, 0.15f, 1.45f});
    w.use_material(b.material("plaster", hex(0xe8dcc0)));
    // The plaster spans y = 0.3 to 1.4: it starts on top of the stone base and ends where the roof
    // and chimney nodes sit, so a change of wall height has to move those and the beam too.
    w.box({0.0f, 0.85f, 0.0f}, {0.88f, 0.55f, 1.38f});
    w.use_material(b.material("timber", hex(0x5a3a22)));
    for (float z : {-1.38f, 0.0f, 1.38f})
        for (float x : {-0.88f, 0.88f})
            w.box({x, 0.85f, z}, {0.05f, 0.56f, 0.05f});
    w.box({0.0f, 1.4f, 0.0f}, {0.9f, 0.04f, 1.4f});
    window(w, b, {0.89f, 0.95f, 0.55f}, {0.02f, 0.18f, 0.22f});
    window(w, b, {-0.89f, 0.95f, 0.55f}, {0.02f, 0.18f, 0.22f});
    window(w, b, {0.89f, 0.95f, -0.6f}, {0.02f, 0.18f, 0.22f});
    window(w, b, {-0.89f, 0.95f, -0.6f}, {0.02f, 0.18f, 0.22f});
    const int roof = b.node("roof", root, {0.0f, 1.4f, 0.0f});
    Shape& r = b.shape(roof);
    r.use_material(b.material("roof_tiles", hex(0xa4442a)));
    r.gable({0.0f, 0.0f, 0.0f}, {1.1f, 0.0f, 1.6f}, 0.95f);
    r.use_material(b.material("ridge", hex(0x6a2a1a)));
    r.box({0.0f, 0.95f, 0.0f}, {0.06f, 0.05f, 1.62f});
    // Based at the eaves, the chimney rises 1.1 to y = 2.5, just above the ridge cap, which ends
    // at 1.4 + 0.95 + 0.05 = 2.4. Its lower part is hidden in the roof.
    const int chimney = b.node("chimney", root, {0.5f, 1.4f, -0.9f});
    Shape& c = b.shape(chimney);
    c.use_material(b.material("stone", hex(0x8a8478)));
    c.box({0.0f, 0.55f, 0.0f}, {0.14f, 0.55f, 0.14f});
    add_door(b, root, {0.0f, 0.0f, 1.45f}, 0.26f, 1.0f, hex(0x6a4226));
    return b.glb();
}

std::vector<std::uint8_t> chapel_model() {
    // Footprint 4 x 6 tiles; bell tower over the door at the front.
    GlbBuilder b;
    const int root = b.node("chapel", -1);
    const int nave = b.node("nave", root);
    Shape& n = b.shape(nave);
    n.use_material(b.material("stone", hex(0xc8c0b0)));
    // The nave is shifted back by 0.5 and spans z = -2.8 to 1.8, which leaves the front of the
    // footprint to the tower. The plinth and the roof node repeat the -0.5 and must move with it.
    n.box({0.0f, 1.3f, -0.5f}, {1.75f, 1.3f, 2.3f});
    n.use_material(b.material("plinth", hex(0x8a8478)));
    n.box({0.0f, 0.12f, -0.5f}, {1.85f, 0.12f, 2.4f});
    for (float z : {-2.0f, -0.9f, 0.2f, 1.3f}) {
        n.use_material(b.material("glass", hex(0x4a6ad0), 0.3f, 0.0f, glm::vec3(0.15f, 0.2f, 0.6f)));
        n.box({1.76f, 1.5f, z}, {0.02f, 0.45f, 0.18f});
        n.box({-1.76f, 1.5f, z}, {0.02f, 0.45f, 0.18f});
    }
    const int roof = b.node("roof", root, {0.0f, 2.6f, -0.5f});
    Shape& r = b.shape(roof);
    r.use_material(b.material("slate", hex(0x4a5a78)));
    r.gable({0.0f, 0.0f, 0.0f}, {1.95f, 0.0f, 2.45f}, 1.7f);
    // The tower spans z = 1.68 to 2.92 and so cuts 0.12 into the nave front at 1.8, which leaves
    // no gap between them.
    const int tower = b.node("tower", root, {0.0f, 0.0f, 2.3f});
    Shape& t = b.shape(tower);
    t.use_material(b.material("stone", hex(0xc8c0b0)));
    t.box({0.0f, 1.9f, 0.0f}, {0.62f, 1.9f, 0.62f});
    t.use_material(b.material("bell", hex(0xd4af37), 0.3f, 0.8f));
    // One box serves the front and the back opening: its half depth of 0.63 exceeds the tower's
    // 0.62, so gold shows by 0.01 on both faces while the rest stays buried.
    t.box({0.0f, 3.3f, 0.0f}, {0.2f, 0.2f, 0.63f});
    t.use_material(b.material("slate", hex(0x4a5a78)));
    t.pyramid({0.0f, 3.8f, 0.0f}, 0.72f, 1.6f);
    // As a child of the tower the cross inherits its z = 2.3. The height 5.4 is the tip of the
    // spire, 3.8 + 1.6, so it depends on both numbers.
    const int cross = b.node("cross", tower, {0.0f, 5.4f, 0.0f});
    Shape& c = b.shape(cross);
    c.use_material(b.material("bell", hex(0xd4af37), 0.3f, 0.8f));
    c.box({0.0f, 0.3f, 0.0f}, {0.04f, 0.3f, 0.04f});
    c.box({0.0f, 0.38f, 0.0f}, {0.17f, 0.04f, 0.04f});
    add_door(b, root, {0.0f, 0.0f, 2.93f}, 0.32f, 1.4f, hex(0x5a3a22));
    return b.glb();
}

std::vector<std::uint8_t> tavern_model() {
    // Footprint 7 x 4 tiles; the door is 1.5 tiles right of centre on the front.
    GlbBuilder b;
    const int root = b.node("tavern", -1);
    const int walls = b.node("walls", root);
    Shape& w = b.shape(walls);
    w.use_material(b.material("stone", hex(0x8a8478)));
    w.box({0.0f, 0.6f, 0.0f}, {3.35f, 0.6f, 1.85f});
    w.use_material(b.material("plaster", hex(0xe0d0a8)));
    w.box({0.0f, 1.75f, 0.0f}, {3.4f, 0.55f, 1.9f});
    w.use_material(b.material("timber", hex(0x4a2e1a)));
    for (float x : {-3.4f, -1.7f, 0.0f, 1.7f, 3.4f}) {
        w.box({x, 1.75f, 1.9f}, {0.06f, 0.56f, 0.04f});
        w.box({x, 1.75f, -1.9f}, {0.06f, 0.56f, 0.04f});
    }
    w.box({0.0f, 2.3f, 0.0f}, {3.45f, 0.05f, 1.95f});
    // The uneven spacing leaves the stretch from x = 1.15 to 1.85 free for the door.
    for (float x : {-2.5f, -0.8f, 2.6f})
        window(w, b, {x, 0.75f, 1.86f}, {0.28f, 0.22f, 0.02f});
    for (float x : {-2.5f, -0.85f, 0.85f, 2.5f})
        window(w, b, {x, 1.8f, 1.91f}, {0.22f, 0.2f, 0.02f});
    const int roof = b.node("roof", root, {0.0f, 2.3f, 0.0f});
    Shape& r = b.shape(roof);
    r.use_material(b.material("thatch", hex(0xb8923a)));
    // The gable is longer along z, so a quarter turn about y lays it along the front: half extents
    // 2.15 by 3.65 end up as 3.65 in x and 2.15 in z. The turn has to be set before the gable is
    // added.
    r.set_transform(trs({0, 0, 0}, glm::angleAxis(kPi * 0.5f, glm::vec3(0, 1, 0))));
    r.gable({0.0f, 0.0f, 0.0f}, {2.15f, 0.0f, 3.65f}, 1.4f);
    // Both nodes carry the name "chimney", so a lookup by name cannot tell them apart.
    for (float x : {-2.6f, 2.2f}) {
        const int chimney = b.node("chimney", root, {x, 2.3f, -0.6f});
        Shape& c = b.shape(chimney);
        c.use_material(b.material("stone", hex(0x8a8478)));
        c.box({0.0f, 0.9f, 0.0f}, {0.18f, 0.9f, 0.18f});
    }
    // Hanging sign with a foaming mug beside the door.
    const int sign = b.node("sign", root, {0.7f, 2.0f, 2.0f});
    Shape& s = b.shape(sign);
    s.use_material(b.material("timber", hex(0x4a2e1a)));
    s.box({0.0f, 0.1f, 0.25f}, {0.03f, 0.03f, 0.25f});
    s.use_material(b.material("signboard", hex(0x2a5a2a)));
    s.box({0.0f, -0.2f, 0.42f}, {0.03f, 0.25f, 0.2f});
    s.use_material(b.material("mug", hex(0xe0b030), 0.4f, 0.5f));
    // The board is 0.03 thick to each side, so panels centred at 0.035 stand out by 0.015 and the
    // mug shows on both faces.
    s.box({0.035f, -0.2f, 0.42f}, {0.01f, 0.12f, 0.08f});
    s.box({-0.035f, -0.2f, 0.42f}, {0.01f, 0.12f, 0.08f});
    add_door(b, root, {1.5f, 0.0f, 1.95f}, 0.35f, 1.2f, hex(0x6a4226));
    return b.glb();
}

std::vector<std::uint8_t> campfire_model() {
    GlbBuilder b;
    const int root = b.node("campfire", -1);
    const int stones = b.node("stones", root);
    Shape& s = b.shape(stones);
    s.use_material(b.material("stone", hex(0x7a7670)));
    for (int i = 0; i < 9; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / 9.0f;
        // Nine stones stand 40 degrees apart on a ring of radius 0.42; for i = 1 the centre is
        // near (0.32, 0, 0.27). Turning by -a about y points a stone's local x outwards, so its
        // longer z side follows the ring.
        s.set_transform(
            trs({0.42f * std::cos(a), 0.0f, 0.42f * std::sin(a)}, glm::angleAxis(-a, glm::vec3(0, 1, 0))));
        s.box({0.0f, 0.06f, 0.0f}, {0.07f, 0.06f, 0.09f});
    }
    // Without this reset the ash would be drawn at the place and angle of the last stone.
    s.set_transform(glm::mat4(1.0f));
    s.use_material(b.material("ash", hex(0x2a2624)));
    s.cylinder({0.0f, 0.0f, 0.0f}, 0.36f, 0.34f, 0.02f, 9);
    const int logs = b.node("logs", root);
    Shape& l = b.shape(logs);
    for (int i = 0; i < 3; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / 3.0f;
        l.use_material(b.material("log", hex(0x6a4428)));
        // The right-hand rotation acts first: it tips the log about 66 degrees towards its local
        // -x, and the turn by -a then makes that direction the centre of the fire. A log of length
        // 0.34 starting at radius 0.22 ends about 0.09 past the centre and 0.17 above the ground,
        // so the three cross.
        l.set_transform(
            trs({0.22f * std::cos(a), 0.03f, 0.22f * std::sin(a)},
                glm::angleAxis(-a, glm::vec3(0, 1, 0)) * glm::angleAxis(1.15f, glm::vec3(0, 0, 1))));
        l.cylinder({0.0f, 0.0f, 0.0f}, 0.045f, 0.045f, 0.34f, 6);
    }
    l.set_transform(glm::mat4(1.0f));
    l.use_material(b.material("embers", hex(0xff6a20), 0.6f, 0.0f, glm::vec3(1.0f, 0.35f, 0.05f)));
    l.box({0.0f, 0.03f, 0.0f}, {0.1f, 0.02f, 0.1f});
    return b.glb();
}

std::vector<std::uint8_t> tree_model() {
    // A trunk and three stacked crowns in two greens, each its own node, so the prop merger
    // exercises a real node hierarchy and more than one material.
    GlbBuilder b;
    const int root = b.node("tree", -1);
    const int trunk = b.node("trunk", root);
    Shape& t = b.shape(trunk);
    t.use_material(b.material("bark", hex(0x6a4a2e)));
    t.cylinder({0.0f, 0.0f, 0.0f}, 0.12f, 0.08f, 1.0f, 6);
    // The crowns start at y = 0.8 while the trunk reaches 1.0, so the lowest cone hides the top of
    // the trunk.
    const int crowns = b.node("crowns", root, {0.0f, 0.8f, 0.0f});
    struct Crown {
        const char* name;
        float y, radius, height, turn;
        Rgba colour;
        const char* material;
    };
    const Crown list[] = {{"crown_low", 0.0f, 0.55f, 0.9f, 0.0f, hex(0x2f6a2a), "leaves_dark"},
                          {"crown_mid", 0.5f, 0.45f, 0.8f, 0.4f, hex(0x3f8a34), "leaves"},
                          {"crown_top", 0.95f, 0.32f, 0.7f, 0.8f, hex(0x4f9a3c), "leaves_light"}};
    // A top radius of 0 makes each crown a cone. Each begins below the tip of the one beneath it
    // (the middle one at 0.5, under the low tip at 0.9), and the differing turns keep the
    // seven-sided outlines from lining up.
    for (const Crown& c : list) {
        const int node = b.node(c.name, crowns, {0.0f, c.y, 0.0f}, glm::angleAxis(c.turn, glm::vec3(0, 1, 0)),
                                glm::vec3(1.0f, 1.0f, 1.0f));
        Shape& s = b.shape(node);
        s.use_material(b.material(c.material, c.colour));
        s.cylinder({0.0f, 0.0f, 0.0f}, c.radius, 0.0f, c.height, 7);
    }
    return b.glb();
}

std::vector<std::uint8_t> rock_model() {
    // Two boulders of grey stone with a moss cap, as separate scaled and turned nodes.
    GlbBuilder b;
    const int root = b.node("rock", -1);
    const int big = b.node("boulder", root, {0.05f, 0.0f, -0.05f}, glm::angleAxis(0.5f, glm::vec3(0, 1, 0)),
                           glm::vec3(1.0f, 0.75f, 0.9f));
    Shape& s = b.shape(big);
    s.use_material(b.material("granite", hex(0x8a8680)));
    // The sphere reaches from y = -0.02 to 0.78 before the node's scale of 0.75, so the boulder
    // sinks slightly into the ground instead of touching it at a point.
    s.sphere({0.0f, 0.38f, 0.0f}, {0.38f, 0.4f, 0.34f}, 6, 4);
    s.use_material(b.material("moss", hex(0x4a7a34)));
    s.sphere({0.0f, 0.72f, 0.02f}, {0.22f, 0.12f, 0.2f}, 6, 3);
    const int small = b.node("pebble", root, {-0.25f, 0.0f, 0.25f}, glm::angleAxis(1.2f, glm::vec3(0, 1, 0)),
                             glm::vec3(0.6f));
    Shape& p = b.shape(small);
    p.use_material(b.material("granite_dark", hex(0x6a6660)));
    p.sphere({0.0f, 0.2f, 0.0f}, {0.25f, 0.22f, 0.2f}, 5, 3);
    return b.glb();
}

} // namespace velmora::assetgen
