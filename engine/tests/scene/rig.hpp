#pragma once

#include "temp_dir.hpp"
#include "test_gltf.hpp"

namespace velmora::test {

// "models/rig.glb": Scene0 = "rig" > ("arm" > "hand" (a quad mesh), "shield"), plus a static
// parentless "prop" in Scene1. Animation0 "lift" moves arm.y 0 -> 2 over 1 s (linear);
// Animation1 "turn" steps hand.scale 1 -> 3 at 0.5 s, ending at 1 s.
inline void write_rig(const TempDir& dir) {
    GltfBuilder b;
    const int rig = b.node("rig", {0, 0, 0});
    const int arm = b.node("arm", {1, 0, 0});
    const int hand = b.node("hand", {0, -1, 0});
    const int shield = b.node("shield", {-1, 0, 0});
    const int prop = b.node("prop", {4, 0, 0});
    b.child(rig, arm);
    b.child(arm, hand);
    b.child(rig, shield);
    b.attach_mesh(hand, b.quad_mesh(b.material("skin", {1, 0.8, 0.6, 1})));
    b.scene("rig", {rig});
    b.scene("prop", {prop});
    b.animation("lift", {{arm, "translation", {0, 1}, {1, 0, 0, 1, 2, 0}}});
    b.animation("turn", {{hand, "scale", {0, 0.5f, 1}, {1, 1, 1, 3, 3, 3, 3, 3, 3}, "STEP"}});
    b.write(dir.path() / "models/rig.glb");
}

} // namespace velmora::test
