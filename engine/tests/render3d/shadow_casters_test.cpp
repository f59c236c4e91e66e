// Which casters count as still, and when the kept shadow map of them must be drawn again.
#include "shadow_casters.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

using render::scene3d::CasterHistory;
using render::scene3d::CasterPose;
using render::scene3d::ShadowVolume;
using render::scene3d::still_serves;

// The poses carry only the addresses of these two, so their values play no part.
const int mesh_a = 1, mesh_b = 2; // two meshes, by their distinct addresses

// Only x varies, so two poses differ exactly when their arguments do.
glm::mat4 at(float x) {
    return glm::translate(glm::mat4(1.0f), {x, 0.5f, -2.0f});
}

// Both lists hold indices into the caster list of that call, not the caster ids such as 11 or 22.
struct Split {
    std::vector<std::uint32_t> still, moving;
};

// Each call stands for one frame and advances the history, so the number and order of calls decide
// the result.
Split classify(CasterHistory& history, const std::vector<CasterPose>& casters) {
    Split s;
    history.classify(casters, s.still, s.moving);
    return s;
}

TEST(CasterHistory, CastersBecomeStillAfterStandingForSomeFrames) {
    CasterHistory history;
    const std::vector<CasterPose> casters{{11, &mesh_a, at(1)}, {22, &mesh_b, at(2)}};
    // The first sighting counts as a moving frame too: calls 1 to kStillFrames report both casters
    // as moving, and the call after the loop is the first to report them still.
    for (std::uint32_t frame = 0; frame < CasterHistory::kStillFrames; ++frame) {
        SCOPED_TRACE(frame);
        const Split s = classify(history, casters);
        EXPECT_TRUE(s.still.empty());
        EXPECT_EQ(s.moving, (std::vector<std::uint32_t>{0, 1}));
    }
    const Split s = classify(history, casters);
    EXPECT_EQ(s.still, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_TRUE(s.moving.empty());
}

TEST(CasterHistory, TheFingerprintChangesExactlyWhenTheStillSetDoes) {
    CasterHistory history;
    std::vector<CasterPose> casters{{11, &mesh_a, at(1)}, {22, &mesh_b, at(2)}, {33, &mesh_a, at(3)}};
    // The <= makes kStillFrames + 1 calls, the last of which is the first to find all three
    // casters still.
    for (std::uint32_t frame = 0; frame <= CasterHistory::kStillFrames; ++frame) {
        (void)classify(history, casters);
    }
    const std::uint64_t settled = history.still_fingerprint();
    (void)classify(history, casters);
    EXPECT_EQ(history.still_fingerprint(), settled); // nothing changed

    struct Case {
        const char* name;
        std::vector<CasterPose> casters;
        // Indices into this case's own list. When caster 22 is gone, 33 slips from index 2 to 1
        // and must still count as still, so the history has to follow ids and not positions.
        std::vector<std::uint32_t> moving;
        bool still_set_changed;
    };
    const Case cases[] = {
        {"one moved", {{11, &mesh_a, at(1)}, {22, &mesh_b, at(2.5f)}, {33, &mesh_a, at(3)}}, {1}, true},
        {"one changed its mesh",
         {{11, &mesh_a, at(1)}, {22, &mesh_a, at(2)}, {33, &mesh_a, at(3)}},
         {1},
         true},
        {"one is gone", {{11, &mesh_a, at(1)}, {33, &mesh_a, at(3)}}, {}, true},
        // A newcomer moves until it settled; the still ones are as they were.
        {"one came",
         {{11, &mesh_a, at(1)}, {22, &mesh_b, at(2)}, {33, &mesh_a, at(3)}, {44, &mesh_b, at(4)}},
         {3},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh history for each case keeps one case's change out of the next.
        CasterHistory h;
        for (std::uint32_t frame = 0; frame <= CasterHistory::kStillFrames; ++frame) {
            (void)classify(h, casters);
        }
        // A separate history fed the same frames must reach the same fingerprint, which makes
        // settled a valid reference for every case.
        ASSERT_EQ(h.still_fingerprint(), settled);
        const Split s = classify(h, c.casters);
        EXPECT_EQ(s.moving, c.moving);
        EXPECT_EQ(h.still_fingerprint() != settled, c.still_set_changed);
    }
}

TEST(CasterHistory, AForgottenCasterStartsOverWhenItComesBack) {
    CasterHistory history;
    const std::vector<CasterPose> both{{11, &mesh_a, at(1)}, {22, &mesh_b, at(2)}};
    for (std::uint32_t frame = 0; frame <= CasterHistory::kStillFrames; ++frame) {
        (void)classify(history, both);
    }
    (void)classify(history, {{11, &mesh_a, at(1)}});
    // A single frame without caster 22 is enough to lose its standing, while 11 was present
    // throughout and stays still at index 0.
    const Split s = classify(history, both);
    EXPECT_EQ(s.still, (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(s.moving, (std::vector<std::uint32_t>{1}));
}

TEST(ShadowVolume, AKeptMapServesUntilTheVolumeMovesByMoreThanATexel) {
    // In order: center, direction, radius and texel size. A texel of 0.04 is the limit that the
    // shifted centers below are measured against.
    const ShadowVolume drawn{{10, 0, 20}, {0.6f, -0.8f, 0}, 40.0f, 0.04f};
    struct Case {
        const char* name;
        ShadowVolume wanted;
        bool serves;
    };
    // Shifts of 0.03 and 0.05 along x fall on either side of the 0.04 texel. The diagonal case
    // moves 0.03 on two axes, about 0.042 in all, so a check of each axis alone would wrongly
    // accept it. A radius off by 0.0001 is tolerated as rounding, but one larger by 1 is not.
    const Case cases[] = {
        {"the same", drawn, true},
        {"moved by less than a texel", {{10.03f, 0, 20}, drawn.direction, 40.0f, 0.04f}, true},
        {"moved by more than a texel", {{10.05f, 0, 20}, drawn.direction, 40.0f, 0.04f}, false},
        {"moved diagonally beyond a texel", {{10.03f, 0.03f, 20}, drawn.direction, 40.0f, 0.04f}, false},
        {"radius rounded differently", {drawn.center, drawn.direction, 40.0001f, 0.04f}, true},
        {"larger", {drawn.center, drawn.direction, 41.0f, 0.041f}, false},
        {"the sun turned", {drawn.center, {0.6f, -0.79f, 0.01f}, 40.0f, 0.04f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(still_serves(drawn, c.wanted), c.serves);
    }
}

} // namespace
} // namespace velmora
