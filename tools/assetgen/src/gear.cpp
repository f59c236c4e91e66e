/*
 * Draws the equipment models, both worn pieces and things held in the hand. gear_model picks the
 * pieces by slot; worn pieces are shaped by armour material, held ones by weapon type, and both
 * take their accent colour from the item level. Geometry is laid out where it should appear on the
 * bone and then passed through the inverse of the client's default grip, so that applying the grip
 * brings it back to that place. The pose and drawing of held items are shared with the character
 * models, which need no such inverse.
 */
#include "grips.hpp"
#include "models.hpp"

#include <cmath>

namespace velmora::assetgen {

namespace {

constexpr float kPi = 3.14159265f;

// Material handles belonging to the builder given to look_for; they must not be used with another
// builder.
struct Look {
    int base;  // the material's main colour
    int dark;  // straps, padding
    int metal; // studs, rings, plates
    int trim;  // tier colour
};

Look look_for(GlbBuilder& b, const CatalogItem& item) {
    const Rgba base = hex(material_hex(item.material));
    // Chain, splint and plate get a metallic surface; the other materials, None included, get a
    // matt one.
    const bool metallic = item.material == Material::Chain || item.material == Material::Splint ||
                          item.material == Material::Plate;
    Look l{};
    l.base = b.material("base", base, metallic ? 0.35f : 0.85f, metallic ? 0.8f : 0.0f);
    // The dark shade is derived from the base colour at 45 percent, so it follows any change to
    // material_hex.
    l.dark = b.material("dark", {base.r * 0.45f, base.g * 0.45f, base.b * 0.45f, 1.0f});
    l.metal = b.material("metal", hex(0xb8bcc4), 0.3f, 0.85f);
    l.trim = b.material("trim", hex(tier_hex(item.level)), 0.4f, 0.5f);
    return l;
}

bool is(const CatalogItem& item, Material m) {
    return item.material == m;
}

// --- worn pieces, drawn in the local space of the bone they hang from ---

void draw_head(Shape& s, const Look& l, const CatalogItem& item) {
    // All head pieces are placed relative to this height, so moving the head means changing one
    // number.
    const float cy = 0.185f; // head centre above the neck bone
    switch (item.material) {
    case Material::Cloth: // hood with a pointed top and a drape over the nape
        s.use_material(l.base);
        s.box({0.0f, cy + 0.02f, -0.01f}, {0.145f, 0.14f, 0.14f});
        s.pyramid({0.0f, cy + 0.16f, -0.03f}, 0.14f, 0.14f);
        s.box({0.0f, cy - 0.1f, -0.1f}, {0.16f, 0.08f, 0.05f});
        s.use_material(l.trim);
        s.box({0.0f, cy + 0.02f, 0.13f}, {0.148f, 0.02f, 0.012f});
        break;
    case Material::Leather: // round cap
        s.use_material(l.base);
        s.box({0.0f, cy + 0.08f, 0.0f}, {0.142f, 0.07f, 0.142f});
        s.use_material(l.trim);
        s.box({0.0f, cy + 0.02f, 0.0f}, {0.146f, 0.018f, 0.146f});
        break;
    case Material::Studded:
    case Material::Chain: // coif: covers head and neck, open face
        s.use_material(l.base);
        s.box({0.0f, cy + 0.02f, -0.01f}, {0.15f, 0.15f, 0.14f});
        s.box({0.0f, cy - 0.14f, 0.0f}, {0.13f, 0.05f, 0.13f});
        // The five strips over the crown are shared, at x = -0.10 to 0.10 in steps of 0.05; they
        // are metal studs on the studded cap and carry the tier colour on the chain coif.
        s.use_material(is(item, Material::Studded) ? l.metal : l.trim);
        for (int i = -2; i <= 2; ++i)
            s.box({0.05f * static_cast<float>(i), cy + 0.17f, 0.0f}, {0.015f, 0.01f, 0.13f});
        if (is(item, Material::Chain)) {
            s.use_material(l.trim);
            s.box({0.0f, cy + 0.1f, 0.132f}, {0.15f, 0.015f, 0.01f});
        }
        break;
    case Material::Splint: // open helm with nose guard
        s.use_material(l.base);
        s.box({0.0f, cy + 0.06f, 0.0f}, {0.15f, 0.1f, 0.15f});
        s.box({0.0f, cy - 0.01f, 0.155f}, {0.018f, 0.07f, 0.012f});
        s.use_material(l.trim);
        s.box({0.0f, cy + 0.0f, 0.0f}, {0.155f, 0.02f, 0.155f});
        s.box({0.0f, cy + 0.17f, 0.0f}, {0.02f, 0.02f, 0.14f});
        break;
    // Also catches items with material None, which are drawn as a greathelm in the neutral grey.
    default: // Plate greathelm: closed box with an eye slit and a plume
        s.use_material(l.base);
        s.box({0.0f, cy + 0.01f, 0.0f}, {0.16f, 0.165f, 0.16f});
        s.use_material(l.dark);
        // The slit ends at z = 0.167 while the helm's face lies at 0.16, so the dark strip stays
        // visible in front of it.
        s.box({0.0f, cy + 0.03f, 0.162f}, {0.12f, 0.015f, 0.005f});
        s.use_material(l.trim);
        s.box({0.0f, cy + 0.21f, -0.02f}, {0.025f, 0.05f, 0.14f});
        break;
    }
}

void draw_chest(Shape& s, const Look& l, const CatalogItem& item) {
    const glm::vec3 c{0.0f, 0.2f, 0.0f};
    // The base material stays active into the switch: the robe skirt, the mail skirt and the plate
    // pauldrons rely on it and are drawn before their case selects another.
    s.use_material(l.base);
    s.box(c, {0.235f, 0.23f, 0.15f});
    switch (item.material) {
    case Material::Cloth: // robe: skirt down to the shins
        // The skirt rises from -0.75 to 0.01 while the torso box ends at -0.03, so the two overlap
        // at the waist.
        s.cylinder({0.0f, -0.75f, 0.0f}, 0.27f, 0.22f, 0.76f, 8);
        s.use_material(l.trim);
        s.box({0.0f, 0.2f, 0.152f}, {0.03f, 0.22f, 0.005f});
        s.box({0.0f, -0.02f, 0.0f}, {0.24f, 0.025f, 0.155f});
        break;
    case Material::Leather:
        s.use_material(l.dark);
        s.box({0.0f, 0.02f, 0.0f}, {0.24f, 0.03f, 0.155f});
        s.use_material(l.trim);
        s.box({0.0f, 0.36f, 0.152f}, {0.12f, 0.025f, 0.005f});
        break;
    case Material::Studded:
        s.use_material(l.metal);
        // Fifteen studs, at heights 0.10, 0.21 and 0.32 and in five columns from x = -0.14 to
        // 0.14, set just in front of the chest face at z = 0.15.
        for (int row = 0; row < 3; ++row)
            for (int col = -2; col <= 2; ++col)
                s.box({0.07f * static_cast<float>(col), 0.1f + 0.11f * static_cast<float>(row), 0.152f},
                      {0.015f, 0.015f, 0.006f});
        s.use_material(l.trim);
        s.box({0.0f, 0.02f, 0.0f}, {0.24f, 0.03f, 0.155f});
        break;
    case Material::Chain: // hauberk with a short skirt
        s.box({0.0f, -0.15f, 0.0f}, {0.22f, 0.14f, 0.14f});
        s.use_material(l.trim);
        s.box({0.0f, -0.28f, 0.0f}, {0.225f, 0.02f, 0.145f});
        break;
    case Material::Splint:
        s.use_material(l.dark);
        // Four bands at heights 0.06 to 0.36. They are only 0.005 wider than the torso, enough to
        // show as dark lines between the splints.
        for (int i = 0; i < 4; ++i)
            s.box({0.0f, 0.06f + 0.1f * static_cast<float>(i), 0.0f}, {0.24f, 0.012f, 0.155f});
        // Switches back from the dark bands, otherwise the shoulder plates would be drawn in the
        // strap colour.
        s.use_material(l.base);
        s.box({0.29f, 0.4f, 0.0f}, {0.085f, 0.05f, 0.1f});
        s.box({-0.29f, 0.4f, 0.0f}, {0.085f, 0.05f, 0.1f});
        s.use_material(l.trim);
        s.box({0.0f, 0.3f, 0.153f}, {0.1f, 0.05f, 0.005f});
        break;
    default: // Plate: broad pauldrons, tier-coloured crest on the breast
        s.box({0.31f, 0.42f, 0.0f}, {0.11f, 0.07f, 0.13f});
        s.box({-0.31f, 0.42f, 0.0f}, {0.11f, 0.07f, 0.13f});
        s.use_material(l.trim);
        s.box({0.0f, 0.25f, 0.153f}, {0.05f, 0.12f, 0.006f});
        // The cap is centred on the top face of the pauldron, 0.42 + 0.07 = 0.49, so half of its
        // thickness shows as a coloured plate.
        s.box({0.31f, 0.49f, 0.0f}, {0.09f, 0.01f, 0.11f});
        s.box({-0.31f, 0.49f, 0.0f}, {0.09f, 0.01f, 0.11f});
        break;
    }
}

void draw_cloak(Shape& s, const Look& l) {
    // Hangs from the shoulders down the back; the clasp sits at the collar.
    s.use_material(l.base);
    // The two sheets lie 0.01 apart and list their corners in opposite directions, so one faces
    // backwards and the other forwards. With a single sheet the cloak would vanish from one side
    // wherever back faces are culled.
    s.quad({0.26f, -0.6f, -0.19f}, {-0.26f, -0.6f, -0.19f}, {-0.24f, 0.42f, -0.15f}, {0.24f, 0.42f, -0.15f});
    s.quad({-0.26f, -0.6f, -0.2f}, {0.26f, -0.6f, -0.2f}, {0.24f, 0.42f, -0.16f}, {-0.24f, 0.42f, -0.16f});
    s.box({0.0f, 0.43f, -0.02f}, {0.25f, 0.03f, 0.15f});
    s.use_material(l.trim);
    s.box({0.0f, 0.43f, 0.135f}, {0.04f, 0.035f, 0.02f});
    s.box({0.0f, -0.59f, -0.195f}, {0.26f, 0.02f, 0.012f});
}

void draw_legging(Shape& s, const Look& l, const CatalogItem& item) {
    s.use_material(l.base);
    s.box({0.0f, -0.33f, 0.0f}, {0.085f, 0.3f, 0.09f});
    s.use_material(l.trim);
    s.box({0.0f, -0.62f, 0.0f}, {0.088f, 0.02f, 0.093f});
    // Only the two plated materials get the extra piece; it needs the base material again because
    // the hem has just switched to trim.
    if (is(item, Material::Splint) || is(item, Material::Plate)) {
        s.use_material(l.base);
        s.box({0.0f, -0.38f, 0.095f}, {0.06f, 0.05f, 0.02f}); // knee cop
    }
}

void draw_belt(Shape& s, const Look& l) {
    s.use_material(l.dark);
    s.box({0.0f, 0.04f, 0.0f}, {0.215f, 0.04f, 0.14f});
    s.use_material(l.trim);
    s.box({0.0f, 0.04f, 0.142f}, {0.04f, 0.03f, 0.01f});
}

void draw_boot(Shape& s, const Look& l, const CatalogItem& item) {
    s.use_material(l.base);
    s.box({0.0f, -0.73f, 0.03f}, {0.088f, 0.1f, 0.125f});
    // The toe overlaps the boot front at z = 0.155 by 0.005, and it must come before the trim is
    // selected to keep the boot's colour.
    if (is(item, Material::Splint) || is(item, Material::Plate))
        s.box({0.0f, -0.79f, 0.19f}, {0.06f, 0.04f, 0.04f}); // pointed toe
    s.use_material(l.trim);
    s.box({0.0f, -0.63f, 0.03f}, {0.092f, 0.02f, 0.128f});
}

void draw_glove(Shape& s, const Look& l, const CatalogItem& item) {
    // Chain counts as heavy for gloves but not for bracers, which thicken for splint and plate
    // only.
    const bool heavy = is(item, Material::Chain) || is(item, Material::Splint) || is(item, Material::Plate);
    s.use_material(l.base);
    s.box({0.0f, -0.02f, 0.0f}, {heavy ? 0.082f : 0.074f, 0.07f, heavy ? 0.082f : 0.074f});
    s.use_material(l.trim);
    s.box({0.0f, 0.06f, 0.0f}, {heavy ? 0.09f : 0.078f, 0.02f, heavy ? 0.09f : 0.078f});
}

void draw_bracer(Shape& s, const Look& l, const CatalogItem& item) {
    const bool heavy = is(item, Material::Splint) || is(item, Material::Plate);
    s.use_material(l.base);
    s.box({0.0f, 0.13f, 0.0f}, {heavy ? 0.085f : 0.075f, 0.09f, heavy ? 0.085f : 0.075f});
    s.use_material(l.trim);
    s.box({0.0f, 0.2f, 0.0f}, {heavy ? 0.09f : 0.08f, 0.015f, heavy ? 0.09f : 0.08f});
}

// Adds one worn part under `parent`: geometry drawn in the bone's space, carried into the gear
// model's space through the inverse of the grip the client applies on that mount.
template <class Draw>
void worn_part(GlbBuilder& b, int parent, const std::string& node_name, const CatalogItem& item, int mount,
               Draw draw) {
    // Passing -1 as parent makes the part the root of the file; paired pieces pass a common root
    // instead. The node name is what the client sorts the parts by.
    const int node = b.node(node_name, parent);
    Shape& s = b.shape(node);
    // With G as the grip, the client computes G * inverse(G) * p = p, so a point drawn in bone
    // space returns to where it was drawn. The grip must therefore be the one for the same mount
    // number, and the transform must be set before draw runs.
    s.set_transform(glm::inverse(grip_matrix(default_worn_grip(item.name, mount))));
    draw(s);
}

} // namespace

// Matches exact levels, not ranges: level 8 is green, while level 7 or 9 gets the neutral grey of
// the default.
std::uint32_t tier_hex(int level) {
    switch (level) {
    case 4:
        return 0xb07a40;
    case 8:
        return 0x4aa040;
    case 12:
        return 0x3a7ad0;
    case 16:
        return 0x9a4ad0;
    case 20:
        return 0xe8a020;
    default:
        return 0x8a8a8a;
    }
}

std::uint32_t material_hex(Material m) {
    switch (m) {
    case Material::Cloth:
        return 0xd8cca8;
    case Material::Leather:
        return 0x8a5a32;
    case Material::Studded:
        return 0x5e3e26;
    case Material::Chain:
        return 0x9aa0a8;
    case Material::Splint:
        return 0x6e7680;
    case Material::Plate:
        return 0xd4d8e0;
    default:
        return 0x9a9a9a;
    }
}

// Places a held item relative to the hand bone. Items are modelled upright along +y, so the
// rotation decides where they point; gear_model and the character models both use this, so a
// change shows in both.
glm::mat4 hand_pose(const CatalogItem& item) {
    // The right-hand rotation acts first: a slight tilt about x, then a quarter turn about z that
    // swings the shield's face from +y to +x.
    if (item.weapon == Weapon::Shield)
        return trs({0.1f, 0.12f, 0.02f}, glm::angleAxis(-kPi * 0.5f, glm::vec3(0, 0, 1)) *
                                             glm::angleAxis(0.35f, glm::vec3(1, 0, 0)));
    // About 15 degrees of forward lean keeps the staff nearly upright, whereas the 1.31 radians
    // used below are about 75 degrees and point a blade mostly along +z.
    if (item.weapon == Weapon::Staff)
        return trs({0.0f, -0.03f, 0.0f}, glm::angleAxis(0.26f, glm::vec3(1, 0, 0)));
    // Blades and tools point forward and a little up from the fist.
    return trs({0.0f, -0.04f, 0.0f}, glm::angleAxis(1.31f, glm::vec3(1, 0, 0)));
}

// Draws in the transform the caller has set on the shape and leaves that transform as it found it.
// The origin is the point where the hand holds the item.
void draw_held(GlbBuilder& b, Shape& s, const CatalogItem& item) {
    const int steel = b.material("steel", hex(0xc8ccd4), 0.25f, 0.9f);
    const int wood = b.material("wood", hex(0x7a5232));
    const int grip = b.material("grip", hex(0x4a2e1c));
    const int trim = b.material("trim", hex(tier_hex(item.level)), 0.4f, 0.5f);
    // Integer division makes the size grow in steps of four levels: level 7 gives 1.03, level 8
    // gives 1.06 and level 20 gives 1.15.
    const float grow = 1.0f + 0.03f * static_cast<float>(item.level / 4);
    // The tools are recognised by name and return before the switch, so their weapon type plays no
    // part and they don't grow with level.
    if (item.name == "Axe_01") {
        s.use_material(wood);
        s.cylinder({0.0f, -0.15f, 0.0f}, 0.02f, 0.02f, 0.8f, 6);
        s.use_material(steel);
        s.box({0.0f, 0.55f, 0.07f}, {0.012f, 0.07f, 0.07f});
        s.box({0.0f, 0.55f, 0.15f}, {0.01f, 0.11f, 0.02f});
        return;
    }
    if (item.name == "Pickaxe_01") {
        s.use_material(wood);
        s.cylinder({0.0f, -0.15f, 0.0f}, 0.02f, 0.02f, 0.8f, 6);
        s.use_material(steel);
        s.box({0.0f, 0.6f, 0.0f}, {0.022f, 0.028f, 0.06f});
        // Each spike needs a transform of its own, built on top of the caller's; replacing it
        // outright would lose the hand pose. The saved frame is restored afterwards for whoever
        // draws next.
        const glm::mat4 frame = s.transform();
        for (float side : {1.0f, -1.0f}) {
            // Two spikes curving slightly down from the head.
            s.set_transform(frame * trs({0.0f, 0.6f, side * 0.05f},
                                        glm::angleAxis(side * (kPi * 0.5f + 0.25f), glm::vec3(1, 0, 0))));
            // The turn of a right angle plus 0.25 takes the cone's +y axis to the side and
            // slightly down, about 0.04 over its length of 0.16; the sign of side mirrors it.
            s.cylinder({0.0f, 0.0f, 0.0f}, 0.024f, 0.0f, 0.16f, 4);
        }
        s.set_transform(frame);
        return;
    }
    switch (item.weapon) {
    case Weapon::Sword: {
        const float len = 0.75f * grow;
        s.use_material(grip);
        s.cylinder({0.0f, -0.1f, 0.0f}, 0.022f, 0.022f, 0.2f, 6);
        s.use_material(trim);
        s.sphere({0.0f, -0.12f, 0.0f}, glm::vec3(0.035f), 6, 3);
        s.box({0.0f, 0.12f, 0.0f}, {0.12f, 0.02f, 0.03f});
        s.use_material(steel);
        // The blade starts at y = 0.14, on top of the guard, and grows upwards only, so the grip
        // stays in the fist. At level 8 it is 0.795 long, ends at 0.935 and the tip adds 0.08.
        s.box({0.0f, 0.14f + len * 0.5f, 0.0f}, {0.035f, len * 0.5f, 0.008f});
        s.pyramid({0.0f, 0.14f + len, 0.0f}, 0.03f, 0.08f);
        break;
    }
    case Weapon::Dagger: {
        // Same layout as the sword, but the blade begins at 0.1, slightly inside the guard, which
        // ends at 0.105.
        const float len = 0.32f * grow;
        s.use_material(grip);
        s.cylinder({0.0f, -0.08f, 0.0f}, 0.018f, 0.018f, 0.16f, 6);
        s.use_material(trim);
        s.box({0.0f, 0.09f, 0.0f}, {0.06f, 0.015f, 0.02f});
        s.use_material(steel);
        s.box({0.0f, 0.1f + len * 0.5f, 0.0f}, {0.025f, len * 0.5f, 0.006f});
        s.pyramid({0.0f, 0.1f + len, 0.0f}, 0.022f, 0.06f);
        break;
    }
    case Weapon::Staff: {
        s.use_material(wood);
        s.cylinder({0.0f, -0.75f, 0.0f}, 0.025f, 0.022f, 1.75f * grow, 6);
        // The foot stays at -0.75 and only the top moves, from 1.0 at level 0 to about 1.26 at
        // level 20. Orb and prongs are placed from this value so they follow it.
        const float top = -0.75f + 1.75f * grow;
        s.use_material(b.material("orb", hex(tier_hex(item.level)), 0.3f, 0.0f,
                                  glm::vec3(hex(tier_hex(item.level)).r, hex(tier_hex(item.level)).g,
                                            hex(tier_hex(item.level)).b)));
        // The centre lies one radius above the shaft, so the orb rests on its end.
        s.sphere({0.0f, top + 0.07f, 0.0f}, glm::vec3(0.07f), 6, 4);
        s.use_material(wood);
        // Three prongs, 120 degrees apart, stand at radius 0.06 and so partly sink into the orb,
        // which makes them look like a claw around it.
        for (int i = 0; i < 3; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / 3.0f;
            s.box({0.06f * std::cos(a), top + 0.05f, 0.06f * std::sin(a)}, {0.015f, 0.08f, 0.015f});
        }
        break;
    }
    case Weapon::Shield: {
        // A round board along +y: face up, grip at the origin behind it.
        const float r = 0.26f * grow;
        s.use_material(b.material("board", hex(material_hex(Material::Leather))));
        s.cylinder({0.0f, 0.0f, 0.0f}, r, r, 0.04f, 10);
        s.use_material(trim);
        // The rim is wider than the board but ends at y = 0.035, below the board's 0.04, so it
        // shows as a ring around the face instead of covering it.
        s.cylinder({0.0f, 0.005f, 0.0f}, r + 0.025f, r + 0.025f, 0.03f, 10);
        s.box({0.0f, 0.045f, 0.0f}, {r * 0.9f, 0.008f, 0.04f});
        s.use_material(steel);
        s.cylinder({0.0f, 0.04f, 0.0f}, r * 0.3f, r * 0.15f, 0.06f, 8);
        break;
    }
    // Nothing is drawn for other held items, so their model contains the node without geometry.
    case Weapon::None:
        break;
    }
}

// The slot name alone selects the branch, with exact spelling. Each branch ends in one root node,
// since the paired pieces are gathered under "pair".
std::vector<std::uint8_t> gear_model(const CatalogItem& item) {
    GlbBuilder b;
    if (item.slot == "MainHand" || item.slot == "OffHand") {
        const int root = b.node("weapon", -1);
        Shape& s = b.shape(root);
        // Reads right to left: pose the item in the hand, then undo the grip the client will
        // apply, so that the equipped item ends up in the same pose as on a display model.
        s.set_transform(glm::inverse(grip_matrix(default_held_grip(item))) * hand_pose(item));
        draw_held(b, s, item);
        return b.glb();
    }
    // Held items have returned by now, so these materials are only created for worn pieces.
    const Look l = look_for(b, item);
    if (item.slot == "Head") {
        // The number is the mount index passed on to default_worn_grip; it has to agree with the
        // body part, or the inverse would undo the wrong grip. The lambda captures by reference,
        // which is fine because worn_part calls it before returning.
        worn_part(b, -1, "headgear", item, 0, [&](Shape& s) { draw_head(s, l, item); });
    } else if (item.slot == "Chest") {
        worn_part(b, -1, "torso", item, 1, [&](Shape& s) { draw_chest(s, l, item); });
    } else if (item.slot == "Back") {
        worn_part(b, -1, "cloak", item, 2, [&](Shape& s) { draw_cloak(s, l); });
    } else {
        // Paired pieces: one file holds both halves; the client keeps "_l" parts on the left
        // mount, "_r" parts on the right one and unmarked parts on the slot's middle mount.
        const int root = b.node("pair", -1);
        if (item.slot == "Legs") {
            // Left and right use the same drawing and differ only in node name and mount, so the
            // shape has to suit both sides without mirroring.
            worn_part(b, root, "legging_l", item, 3, [&](Shape& s) { draw_legging(s, l, item); });
            worn_part(b, root, "legging_r", item, 4, [&](Shape& s) { draw_legging(s, l, item); });
            worn_part(b, root, "belt", item, 5, [&](Shape& s) { draw_belt(s, l); });
        } else if (item.slot == "Feet") {
            worn_part(b, root, "boot_l", item, 6, [&](Shape& s) { draw_boot(s, l, item); });
            worn_part(b, root, "boot_r", item, 7, [&](Shape& s) { draw_boot(s, l, item); });
        } else if (item.slot == "Hands") {
            worn_part(b, root, "glove_l", item, 8, [&](Shape& s) { draw_glove(s, l, item); });
            worn_part(b, root, "glove_r", item, 9, [&](Shape& s) { draw_glove(s, l, item); });
        } else {
            // This last branch takes every slot name not handled above, an empty one included, so
            // a new slot needs its own branch or it will come out as bracers.
            worn_part(b, root, "bracer_l", item, 10, [&](Shape& s) { draw_bracer(s, l, item); });
            worn_part(b, root, "bracer_r", item, 11, [&](Shape& s) { draw_bracer(s, l, item); });
        }
    }
    return b.glb();
}

} // namespace velmora::assetgen
