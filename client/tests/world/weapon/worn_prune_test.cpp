// Paired worn pieces cut down to their mount's side by the "_l" / "_r" marks of their nodes.
#include "world/weapon/gear_harness.hpp"

#include "world/weapon/worn_prune.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace velmora::client {
namespace {

using namespace testing;

TEST(SideMarker, IsAnUnderscoreFollowedByTheLowerCaseLetterAnywhere) {
    struct Case {
        const char* name;
        bool left, right;
    };
    // The letter must come right after an underscore: "bl_r" is marked right only. Nothing is
    // asked of what follows, so "Leg_left" counts as left, and "Pad_l_r" carries both marks.
    const Case cases[] = {
        {"Boot_l", true, false}, {"Boot_r", false, true},   {"glove_l_tip", true, false},
        {"Pad_l_r", true, true}, {"Boot_L", false, false},  {"Boot_R", false, false},
        {"belt", false, false},  {"_l", true, false},       {"_", false, false},
        {"bl_r", false, true},   {"Leg_left", true, false}, {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(name_has_side_marker(c.name, 'l'), c.left);
        EXPECT_EQ(name_has_side_marker(c.name, 'r'), c.right);
    }
}

TEST(PruneStep, FollowsTheSideTheInheritedFlagAndTheChildMark) {
    struct Case {
        MountSide side;
        const char* name; // null: unnamed
        // The node stands below a kept node that carries the mount's own mark.
        bool inherited;
        // A child of the node carries the mount's own mark.
        bool child_mark;
        bool drop;
        // Handed down to the node's children as their inherited flag.
        bool children_inherit;
    };
    // On a Left mount an unmarked node needs a reason to stay: a left-marked child, or the flag
    // from a kept "Boot_l" above it. A mark of the other side decides against the node even so,
    // which is why "Pad_l_r" goes although it is also marked left. On an Unmarked mount either
    // mark is enough to drop a node.
    const Case cases[] = {
        // Unnamed nodes are kept and pass the flag on.
        {MountSide::Left, nullptr, false, false, false, false},
        {MountSide::Right, nullptr, true, false, false, true},
        {MountSide::Unmarked, nullptr, true, false, false, true},
        // Whole keeps everything.
        {MountSide::Whole, "Boot_r", false, false, false, false},
        {MountSide::Whole, "Boot_l", true, false, false, true},
        // Left, not under a marked node.
        {MountSide::Left, "Boot_l", false, false, false, true},
        {MountSide::Left, "Boot_r", false, false, true, false},
        {MountSide::Left, "Pad_l_r", false, false, true, false},
        {MountSide::Left, "pair", false, true, false, false}, // a child is marked left
        {MountSide::Left, "pair", false, false, true, false}, // nothing of this side below
        // Left, under a kept marked node.
        {MountSide::Left, "strap", true, false, false, true},
        {MountSide::Left, "Boot_r", true, false, true, false},
        {MountSide::Left, "Pad_l_r", true, false, true, false},
        // Right mirrors Left.
        {MountSide::Right, "Boot_r", false, false, false, true},
        {MountSide::Right, "Boot_l", false, false, true, false},
        {MountSide::Right, "pair", false, true, false, false},
        {MountSide::Right, "pair", false, false, true, false},
        {MountSide::Right, "strap", true, false, false, true},
        {MountSide::Right, "Boot_l", true, false, true, false},
        // Unmarked keeps only unmarked parts.
        {MountSide::Unmarked, "belt", false, false, false, false},
        {MountSide::Unmarked, "belt", true, false, false, true},
        {MountSide::Unmarked, "Boot_l", false, false, true, false},
        {MountSide::Unmarked, "Pad_l_r", false, false, true, false},
        {MountSide::Unmarked, "Boot_r", true, false, true, false},
        // Upper-case marks do not count.
        {MountSide::Left, "Boot_R", false, false, true, false},
        {MountSide::Unmarked, "Boot_L", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << side_text(c.side) << " " << (c.name ? c.name : "<unnamed>")
                                          << " inherited " << c.inherited << " child_mark " << c.child_mark);
        const std::string name = c.name ? c.name : "";
        // An unnamed node is passed as a null pointer, not as an empty name, so the two must not
        // be mixed.
        const PruneStep step = prune_step(c.side, c.name ? &name : nullptr, c.inherited, c.child_mark);
        EXPECT_EQ(step.drop, c.drop);
        // A dropped node takes what is below it along, so the flag for its children has no meaning
        // then.
        if (!step.drop) {
            EXPECT_EQ(step.children_inherit, c.children_inherit);
        }
    }
}

// A worn piece whose scene is built in code: nodes named by a nested description.
class PruneTree {
  public:
    explicit PruneTree(GearApp& g) : g_(g) {}

    // Spawned without a figure, so `mount` alone decides which side survives. It starts unpruned
    // and without children, like a piece whose scene is still loading.
    Entity piece(std::uint8_t mount, const std::string& model = "Leather_Legs_04") {
        return g_.world().spawn(WornPiece{model, mount, false}, Transform{}, GlobalTransform{},
                                Visibility::Inherited, InheritedVisibility{});
    }
    // A named node (or an unnamed one for "") under `parent`.
    Entity add(const std::string& name, Entity parent) {
        if (!name.empty()) {
            return g_.node(name, parent);
        }
        // Left without a Name component, because pruning treats a missing name differently from an
        // unmarked one.
        const Entity e =
            g_.world().spawn(Transform{}, GlobalTransform{}, Visibility::Inherited, InheritedVisibility{});
        g_.world().set_parent(e, parent);
        return e;
    }
    // The names of everything still below `root` (unnamed nodes as "-").
    std::multiset<std::string> names_below(Entity root) {
        // A multiset, since names such as "knee" and "-" occur more than once and each has to be
        // counted.
        std::multiset<std::string> out;
        // Walks the tree with a stack of its own; the order does not matter because the result is
        // sorted. `root` is skipped when it comes off the stack, and a node without Children adds
        // nothing.
        std::vector<Entity> stack{root};
        while (!stack.empty()) {
            const Entity e = stack.back();
            stack.pop_back();
            if (e != root) {
                const Name* n = g_.world().get<Name>(e);
                out.insert(n ? n->value : "-");
            }
            if (const Children* c = g_.world().get<Children>(e)) {
                stack.insert(stack.end(), c->entities.begin(), c->entities.end());
            }
        }
        return out;
    }

  private:
    // Not owned: the app has to outlive the tree.
    GearApp& g_;
};

// The generated paired models' layout: pair > legging_l, legging_r, belt, each with meshes and
// parts below, plus a strap marked the other way inside the left half.
struct PairedCase {
    std::uint8_t mount;
    std::multiset<std::string> kept;
};

TEST(WornPrune, CutsEachCopyOfAPairedModelDownToItsMountsSide) {
    // Of the 13 nodes, a Left mount keeps 5. "pair" stays for its child "legging_l"; the knee and
    // the unnamed nodes of that half stay through the inherited flag; "strap_r" goes for its own
    // mark; "belt" and "buckle" go because nothing marks them left. On mount 5 the same belt is
    // what stays.
    const PairedCase cases[] = {
        {3, {"pair", "legging_l", "-", "knee", "-"}}, // Left: the right strap inside goes too
        {4, {"pair", "legging_r", "-", "knee", "-"}}, // Right
        {5, {"pair", "belt", "-", "buckle"}},         // Unmarked (the hips)
        {0,
         {"pair", "legging_l", "-", "knee", "-", "strap_r", "legging_r", "-", "knee", "-", "belt", "-",
          "buckle"}}, // Whole: never looked at
    };
    for (const PairedCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mount));
        GearApp g;
        PruneTree t(g);
        const Entity piece = t.piece(c.mount);
        if (c.mount == 0) {
            g.world().get_mut<WornPiece>(piece)->pruned = true; // as the attachment spawns Whole pieces
        }
        const Entity pair = t.add("pair", piece);
        const Entity left = t.add("legging_l", pair);
        t.add("", left);
        const Entity knee_l = t.add("knee", left);
        t.add("", knee_l);
        t.add("strap_r", left);
        const Entity right = t.add("legging_r", pair);
        t.add("", right);
        const Entity knee_r = t.add("knee", right);
        t.add("", knee_r);
        const Entity belt = t.add("belt", pair);
        t.add("", belt);
        t.add("buckle", belt);
        // The tree was built before this first update, so the cut sees it complete; nodes arriving
        // later would be left alone.
        g.update();
        EXPECT_EQ(t.names_below(piece), c.kept);
        EXPECT_TRUE(g.world().get<WornPiece>(piece)->pruned);
    }
}

