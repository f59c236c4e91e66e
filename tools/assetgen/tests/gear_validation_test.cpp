// Gear models for every item of the item table that can be equipped: present, readable, split
// into "_l" / "_r" halves exactly where the client cuts paired pieces, and sitting on the body
// where the client's default grips put them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "gltf_inspect.hpp"
#include "rules/item_def.hpp"

namespace velmora::assetgen::test {
namespace {

// Finds "_l" or "_r" anywhere in the name, not just at its end, so "leg_l_pivot" counts as left
// and so would a part called "blade_long".
bool marked(const std::string& name, char letter) {
    const std::string marker = std::string("_") + letter;
    return name.find(marker) != std::string::npos;
}

// Whole keeps everything, Left and Right keep one half, and Unmarked keeps what carries neither
// marker, such as the middle piece of leg armour.
enum class Side { Whole, Left, Right, Unmarked };

// The client's cut of a paired piece: the mesh nodes that stay for a mount side.
std::set<int> kept_mesh_nodes(const tinygltf::Model& m, Side side) {
    // Walks the scene from its roots, pairing each node with a flag that says whether an ancestor
    // already matched the wanted side. For a root "boots" with children "boot_l" and "boot_r", the
    // left cut keeps the root because of its marked child, keeps "boot_l" and drops "boot_r".
    std::set<int> kept;
    std::vector<std::pair<int, bool>> stack;
    for (int root : m.scenes.at(0).nodes)
        stack.emplace_back(root, false);
    while (!stack.empty()) {
        // Copied, not referenced, because the pop below destroys the stack entry.
        auto [node, inherited] = stack.back();
        stack.pop_back();
        const tinygltf::Node& n = m.nodes.at(static_cast<std::size_t>(node));
        bool keep = true;
        bool child_flag = inherited;
        // A node without a name is kept and hands its parent's flag on unchanged.
        if (!n.name.empty()) {
            const bool left = marked(n.name, 'l'), right = marked(n.name, 'r');
            // Looks one level down only: a plain group stays if a direct child has the wanted
            // marker, since dropping it would lose that child too.
            bool child_mark = false;
            for (int c : n.children) {
                const std::string& cn = m.nodes.at(static_cast<std::size_t>(c)).name;
                if ((side == Side::Left && marked(cn, 'l')) || (side == Side::Right && marked(cn, 'r')))
                    child_mark = true;
            }
            // No ancestor has matched yet, so the node has to qualify by its own name or by a
            // child's.
            if (!inherited) {
                switch (side) {
                case Side::Whole:
                    child_flag = false;
                    break;
                case Side::Left:
                    // Drops the other half, and also plain parts that lead to no left child. Only
                    // a node that is itself marked passes the flag on, so the plain parts below it
                    // are kept.
                    keep = !(right || (!left && !child_mark));
                    child_flag = left;
                    break;
                case Side::Right:
                    keep = !(left || (!right && !child_mark));
                    child_flag = right;
                    break;
                case Side::Unmarked:
                    // Here either marker excludes the node, and the flag stays false so that each
                    // descendant is judged by its own name.
                    keep = !(left || right);
                    child_flag = false;
                    break;
                }
            } else {
                // Below a matched node plain names are fine; only the opposite marker removes a
                // part.
                keep = !((side == Side::Left && right) || (side == Side::Right && left) ||
                         (side == Side::Unmarked && (left || right)));
            }
        }
        // Skipping a node skips its whole subtree, because its children are never pushed.
        if (!keep)
            continue;
        // tinygltf uses -1 for a node without a mesh. Such groups are walked through but not
        // reported.
        if (n.mesh >= 0)
            kept.insert(node);
        for (int c : n.children)
            stack.emplace_back(c, child_flag);
    }
    return kept;
}

// Whole drops nothing, so this is each mesh node reachable from the first scene and the reference
// for the split test.
std::set<int> all_mesh_nodes(const tinygltf::Model& m) {
    return kept_mesh_nodes(m, Side::Whole);
}

// These slots are worn once on each side of the body, so one model has to hold both halves.
bool paired(std::string_view slot) {
    return slot == "Legs" || slot == "Feet" || slot == "Hands" || slot == "Wrists";
}

// A load error is recorded as a failure without stopping the test, and the model returned then has
// no scenes.
tinygltf::Model load_gear(const std::string& name) {
    std::string error;
    auto model = load_glb(asset_dir() / "models" / "items" / (name + ".glb"), &error);
    if (!model) {
        ADD_FAILURE() << name << ": " << error;
        return {};
    }
    return *model;
}

TEST(GearFiles, EveryEquippableItemHasAModel) {
    int count = 0;
    for (const rules::ItemDef& item : rules::item_table()) {
        if (!item.slot)
            continue;
        SCOPED_TRACE(item.name);
        const tinygltf::Model m = load_gear(item.name);
        // Has to come before all_mesh_nodes, whose scenes.at(0) would throw on the empty model of
        // a failed load.
        ASSERT_FALSE(m.scenes.empty());
        EXPECT_FALSE(all_mesh_nodes(m).empty());
        ++count;
    }
    // 2 + 5 * 41 = 207. Without a fixed count the loop would also pass on an empty table.
    EXPECT_EQ(count, 207); // the two tools and 5 levels of 41 pieces
}

// Only the halves of paired pieces carry side markers; anchor and hidden-shield names never
// appear inside gear, so gear can neither be mistaken for a bone nor hidden as the body's shield.
TEST(GearFiles, SideMarkersOnlyOnPairedHalves) {
    const std::set<std::string> reserved = {"hand_r",      "hand_l",      "neck",        "hips",
                                            "spine_pivot", "leg_l_pivot", "leg_r_pivot", "shield",
                                            "shield_rim",  "shield_boss"};
    for (const rules::ItemDef& item : rules::item_table()) {
        if (!item.slot)
            continue;
        SCOPED_TRACE(item.name);
        const tinygltf::Model m = load_gear(item.name);
        for (const tinygltf::Node& n : m.nodes) {
            // Reserved names are compared whole, so a longer name that merely contains one is
            // allowed here.
            EXPECT_FALSE(reserved.count(n.name)) << n.name;
            // A node with both markers would be dropped by the left cut as well as the right one
            // and never be shown.
            EXPECT_FALSE(marked(n.name, 'l') && marked(n.name, 'r')) << n.name;
            if (!paired(*item.slot)) {
                EXPECT_FALSE(marked(n.name, 'l') || marked(n.name, 'r')) << n.name;
            }
        }
        // Pieces that are not cut must be free of markers in their mesh names as well as their
        // node names.
        for (const tinygltf::Mesh& mesh : m.meshes) {
            if (!paired(*item.slot)) {
                EXPECT_FALSE(marked(mesh.name, 'l') || marked(mesh.name, 'r')) << mesh.name;
            }
        }
    }
}

// Each mount of a paired slot keeps a part, the left and right mounts never show the same part,
// and together the slot's mounts show every part (legs also use the unmarked middle mount).
TEST(GearFiles, PairedPiecesSplitCleanlyBySide) {
    for (const rules::ItemDef& item : rules::item_table()) {
        if (!item.slot || !paired(*item.slot))
            continue;
        SCOPED_TRACE(item.name);
        const tinygltf::Model m = load_gear(item.name);
        // The same model is cut once for each kind of mount, and node indices make the results
        // comparable.
        const auto left = kept_mesh_nodes(m, Side::Left);
        const auto right = kept_mesh_nodes(m, Side::Right);
        const auto middle = kept_mesh_nodes(m, Side::Unmarked);
        EXPECT_FALSE(left.empty());
        EXPECT_FALSE(right.empty());
        // A part kept on both sides would be drawn twice on the body, once at each mount.
        for (int n : left)
            EXPECT_FALSE(right.count(n));
        std::set<int> shown = left;
        shown.insert(right.begin(), right.end());
        // Only legs have a mount for unmarked parts. For the other paired slots such a part stays
        // out of the union and fails the comparison below.
        if (*item.slot == "Legs") {
            EXPECT_FALSE(middle.empty());
            shown.insert(middle.begin(), middle.end());
        }
        EXPECT_EQ(shown, all_mesh_nodes(m));
    }
}

// --- placement on the body, with the client's default grips ---

struct Grip {
    // Offset from the bone, in the bone's own axes.
    glm::vec3 t;
    // Angles in radians about x, y and z.
    glm::vec3 r;
    // One scale factor for the three axes.
    float s;
};

// Scales first, then rotates, then moves. Within the rotation the turn about z acts first and the
// one about x last.
glm::mat4 grip_matrix(const Grip& g) {
    const glm::quat q = glm::angleAxis(g.r.x, glm::vec3(1, 0, 0)) *
                        glm::angleAxis(g.r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(g.r.z, glm::vec3(0, 0, 1));
    glm::mat4 m = glm::mat4_cast(q) * glm::mat4(g.s);
    // glm::mat4(s) puts the scale on all four diagonal entries, so replacing the whole last column
    // also sets w back to 1.
    m[3] = glm::vec4(g.t, 1.0f);
    return m;
}

struct Mount {
    // Name of the body node that the piece hangs from.
    const char* bone;
    // Which cut of the piece this mount shows.
    Side side;
    glm::vec3 t;
};
// The client's worn mounts by slot (rotation 0, scale 1).
const std::map<std::string, std::vector<Mount>> kMounts = {
    {"Head", {{"neck", Side::Whole, {0.0f, 0.1f, 0.0f}}}},
    {"Chest", {{"spine_pivot", Side::Whole, {0.0f, 0.2f, 0.0f}}}},
    {"Back", {{"spine_pivot", Side::Whole, {0.0f, 0.16f, -0.16f}}}},
    {"Legs",
     {{"leg_l_pivot", Side::Left, {0.14f, -0.42f, 0.0f}},
      {"leg_r_pivot", Side::Right, {-0.14f, -0.42f, 0.0f}},
      {"hips", Side::Unmarked, {0.0f, -0.26f, 0.0f}}}},
    {"Feet",
     {{"leg_l_pivot", Side::Left, {0.12f, -0.74f, 0.0f}},
      {"leg_r_pivot", Side::Right, {-0.12f, -0.74f, 0.0f}}}},
    {"Hands", {{"hand_l", Side::Left, {0.11f, 0.0f, 0.0f}}, {"hand_r", Side::Right, {-0.11f, 0.0f, 0.0f}}}},
    {"Wrists",
     {{"hand_l", Side::Left, {0.08f, 0.15f, 0.0f}}, {"hand_r", Side::Right, {-0.08f, 0.15f, 0.0f}}}},
};

// Default worn grips of the three tuned items, for their slot's primary mount; the right foot
// gets the mirrored grip.
Grip worn_grip(const std::string& item, const Mount& mount, const Mount& primary) {
    // Replacement offsets and scales for the slot's first mount. Items not listed use the plain
    // mount offset at scale 1.
    const std::map<std::string, Grip> tuned = {{"Plate_Head_04", {{0.0f, 0.12f, -0.01f}, {}, 1.0f}},
                                               {"Plate_Chest_04", {{-0.01f, 0.23f, 0.0f}, {}, 1.05f}},
                                               {"Plate_Feet_04", {{0.14f, -0.76f, 0.03f}, {}, 1.15f}}};
    const auto it = tuned.find(item);
    if (it == tuned.end())
        return {mount.t, {}, 1.0f};
    const Grip& s = it->second;
    // On the primary mount the two offsets cancel, leaving exactly the tuned translation.
    if (std::string(mount.bone) == primary.bone)
        return {mount.t + (s.t - primary.t), {}, s.s};
    // The right side takes over the change with x negated. For the tuned feet the left moves from
    // 0.12 to 0.14, so the right moves from -0.12 to -0.14, while height, depth and scale change
    // alike.
    if (primary.side == Side::Left && mount.side == Side::Right)
        return {
            mount.t + glm::vec3(-(s.t.x - primary.t.x), s.t.y - primary.t.y, s.t.z - primary.t.z), {}, s.s};
    return {mount.t, {}, 1.0f};
}

struct Body {
    tinygltf::Model model;
    // One matrix for each node of the model, under the same index, mapping the node's space to
    // model space.
    std::vector<glm::mat4> global;
    // The first node with the name wins. An unknown bone yields the identity, which places the
    // piece relative to the model origin.
    glm::mat4 bone(const std::string& name) const {
        const auto found = nodes_named(model, name);
        return found.empty() ? glm::mat4(1.0f) : global.at(static_cast<std::size_t>(found.front()));
    }
};

Body warrior() {
    std::string error;
    Body b{*load_glb(asset_dir() / "models" / "body_warrior.glb", &error), {}};
    // Filled in after the model is stored, so that the matrices belong to the nodes bone() looks
    // up.
    b.global = global_matrices(b.model);
    return b;
}

// Bounding box of the chosen nodes once the gear hangs at the given matrix. Each mesh first goes
// through its own node's matrix inside the gear, then through the mount. With no nodes the box
// stays empty, which callers check before using its centre.
Bounds placed(const tinygltf::Model& gear, const std::set<int>& nodes, const glm::mat4& at) {
    const auto global = global_matrices(gear);
    Bounds b;
    for (int n : nodes)
        for (glm::vec3 p : mesh_points(gear, n, at * global.at(static_cast<std::size_t>(n))))
            b.add(p);
    return b;
}

// Where each worn piece lands on the standing warrior, by height and side (the figure faces +z,
// its left side is +x).
TEST(GearPlacement, WornPiecesCoverTheirBodyPart) {
    const Body body = warrior();
    struct Band {
        float lo, hi;
    };
    // Height ranges for the centre of a piece, measured from the ground. Edges may stick out; only
    // the centre has to lie inside.
    const std::map<std::string, Band> band = {{"Head", {1.45f, 2.0f}},  {"Chest", {0.8f, 1.55f}},
                                              {"Back", {0.5f, 1.55f}},  {"Legs", {0.15f, 0.95f}},
                                              {"Feet", {-0.05f, 0.3f}}, {"Hands", {0.65f, 0.95f}},
                                              {"Wrists", {0.8f, 1.15f}}};
    for (const rules::ItemDef& item : rules::item_table()) {
        // Slots without a worn mount, such as MainHand and OffHand, are left to the test of held
        // items.
        if (!item.slot || !kMounts.count(std::string(*item.slot)))
            continue;
        SCOPED_TRACE(item.name);
        const tinygltf::Model gear = load_gear(item.name);
        const auto& mounts = kMounts.at(std::string(*item.slot));
        for (const Mount& mount : mounts) {
            const glm::mat4 at =
                body.bone(mount.bone) * grip_matrix(worn_grip(item.name, mount, mounts.front()));
            const Bounds b = placed(gear, kept_mesh_nodes(gear, mount.side), at);
            ASSERT_FALSE(b.empty()) << mount.bone;
            const glm::vec3 c = b.center();
            const Band want = band.at(std::string(*item.slot));
            // The middle leg piece gets its own range, 0.80 to 1.10, because it may sit higher
            // than the 0.95 the leg band allows.
            if (mount.side == Side::Unmarked) {
                EXPECT_NEAR(c.y, 0.95f, 0.15f) << "belt at the hips";
            } else {
                EXPECT_GT(c.y, want.lo) << mount.bone;
                EXPECT_LT(c.y, want.hi) << mount.bone;
            }
            // Left is +x, so each half must be clearly off the middle on its own side, while whole
            // and middle pieces stay within 0.05 of it. Swapped halves would fail here.
            if (mount.side == Side::Left) {
                EXPECT_GT(c.x, 0.05f) << mount.bone;
            } else if (mount.side == Side::Right) {
                EXPECT_LT(c.x, -0.05f) << mount.bone;
            } else {
                EXPECT_LT(std::abs(c.x), 0.05f);
            }
            // The figure faces +z, so behind means negative z. The extent is checked too, since a
            // short cape could have its centre in the right range.
            if (*item.slot == "Back") {
                EXPECT_LT(b.lo.z, -0.15f) << "cloak hangs behind the back";
                EXPECT_GT(b.hi.y - b.lo.y, 0.8f) << "cloak reaches down the back";
            }
        }
    }
}

// Held items sit in the fist with the client's default grip for them and point the right way.
TEST(GearPlacement, HeldItemsSitInTheHand) {
    const Body body = warrior();
    // Both tools have grips of their own, which replace the general weapon grip below.
    const std::map<std::string, Grip> own = {
        {"Axe_01", {{-0.07f, 0.08f, 0.43f}, {1.4f, 0.0f, 0.15f}, 1.25f}},
        {"Pickaxe_01", {{0.07f, 0.06f, 0.37f}, {1.4f, 3.15f, 0.15f}, 1.25f}}};
    const Grip weapon{{0.01f, -0.01f, 0.51f}, {1.4f, 1.55f, 0.15f}, 1.25f};
    const Grip staff{{0.02f, -0.02f, 0.2f}, {0.35f, -0.5f, -0.3f}, 1.0f};
    const Grip shield{{-0.1f, 0.0f, -0.02f}, {1.7f, -1.6f, 3.2f}, 0.9f};
    for (const rules::ItemDef& item : rules::item_table()) {
        if (!item.slot || (*item.slot != "MainHand" && *item.slot != "OffHand"))
            continue;
        SCOPED_TRACE(item.name);
        const bool off = *item.slot == "OffHand";
        // The slot decides first, so anything in the off hand is held like a shield; staffs differ
        // from the other main-hand items.
        Grip g = off ? shield : (item.weapon_type == rules::WeaponType::Staff ? staff : weapon);
        if (own.count(item.name))
            g = own.at(item.name);
        // Shields hang from the left hand, everything else from the right.
        const glm::mat4 hand = body.bone(off ? "hand_l" : "hand_r");
        const tinygltf::Model gear = load_gear(item.name);
        const auto nodes = all_mesh_nodes(gear);
        const Bounds b = placed(gear, nodes, hand * grip_matrix(g));
        ASSERT_FALSE(b.empty());
        // The fist is at, or right behind, the item (a handle passes through it, a shield's
        // board lies against it).
        const glm::vec3 fist = glm::vec3(hand * glm::vec4(0, -0.02f, 0, 1));
        // Clamping gives the point of the box nearest to the fist, so the distance is 0 inside it.
        // A fist 0.1 behind a shield still passes, one 0.15 away does not.
        EXPECT_LT(glm::length(fist - glm::clamp(fist, b.lo, b.hi)), 0.12f);
        // The closeness check alone would accept an item turned the wrong way, so each kind is
        // also checked for direction: shields by their centre, staffs by their top and the rest by
        // their reach along +z.
        if (off) {
            EXPECT_GT(b.center().x, 0.35f) << "shield on the outside of the left arm";
        } else if (item.weapon_type == rules::WeaponType::Staff) {
            EXPECT_GT(b.hi.y, 1.6f) << "staff stands tall";
        } else {
            EXPECT_GT(b.hi.z, 0.3f) << "blade or tool points forward";
        }
    }
}

} // namespace
} // namespace velmora::assetgen::test
