/*
 * Checks glTF loading from end to end: a GltfBuilder writes files into a temporary folder, an
 * AssetServer loads them, and the tests look at the handles, the loaded data and the log. The load
 * calls only start the work, so wait_all has to succeed before a result is read. The fixture gives
 * its tests one small character to read as a document, as scenes and as clips. The other tests
 * write inconsistent or cut-off files and expect the Failed state.
 */
#include "log_capture.hpp"
#include "temp_dir.hpp"
#include "test_gltf.hpp"

#include <velmora/asset/asset_server.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>

namespace velmora {
namespace {

using namespace std::chrono_literals;
using test::GltfBuilder;

// A small character: "root" with the children "body" (a quad mesh) and "arm" > "hand", a
// second parentless node "lamp", two scenes and two clips.
void write_character(const std::filesystem::path& file) {
    GltfBuilder b;
    const int red = b.material("red", {1, 0, 0, 1});
    // Nodes are numbered in the order they are created: root 0, body 1, arm 2, hand 3, lamp 4. The
    // tests compare against these numbers, so a node added in between would shift them.
    const int root = b.node("root", {1, 2, 3});
    // 0.7071 is the sine and cosine of 45 degrees, half the angle, so this is a quarter turn about
    // Y.
    const int body = b.node("body", {0, 1, 0}, {0, 0.7071067811865476, 0, 0.7071067811865476});
    const int arm = b.node("arm", {0.5, 0, 0}, {0, 0, 0, 1}, {2, 2, 2});
    const int hand = b.node("hand", {0, -1, 0});
    const int lamp = b.node("lamp", {5, 0, 0});
    b.child(root, body);
    b.child(root, arm);
    b.child(arm, hand);
    b.attach_mesh(body, b.quad_mesh(red));
    b.scene("main", {root});
    b.scene("lamp only", {lamp});
    // The arm's y goes 0, 2, 0 over two seconds, while the hand turns 90 degrees in the first
    // second and has no later key. The clip's length of 2 comes from the arm.
    b.animation("wave",
                {{arm, "translation", {0, 1, 2}, {0, 0, 0, 0, 2, 0, 0, 0, 0}},
                 {hand, "rotation", {0, 1}, {0, 0, 0, 1, 0, 0.7071067811865476f, 0, 0.7071067811865476f}}});
    b.animation("blink", {{lamp, "scale", {0, 0.5f, 1}, {1, 1, 1, 0, 0, 0, 1, 1, 1}, "STEP"}});
    b.write(file);
}

class GltfLoad : public ::testing::Test {
  protected:
    void SetUp() override { write_character(dir.path() / "models/hero.glb"); }
    // Declared before the server, which takes its path on construction. Members are destroyed in
    // reverse, so the folder object also outlives the server.
    test::TempDir dir;
    AssetServer server{dir.path()};
};

TEST_F(GltfLoad, RawDocumentHasNodesTransformsAndPrimitives) {
    const Handle<GltfDocument> doc = server.load_gltf("models/hero.glb");
    EXPECT_EQ(doc.state(), LoadState::Loading);
    ASSERT_TRUE(server.wait_all(5s));
    ASSERT_EQ(doc.state(), LoadState::Loaded);
    const GltfDocument& d = *doc.get();

    ASSERT_EQ(d.nodes.size(), 5u);
    // Only root and lamp were never made a child of another node.
    EXPECT_EQ(d.parentless_nodes(), (std::vector<std::uint32_t>{0, 4}));
    EXPECT_EQ(d.nodes[0].name, "root");
    EXPECT_EQ(d.nodes[0].translation, glm::vec3(1, 2, 3));
    EXPECT_EQ(d.nodes[0].children, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(d.nodes[3].parent, 2u);
    EXPECT_EQ(d.nodes[2].scale, glm::vec3(2, 2, 2));
    EXPECT_NEAR(d.nodes[1].rotation.y, 0.70710678f, 1e-6f); // stored x, y, z, w in the file
    EXPECT_NEAR(d.nodes[1].rotation.w, 0.70710678f, 1e-6f);

    ASSERT_EQ(d.nodes[1].mesh, 0u);
    const GltfPrimitive& p = d.meshes[0].primitives.at(0);
    EXPECT_EQ(p.positions.size(), 4u);
    EXPECT_EQ(p.positions[2], glm::vec3(1, 1, 0));
    EXPECT_EQ(p.normals.at(0), glm::vec3(0, 0, 1));
    EXPECT_EQ(p.uvs.at(1), glm::vec2(1, 1));
    EXPECT_EQ(p.colors.at(1), glm::vec4(0, 1, 0, 1)); // normalised bytes
    EXPECT_NEAR(p.colors.at(3).a, 128.0f / 255.0f, 1e-6f);
    // Two triangles that share the edge between corners 0 and 2.
    EXPECT_EQ(p.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    ASSERT_EQ(p.material, 0u);
    EXPECT_EQ(d.materials[0].name, "red");
    EXPECT_EQ(d.materials[0].base_color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(d.scenes.size(), 2u);
    EXPECT_EQ(d.animations.size(), 2u);
}

TEST_F(GltfLoad, ScenesByIndexShareOneDocument) {
    const Handle<GltfScene> first = server.load_scene("models/hero.glb#Scene0");
    const Handle<GltfScene> second = server.load_scene("models/hero.glb#Scene1");
    const Handle<GltfScene> again = server.load_scene("models/hero.glb#Scene0");
    EXPECT_TRUE(first == again); // one asset per path
    ASSERT_TRUE(server.wait_all(5s));
    ASSERT_TRUE(first.is_loaded());
    ASSERT_TRUE(second.is_loaded());
    EXPECT_EQ(first.get()->desc().roots, (std::vector<std::uint32_t>{0}));
    // Roots are node indices in the whole document, not positions within the scene, hence 4 for
    // the lamp.
    EXPECT_EQ(second.get()->desc().roots, (std::vector<std::uint32_t>{4}));
    EXPECT_EQ(first.get()->document, second.get()->document);
}

TEST_F(GltfLoad, ClipsByIndexSampleTheirKeys) {
    const Handle<AnimationClip> wave = server.load_clip("models/hero.glb#Animation0");
    const Handle<AnimationClip> blink = server.load_clip("models/hero.glb#Animation1");
    ASSERT_TRUE(server.wait_all(5s));
    ASSERT_TRUE(wave.is_loaded() && blink.is_loaded());

    const AnimationClip& w = *wave.get();
    EXPECT_EQ(w.name, "wave");
    EXPECT_FLOAT_EQ(w.duration, 2.0f);
    ASSERT_EQ(w.curves.size(), 2u);
    // A curve finds its node by the names from the topmost node down. Curves keep the order in
    // which the channels were written: arm, then hand.
    EXPECT_EQ(w.curves[0].path, (std::vector<std::string>{"root", "arm"}));
    EXPECT_EQ(w.curves[1].path, (std::vector<std::string>{"root", "arm", "hand"}));
    struct Case {
        float time;
        float arm_y;
        float hand_angle_deg;
    };
    // At 0.5 the arm is halfway from 0 to 2 and the hand halfway to 90 degrees. At 1.5 the arm is
    // halfway back down, while the hand is past its last key and stays at 90.
    for (const Case c : {Case{0.0f, 0.0f, 0.0f}, Case{0.5f, 1.0f, 45.0f}, Case{1.0f, 2.0f, 90.0f},
                         Case{1.5f, 1.0f, 90.0f}, Case{2.0f, 0.0f, 90.0f}}) {
        SCOPED_TRACE(c.time);
        EXPECT_NEAR(w.sample(0, c.time).translation->y, c.arm_y, 1e-5f);
        const glm::quat q = *w.sample(1, c.time).rotation;
        // The w of a unit quaternion is the cosine of half the angle. abs treats q and -q as the
        // same turn, and min keeps a w rounded just above 1 from making acos return NaN.
        EXPECT_NEAR(glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(q.w)))), c.hand_angle_deg, 1e-2f);
    }

    const AnimationClip& b = *blink.get();
    ASSERT_EQ(b.curves.size(), 1u);
    EXPECT_EQ(b.curves[0].path, (std::vector<std::string>{"lamp"}));
    // The keys are 1, 0, 1 at times 0, 0.5 and 1, each held until the next. Linear blending would
    // give 0.6 at 0.2 and 0.8 at 0.9.
    for (const auto& [time, scale] : {std::pair{0.2f, 1.0f}, {0.5f, 0.0f}, {0.9f, 0.0f}, {1.0f, 1.0f}}) {
        SCOPED_TRACE(time);
        EXPECT_FLOAT_EQ(b.sample(0, time).scale->x, scale);
    }
}

TEST_F(GltfLoad, FailuresGiveFailedStateAndOneLogLine) {
    // Begins with the binary glTF magic, but no valid header follows.
    dir.write("models/garbage.glb", "glTF this is not");
    struct Case {
        const char* path;
        bool scene; // else clip
        const char* reason;
    };
    const Case cases[] = {
        {"models/missing.glb#Scene0", true, "file not found"},
        {"models/hero.glb#Scene2", true, "the file has 2 scenes"},
        {"models/hero.glb#Animation9", false, "the file has 2 animations"},
        {"models/garbage.glb#Scene0", true, "its file did not load"},
        {"../hero.glb#Scene0", true, "not a path inside the asset folder"},
        {"models/hero.glb", true, "expected a #SceneN label"},
        {"models/hero.glb#Scene0", false, "expected an #AnimationN label"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A fresh capture per case, so the counts below cover this load alone.
        test::LogCapture log("engine::asset");
        Handle<GltfScene> scene;
        Handle<AnimationClip> clip;
        if (c.scene) {
            scene = server.load_scene(c.path);
        } else {
            clip = server.load_clip(c.path);
        }
        ASSERT_TRUE(server.wait_all(5s));
        EXPECT_EQ(c.scene ? scene.state() : clip.state(), LoadState::Failed);
        EXPECT_EQ(c.scene ? scene.get() : nullptr, nullptr);
        EXPECT_EQ(log.count_containing(c.reason), 1u) << ::testing::PrintToString(log.lines());
        // The quotes enclose the full path with its label, so a line that names only the file does
        // not count.
        EXPECT_EQ(log.count_containing(std::string("'") + c.path + "'"), 1u);
    }
}

// Files that the glTF library reads but whose content is inconsistent.
TEST(GltfDecode, InconsistentFilesFailWithoutCrashing) {
    test::TempDir dir;
    struct Case {
        const char* name;
        // Puts a single inconsistency into an empty builder. The lambdas capture nothing, so they
        // convert to a plain function pointer.
        void (*damage)(GltfBuilder&);
        const char* reason;
    };
    const Case cases[] = {
        {"index beyond vertices",
         [](GltfBuilder& b) {
             // Three vertices allow the indices 0 to 2, which makes 3 the first one out of range.
             const int pos = b.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, TINYGLTF_TYPE_VEC3);
             b.attach_mesh(b.node("n"), b.mesh(pos, -1, -1, -1, b.indices_u16({0, 1, 3}), -1));
         },
         "index 3 beyond 3 vertices"},
        {"accessor longer than its buffer view",
         [](GltfBuilder& b) {
             const int pos = b.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, TINYGLTF_TYPE_VEC3);
             // The buffer view holds 3 vectors of 12 bytes, 36 in all, while the accessor now
             // claims 12 million.
             b.model().accessors[static_cast<std::size_t>(pos)].count = 1000000;
             b.attach_mesh(b.node("n"), b.mesh(pos, -1, -1, -1, -1, -1));
         },
         "outside"},
        {"normals shorter than positions",
         [](GltfBuilder& b) {
             const int pos = b.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, TINYGLTF_TYPE_VEC3);
             const int nrm = b.floats({0, 0, 1}, TINYGLTF_TYPE_VEC3);
             b.attach_mesh(b.node("n"), b.mesh(pos, nrm, -1, -1, -1, -1));
         },
         "normal count"},
        {"node that is its own grandparent",
         [](GltfBuilder& b) {
             const int a = b.node("a");
             const int c = b.node("c");
             b.child(a, c);
             // Closes the loop a, c, a. Neither node is parentless, and a walk up the parents
             // would never reach an end.
             b.child(c, a);
         },
         "node"},
        {"key times going backwards",
         [](GltfBuilder& b) {
             const int n = b.node("n");
             b.animation("bad", {{n, "translation", {1, 0.5f}, {0, 0, 0, 1, 1, 1}}});
         },
         "key times are not increasing"},
        {"fewer key values than key times",
         [](GltfBuilder& b) {
             const int n = b.node("n");
             // Three key times need nine floats for a translation; six make only two values.
             b.animation("bad", {{n, "translation", {0, 1, 2}, {0, 0, 0, 1, 1, 1}}});
         },
         "key value count"},
        {"primitive with a missing material",
         [](GltfBuilder& b) { b.attach_mesh(b.node("n"), b.quad_mesh(7)); }, "material"},
    };
    AssetServer server(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GltfBuilder b;
        c.damage(b);
        // Each case needs a file of its own, because the server keeps one asset per path and would
        // otherwise return the earlier one.
        const std::string file = std::string("models/") + c.name + ".glb";
        b.write(dir.path() / file);
        test::LogCapture log("engine::asset");
        const Handle<GltfDocument> doc = server.load_gltf(file);
        ASSERT_TRUE(server.wait_all(5s));
        EXPECT_EQ(doc.state(), LoadState::Failed);
        EXPECT_EQ(log.count_containing(c.reason), 1u) << ::testing::PrintToString(log.lines());
    }
}