TEST(WornPrune, DropsTheOtherGloveAndLogsItOnce) {
    WorldLogCapture log;
    GearApp g;
    PruneTree t(g);
    const Entity piece = t.piece(8, "Leather_Hands_04");
    // Carries no mark itself and stays only for its child "Glove_l".
    const Entity gloves = t.add("Gloves", piece);
    const Entity glove_l = t.add("Glove_l", gloves);
    const Entity glove_r = t.add("Glove_r", gloves);
    // Frames after the first must add no second message.
    g.update(3);
    EXPECT_TRUE(g.world().is_alive(gloves));
    EXPECT_TRUE(g.world().is_alive(glove_l));
    EXPECT_FALSE(g.world().is_alive(glove_r));
    EXPECT_EQ(log.count("worn_prune: drop 'Glove_r' on Left mount (Leather_Hands_04)"), 1u);
    EXPECT_EQ(log.count("worn_prune:"), 1u);
}

TEST(WornPrune, WaitsForTheSceneAndThenPrunesOnlyOnce) {
    GearApp g;
    PruneTree t(g);
    const Entity piece = t.piece(7, "Plate_Feet_04");
    g.update(3);
    // An empty piece must not be marked as done, or the scene that arrives later would never be
    // cut.
    EXPECT_FALSE(g.world().get<WornPiece>(piece)->pruned);

    const Entity pair = t.add("pair", piece);
    t.add("boot_l", pair);
    t.add("boot_r", pair);
    g.update();
    EXPECT_TRUE(g.world().get<WornPiece>(piece)->pruned);
    EXPECT_EQ(t.names_below(piece), (std::multiset<std::string>{"pair", "boot_r"}));

    // Nodes added afterwards are left alone: the piece was cut once.
    t.add("boot_l", pair);
    g.update();
    // The new "boot_l" would be dropped on this Right mount if it were looked at.
    EXPECT_EQ(t.names_below(piece), (std::multiset<std::string>{"pair", "boot_r", "boot_l"}));
}

