// The models the client requests under "models/": present, readable, with the nodes and the
// animation clips the client looks up by name and by index.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "gltf_inspect.hpp"

namespace velmora::assetgen::test {
namespace {

const std::array<const char*, 7> kAnchors = {"hand_r",      "hand_l",      "neck",       "hips",
                                             "spine_pivot", "leg_l_pivot", "leg_r_pivot"};

tinygltf::Model load_model(const std::string& stem) {
    std::string error;
    auto model = load_glb(asset_dir() / "models" / (stem + ".glb"), &error);
    if (!model) {
        ADD_FAILURE() << stem << ": " << error;
        return {};
    }
    return *model;
}

std::string animation_name(const tinygltf::Model& m, std::size_t i) {
    return i < m.animations.size() ? m.animations[i].name : "(missing)";
}

// Every path the client requests as a scene has a scene with at least one mesh under it.
TEST(ModelFiles, EveryRequestedSceneLoads) {
    const char* stems[] = {
        "player",         "body_warrior",  "body_rogue",   "body_priest",    "skeleton",
        "goblin",         "orc",           "ghoul",        "troll",          "golem",
        "banshee",        "shadowstalker", "minotaur",     "deathknight",    "frostgiant",
        "lich",           "vendor",        "vendor_cloth", "vendor_leather", "vendor_studded",
        "vendor_chain",   "vendor_splint", "vendor_plate", "vendor_shield",  "vendor_cloak",
        "vendor_weapons", "campfire",      "house_small",  "chapel",         "tavern",
        "timberwick",     "tree",          "rock",         "rogue",          "priest"};
    for (const char* stem : stems) {
        SCOPED_TRACE(stem);
        const tinygltf::Model m = load_model(stem);
        ASSERT_FALSE(m.scenes.empty());
        ASSERT_FALSE(m.scenes[0].nodes.empty());
        EXPECT_FALSE(m.meshes.empty());
        for (const tinygltf::Animation& anim : m.animations)
            for (const tinygltf::AnimationChannel& ch : anim.channels) {
                ASSERT_GE(ch.target_node, 0);
                ASSERT_LT(static_cast<std::size_t>(ch.target_node), m.nodes.size());
            }
    }
}

// The client fills walk, attack, idle, sit, two-handed attack, two-handed idle from the body
// file's animations 5, 0, 2, 4, 1, 3.
TEST(ModelFiles, ClassBodiesCarryAnchorsShieldAndSixClipsInSlotOrder) {
    for (const char* stem : {"body_warrior", "body_rogue", "body_priest"}) {
        SCOPED_TRACE(stem);
        const tinygltf::Model m = load_model(stem);
        ASSERT_EQ(m.animations.size(), 6u);
        EXPECT_EQ(animation_name(m, 5), "walk");
        EXPECT_EQ(animation_name(m, 0), "attack");
        EXPECT_EQ(animation_name(m, 2), "idle");
        EXPECT_EQ(animation_name(m, 4), "sit");
        EXPECT_EQ(animation_name(m, 1), "attack_2h");
        EXPECT_EQ(animation_name(m, 3), "idle_2h");
        for (const char* anchor : kAnchors)
            EXPECT_EQ(nodes_named(m, anchor).size(), 1u) << anchor;
        for (const char* hidden : {"shield", "shield_rim", "shield_boss"})
            EXPECT_EQ(nodes_named(m, hidden).size(), 1u) << hidden;
    }
}

// Clips move the rig only by node transforms, and every clip keys the same joints so that
// switching clips never leaves a limb in the previous clip's pose.
TEST(ModelFiles, BodyClipsAnimateTheSameJointsByNodeTransforms) {
    const tinygltf::Model m = load_model("body_warrior");
    ASSERT_FALSE(m.animations.empty());
    auto targets = [](const tinygltf::Animation& a) {
        std::vector<std::pair<int, std::string>> t;
        for (const auto& ch : a.channels)
            t.emplace_back(ch.target_node, ch.target_path);
        std::sort(t.begin(), t.end());
        return t;
    };
    const auto first = targets(m.animations[0]);
    for (const tinygltf::Animation& a : m.animations) {
        SCOPED_TRACE(a.name);
        EXPECT_EQ(targets(a), first);
        for (const auto& ch : a.channels)
            EXPECT_TRUE(ch.target_path == "rotation" || ch.target_path == "translation");
    }
    EXPECT_TRUE(m.skins.empty());
}

// Monster clips are read as walk, attack, idle from animations 2, 0, 1.
TEST(ModelFiles, MonstersHaveThreeClipsInSlotOrder) {
    for (const char* stem : {"skeleton", "goblin", "orc", "ghoul", "troll", "golem", "banshee",
                             "shadowstalker", "minotaur", "deathknight", "frostgiant", "lich"}) {
        SCOPED_TRACE(stem);
        const tinygltf::Model m = load_model(stem);
        ASSERT_EQ(m.animations.size(), 3u);
        EXPECT_EQ(animation_name(m, 2), "walk");
        EXPECT_EQ(animation_name(m, 0), "attack");
        EXPECT_EQ(animation_name(m, 1), "idle");
    }
}

// Figures face +z (yaw 0): with +y up, their left hand and leg are then on the +x side, and the
// display model's weapon points ahead of them.
TEST(ModelFiles, FiguresFaceYawZero) {
    for (const char* stem : {"body_warrior", "body_rogue", "body_priest", "player", "rogue", "priest",
                             "vendor", "timberwick", "skeleton", "orc", "lich"}) {
        SCOPED_TRACE(stem);
        const tinygltf::Model m = load_model(stem);
        const auto global = global_matrices(m);
        auto x_of = [&](const char* name) {
            const auto found = nodes_named(m, name);
            return found.empty() ? 0.0f : global.at(static_cast<std::size_t>(found.front()))[3].x;
        };
        EXPECT_GT(x_of("hand_l"), 0.1f);
        EXPECT_LT(x_of("hand_r"), -0.1f);
        EXPECT_GT(x_of("leg_l_pivot"), 0.05f);
        EXPECT_LT(x_of("leg_r_pivot"), -0.05f);
    }
    const tinygltf::Model player = load_model("player");
    const auto weapon = nodes_named(player, "weapon");
    ASSERT_EQ(weapon.size(), 1u);
    Bounds b;
    for (glm::vec3 p :
         mesh_points(player, weapon[0], global_matrices(player).at(static_cast<std::size_t>(weapon[0]))))
        b.add(p);
    EXPECT_GT(b.hi.z, 0.5f);
}

// Models stand on the ground at the origin: nothing far below y = 0, feet near it.
TEST(ModelFiles, FiguresStandOnTheOrigin) {
    for (const char* stem : {"body_warrior", "body_rogue", "body_priest", "vendor", "timberwick", "goblin",
                             "golem", "shadowstalker", "frostgiant", "campfire", "tree", "rock"}) {
        SCOPED_TRACE(stem);
        const tinygltf::Model m = load_model(stem);
        const auto global = global_matrices(m);
        Bounds b;
        for (std::size_t i = 0; i < m.nodes.size(); ++i)
            for (glm::vec3 p : mesh_points(m, static_cast<int>(i), global[i]))
                b.add(p);
        ASSERT_FALSE(b.empty());
        EXPECT_NEAR(b.lo.y, 0.0f, 0.05f);
        EXPECT_LT(std::abs(b.center().x), 0.35f);
        EXPECT_LT(std::abs(b.center().z), 0.35f);
    }
}

// Buildings are centred on their footprint (the client places them at its centre), keep within
// the footprint and its one-tile ring, and have a door on the front edge where the placement
// marker shows it: (1.5, depth / 2) for the tavern, (0, depth / 2) otherwise.
TEST(ModelFiles, BuildingsFitTheirFootprintWithTheDoorOnTheFront) {
    struct Case {
        const char* stem;
        float width, depth, door_x;
    };
    for (const Case c :
         {Case{"house_small", 2, 3, 0.0f}, Case{"chapel", 4, 6, 0.0f}, Case{"tavern", 7, 4, 1.5f}}) {
        SCOPED_TRACE(c.stem);
        const tinygltf::Model m = load_model(c.stem);
        const auto global = global_matrices(m);
        Bounds b;
        for (std::size_t i = 0; i < m.nodes.size(); ++i)
            for (glm::vec3 p : mesh_points(m, static_cast<int>(i), global[i]))
                b.add(p);
        EXPECT_NEAR(b.lo.y, 0.0f, 0.05f);
        EXPECT_GE(b.lo.x, -c.width / 2 - 1.0f);
        EXPECT_LE(b.hi.x, c.width / 2 + 1.0f);
        EXPECT_GE(b.lo.z, -c.depth / 2 - 1.0f);
        EXPECT_LE(b.hi.z, c.depth / 2 + 1.0f);
        EXPECT_GT(b.hi.x - b.lo.x, c.width * 0.8f);
        EXPECT_GT(b.hi.z - b.lo.z, c.depth * 0.8f);
        const auto doors = nodes_named(m, "door");
        ASSERT_EQ(doors.size(), 1u);
        Bounds door;
        for (glm::vec3 p : mesh_points(m, doors[0], global[static_cast<std::size_t>(doors[0])]))
            door.add(p);
        EXPECT_NEAR(door.center().x, c.door_x, 0.1f);
        EXPECT_NEAR(door.hi.z, c.depth / 2, 0.1f);
    }
}

// The prop merger flattens the node tree and buckets geometry by material; give it several
// nodes, more than one material and the attributes it reads.
TEST(ModelFiles, TreeAndRockAreSeveralNodesAndMaterials) {
    for (const char* stem : {"tree", "rock"}) {
        SCOPED_TRACE(stem);
        const tinygltf::Model m = load_model(stem);
        int mesh_nodes = 0;
        for (const auto& n : m.nodes)
            mesh_nodes += n.mesh >= 0 ? 1 : 0;
        EXPECT_GE(mesh_nodes, 2);
        EXPECT_GE(m.materials.size(), 2u);
        for (const auto& mesh : m.meshes)
            for (const auto& prim : mesh.primitives) {
                ASSERT_TRUE(prim.attributes.count("POSITION"));
                const auto& acc = m.accessors.at(static_cast<std::size_t>(prim.attributes.at("POSITION")));
                EXPECT_EQ(acc.type, TINYGLTF_TYPE_VEC3);
                EXPECT_EQ(acc.componentType, TINYGLTF_COMPONENT_TYPE_FLOAT);
                EXPECT_TRUE(prim.attributes.count("NORMAL"));
                EXPECT_TRUE(prim.attributes.count("TEXCOORD_0"));
                EXPECT_GE(prim.indices, 0);
                EXPECT_GE(prim.material, 0);
            }
        // One tile per prop: stay inside the tile around the origin.
        const auto global = global_matrices(m);
        for (std::size_t i = 0; i < m.nodes.size(); ++i)
            for (glm::vec3 p : mesh_points(m, static_cast<int>(i), global[i])) {
                EXPECT_LE(std::abs(p.x), 0.6f);
                EXPECT_LE(std::abs(p.z), 0.6f);
            }
    }
}

} // namespace
} // namespace velmora::assetgen::test