TEST(GltfDecode, TruncatedFilesFail) {
    test::TempDir dir;
    GltfBuilder b;
    b.attach_mesh(b.node("n"), b.quad_mesh());
    b.scene("s", {0});
    b.write(dir.path() / "whole.glb");
    std::ifstream in(dir.path() / "whole.glb", std::ios::binary);
    // Read in binary mode, since newline translation would change the bytes and spoil the cut
    // positions.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    AssetServer server(dir.path());
    // Every cut must fail cleanly; the whole file loads.
    std::vector<Handle<GltfDocument>> docs;
    // Starts with an empty file and stays below the full size, so no cut is the complete file.
    // Steps of 7 let cuts land at varied offsets in the header, the JSON and the binary data
    // without writing a file per byte.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
        dir.write("cut" + std::to_string(cut) + ".glb", std::string_view(bytes).substr(0, cut));
        docs.push_back(server.load_gltf("cut" + std::to_string(cut) + ".glb"));
    }
    // The control: if loading failed for some other reason, the cut files alone would still
    // satisfy the test.
    const Handle<GltfDocument> whole = server.load_gltf("whole.glb");
    // All the cut files are waited for at once, hence a longer limit than in the other tests.
    ASSERT_TRUE(server.wait_all(10s));
    for (const auto& d : docs) {
        EXPECT_EQ(d.state(), LoadState::Failed) << d.path();
    }
    EXPECT_EQ(whole.state(), LoadState::Loaded);
}

} // namespace
} // namespace velmora