TEST(WornPrune, AModelWithNothingForTheSideKeepsOnlyUnnamedNodes) {
    GearApp g;
    PruneTree t(g);
    const Entity piece = t.piece(6, "Plate_Feet_04");
    // An unnamed node is kept whatever the side, but it lends no mark to what is below. "boots"
    // has no mark and no marked child, so it goes and takes "sole" along; the two unnamed nodes
    // are left.
    const Entity top = t.add("", piece);
    const Entity boots = t.add("boots", top);
    t.add("sole", boots);
    t.add("", top);
    g.update();
    EXPECT_EQ(t.names_below(piece), (std::multiset<std::string>{"-", "-"}));
}

TEST(WornPrune, PrunesThePiecesTheAttachmentSpawns) {
    GearApp g;
    const Entity figure = g.figure({{"Feet", "Plate_Feet_04"}});
    // Spawns the two pieces; they stay uncut because nothing hangs below them yet.
    g.update();
    const std::vector<Entity> pieces = g.gear_of<WornPiece>(figure);
    ASSERT_EQ(pieces.size(), 2u);
    PruneTree t(g);
    for (const Entity piece : pieces) {
        // Both pieces get the same full pair, as two copies of one model would, so a difference
        // afterwards comes from the mount.
        const Entity pair = t.add("pair", piece);
        t.add("boot_l", pair);
        t.add("boot_r", pair);
    }
    g.update();
    for (const Entity piece : pieces) {
        const WornPiece& w = *g.world().get<WornPiece>(piece);
        SCOPED_TRACE(static_cast<int>(w.mount));
        EXPECT_TRUE(w.pruned);
        EXPECT_EQ(t.names_below(piece),
                  (std::multiset<std::string>{"pair", w.mount == 6 ? "boot_l" : "boot_r"}));
    }
}

} // namespace
} // namespace velmora::client
