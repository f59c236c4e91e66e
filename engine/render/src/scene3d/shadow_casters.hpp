#pragma once
// Which shadow casters stood still long enough for the sun's shadow map of them to be kept
// between frames, and a fingerprint of that still set: the kept map is redrawn only when the
// fingerprint changes (a caster moved, came, went or changed its mesh) or the sun's volume moves.

#include <glm/glm.hpp>

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace velmora::render::scene3d {

// One caster as the shadow pass draws it.
struct CasterPose {
    std::uint64_t entity = 0;   // the entity's bits
    const void* mesh = nullptr; // the GPU mesh it draws
    glm::mat4 model{1.0f};
};

class CasterHistory {
  public:
    // A caster counts as still once its pose stayed the same for this many frames in a row.
    static constexpr std::uint32_t kStillFrames = 8;

    // Splits this frame's casters (positions into `casters`) into still and moving ones, each
    // list in the given order, and forgets casters not seen this frame.
    void classify(std::span<const CasterPose> casters, std::vector<std::uint32_t>& still,
                  std::vector<std::uint32_t>& moving);

    // The fingerprint of the still casters of the last `classify`, in their order.
    [[nodiscard]] std::uint64_t still_fingerprint() const { return fingerprint_; }

  private:
    struct Seen {
        const void* mesh = nullptr;
        glm::mat4 model{1.0f};
        std::uint32_t unchanged = 0; // frames in a row with the same pose
        std::uint64_t frame = 0;
    };
    std::unordered_map<std::uint64_t, Seen> seen_;
    std::uint64_t frame_ = 0;
    std::uint64_t fingerprint_ = 0;
};

// A shadow map drawn for the volume at `drawn_center` still serves one at `center` when the sun
// and the volume's size are the same and the centre moved by at most one texel.
struct ShadowVolume {
    glm::vec3 center{0.0f};
    glm::vec3 direction{0.0f, -1.0f, 0.0f};
    float radius = 0.0f;
    float texel = 0.0f; // world size of one shadow-map texel
};
[[nodiscard]] bool still_serves(const ShadowVolume& drawn, const ShadowVolume& wanted);

} // namespace velmora::render::scene3d
