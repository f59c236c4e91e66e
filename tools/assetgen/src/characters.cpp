/*
 * Assembles the playable class bodies and the townsfolk on top of a shared humanoid rig. A name
 * selects colours and proportions, build_humanoid turns them into a skeleton with basic geometry,
 * and further shapes are then added to the bones it returns. Class models come in a plain body
 * form and a display form with a weapon in hand, and both get the character clips; the townsfolk
 * take a separate path without that call.
 */
#include "models.hpp"
#include "rig.hpp"

namespace velmora::assetgen {

namespace {

// The shield radius has no initial value, so each branch of class_style has to set it.
struct ClassStyle {
    BodyLook look;
    Rgba shield_face;
    Rgba shield_rim;
    float shield_radius;
    std::string weapon; // item shown in the display model's hand
};

// Expects the lower-case names from class_of. Any name other than priest or rogue gets the warrior
// style, and look fields a branch leaves alone keep the defaults of BodyLook.
ClassStyle class_style(std::string_view name) {
    ClassStyle s;
    if (name == "priest") {
        s.look.torso = hex(0xf2ecd8);
        s.look.arms = hex(0xe8e0c8);
        s.look.legs = hex(0xe0d6b8);
        s.look.feet = hex(0x8a6a3a);
        s.look.hair = hex(0xd9b341); // golden skullcap
        s.look.torso_half_width = 0.18f;
        s.shield_face = hex(0xf5f0e0);
        s.shield_rim = hex(0xd4af37);
        s.shield_radius = 0.2f;
        s.weapon = "Staff_04";
    } else if (name == "rogue") {
        s.look.torso = hex(0x2f4a32);
        s.look.arms = hex(0x27302a);
        s.look.legs = hex(0x2a2622);
        s.look.feet = hex(0x1a1512);
        s.look.hair = hex(0x1f3322); // hood
        s.look.torso_half_width = 0.165f;
        s.look.torso_depth = 0.105f;
        s.look.arm_half = 0.048f;
        s.look.leg_half = 0.058f;
        s.shield_face = hex(0x3a2a1e);
        s.shield_rim = hex(0x7a7a80);
        s.shield_radius = 0.16f;
        s.weapon = "Dagger_04";
    } else {
        s.look.torso = hex(0xa3262a);
        s.look.arms = hex(0x8a8f98);
        s.look.legs = hex(0x5a4632);
        s.look.feet = hex(0x3a2a1c);
        s.look.hair = hex(0x5a3a1e);
        s.look.torso_half_width = 0.215f;
        s.look.torso_depth = 0.13f;
        s.look.arm_half = 0.062f;
        s.look.leg_half = 0.07f;
        s.shield_face = hex(0xa3262a);
        s.shield_rim = hex(0xb0b4bc);
        s.shield_radius = 0.26f;
        s.weapon = "Sword_04";
    }
    return s;
}

// Class marks that read from above: pauldrons, a hood, a robe.
void add_class_details(GlbBuilder& b, const Humanoid& h, std::string_view name) {
    if (name == "priest") {
        Shape& robe = b.shape(h.hips);
        robe.use_material(b.material("robe", hex(0xf2ecd8)));
        // The robe starts 0.78 below the hips and is 0.8 tall, so it ends 0.02 above them and
        // overlaps the torso. It hangs from the hip bone rather than the legs, so it doesn't split
        // when they move.
        robe.cylinder({0.0f, -0.78f, 0.0f}, 0.27f, 0.2f, 0.8f, 8);
        Shape& chest = b.shape(h.spine);
        chest.use_material(b.material("gold_trim", hex(0xd4af37), 0.4f, 0.7f));
        chest.box({0.0f, 0.22f, 0.125f}, {0.04f, 0.2f, 0.01f});
        chest.box({0.0f, 0.28f, 0.126f}, {0.1f, 0.035f, 0.01f});
    } else if (name == "rogue") {
        Shape& head = b.shape(h.neck);
        head.use_material(b.material("hood", hex(0x1f3322)));
        head.pyramid({0.0f, 0.3f, -0.02f}, 0.15f, 0.16f);
        // This box is still drawn in the hood material, since no other was chosen in between.
        head.box({0.0f, 0.13f, 0.1f}, {0.13f, 0.04f, 0.04f}); // scarf over the mouth
        Shape& chest = b.shape(h.spine);
        chest.use_material(b.material("belt", hex(0x5a3a22)));
        chest.box({0.0f, 0.22f, 0.0f}, {0.2f, 0.025f, 0.115f});
        chest.box({0.0f, 0.2f, 0.0f}, {0.03f, 0.2f, 0.11f});
    } else {
        const int steel = b.material("steel", hex(0xb0b4bc), 0.35f, 0.8f);
        for (int side : {0, 1}) {
            Shape& arm = b.shape(side == 0 ? h.shoulder_l : h.shoulder_r);
            arm.use_material(steel);
            arm.box({0.0f, 0.0f, 0.0f}, {0.1f, 0.06f, 0.1f});
        }
        Shape& chest = b.shape(h.spine);
        chest.use_material(b.material("belt", hex(0x4a3020)));
        chest.box({0.0f, 0.02f, 0.0f}, {0.225f, 0.03f, 0.135f});
    }
}

// The rig must come first because every later step needs its bones. The name must already be
// normalised: the comparisons here and in the helpers are exact.
void build_class(GlbBuilder& b, std::string_view name, bool display) {
    const ClassStyle style = class_style(name);
    // The root name depends on the form: the warrior's display model is "player", the others use
    // the class name, and plain bodies get a prefix, as in "body_rogue".
    const std::string root =
        display ? std::string(name == "warrior" ? "player" : name) : "body_" + std::string(name);
    const Humanoid h = build_humanoid(b, root, style.look);
    add_class_details(b, h, name);
    // Plain bodies get a shield for every class, display models only for the warrior.
    if (!display || name == "warrior")
        add_body_shield(b, h, style.shield_face, style.shield_rim, style.shield_radius);
    if (display) {
        // The weapon is found by name in the item table so that the display model uses the same
        // geometry as the item itself. If the name is missing from the table, the hand simply
        // stays empty.
        for (const CatalogItem& item : catalog_items()) {
            if (item.name != style.weapon)
                continue;
            const int weapon = b.node("weapon", h.hand_r);
            Shape& s = b.shape(weapon);
            // The pose has to be set before drawing, because draw_held works within whatever
            // transform the shape already has.
            s.set_transform(hand_pose(item));
            draw_held(b, s, item);
        }
    }
    add_character_clips(b, h);
}

// Accepts the capitalised and the lower-case spelling; everything else, including an empty name,
// falls back to the warrior.
std::string_view class_of(std::string_view name) {
    if (name == "Priest" || name == "priest")
        return "priest";
    if (name == "Rogue" || name == "rogue")
        return "rogue";
    return "warrior";
}

} // namespace

std::vector<std::uint8_t> class_body(std::string_view class_name) {
    GlbBuilder b;
    build_class(b, class_of(class_name), false);
    return b.glb();
}

std::vector<std::uint8_t> class_display(std::string_view class_name) {
    GlbBuilder b;
    build_class(b, class_of(class_name), true);
    return b.glb();
}

// Starts from the plain vendor's colours and lets known names override them. An unknown name still
// yields a complete figure with the default hat and wares, its body dressed in the default apron
// colour.
std::vector<std::uint8_t> npc_model(std::string_view name) {
    GlbBuilder b;
    BodyLook look;
    look.torso = hex(0x6b4f8a);
    look.arms = hex(0x6b4f8a);
    look.legs = hex(0x4a3a2a);
    look.hair = hex(0x7a5a3a);
    Rgba apron = hex(0xd8cfb0);
    Rgba hat = hex(0x6b3a1e);
    Rgba wares = hex(0xc8a040);
    if (name == "timberwick") {
        // The woodsman: broad, green-clad, with a big beard and a felling axe.
        look.torso = hex(0x3d6b2e);
        look.arms = hex(0xa33a2a);
        look.legs = hex(0x4a3a2a);
        look.torso_half_width = 0.23f;
        look.scale = 1.08f;
        apron = hex(0x5a3a20);
        hat = hex(0x2e4a22);
        wares = hex(0x8a5a2a);
    } else if (name == "vendor_cloth") {
        apron = hex(0xf0ead8), wares = hex(0x6a8ad0);
    } else if (name == "vendor_leather") {
        apron = hex(0x8a5a32), wares = hex(0x6a4020);
    } else if (name == "vendor_studded") {
        apron = hex(0x6a4428), wares = hex(0xa8a8a8);
    } else if (name == "vendor_chain") {
        apron = hex(0x9aa0a8), wares = hex(0x70757c);
    } else if (name == "vendor_splint") {
        apron = hex(0x5a6270), wares = hex(0xc0c4cc);
    } else if (name == "vendor_plate") {
        apron = hex(0xc8ccd4), wares = hex(0xe0c050);
    } else if (name == "vendor_shield") {
        apron = hex(0x2a4a8a), wares = hex(0xc0302a);
    } else if (name == "vendor_cloak") {
        apron = hex(0x7a2a6a), wares = hex(0x3a2a7a);
    } else if (name == "vendor_weapons") {
        apron = hex(0x3a3a3e), wares = hex(0xd0d4dc);
    }
    if (name != "timberwick" && name != "vendor") {
        // Each trade wears its own colours, so the stalls tell apart from above.
        look.torso = apron;
        look.arms = apron;
    }
    const Humanoid h = build_humanoid(b, std::string(name), look);
    Shape& chest = b.shape(h.spine);
    // For the trade vendors the trade colour has already gone to torso and arms, so their apron
    // turns to plain cloth to stand out; the other two figures wear the apron colour as an apron.
    const Rgba apron_cloth = name == "vendor" || name == "timberwick" ? apron : hex(0xd8cfb0);
    chest.use_material(b.material("apron", apron_cloth));
    // The apron is split between spine and hips so that each half follows its own bone when the
    // body bends.
    chest.box({0.0f, 0.16f, 0.135f}, {0.16f, 0.2f, 0.01f});
    Shape& pelvis = b.shape(h.hips);
    pelvis.use_material(b.material("apron", apron_cloth));
    pelvis.box({0.0f, -0.2f, 0.13f}, {0.16f, 0.2f, 0.01f});
    // A wide-brimmed hat, seen first from above, in the trade's colour band.
    Shape& head = b.shape(h.neck);
    head.use_material(b.material("hat", hat));
    // The brim and the low ring use the hat colour, the crown between them the wares colour. The
    // ring's radius of 0.135 just exceeds the crown's 0.13 at its base, so it shows around it as a
    // band.
    head.cylinder({0.0f, 0.3f, 0.0f}, 0.25f, 0.25f, 0.03f, 10);
    head.use_material(b.material("wares", wares));
    head.cylinder({0.0f, 0.33f, 0.0f}, 0.13f, 0.11f, 0.12f, 10);
    head.use_material(b.material("hat", hat));
    head.cylinder({0.0f, 0.33f, 0.0f}, 0.135f, 0.135f, 0.035f, 10);
    if (name == "timberwick") {
        head.use_material(b.material("beard", hex(0xb06a2a)));
        head.box({0.0f, 0.1f, 0.12f}, {0.12f, 0.1f, 0.04f});
        // The axe comes from the item table too, so the woodsman carries the same shape as the
        // item; with no such entry he is built without it.
        for (const CatalogItem& item : catalog_items())
            if (item.name == "Axe_01") {
                const int axe = b.node("axe", h.hand_r);
                Shape& s = b.shape(axe);
                s.set_transform(hand_pose(item));
                draw_held(b, s, item);
            }
    } else {
        // A bundle of the trade's goods carried in the left hand.
        Shape& hand = b.shape(h.hand_l);
        hand.use_material(b.material("wares", wares));
        hand.box({0.0f, -0.1f, 0.08f}, {0.08f, 0.08f, 0.1f});
    }
    return b.glb();
}

} // namespace velmora::assetgen
