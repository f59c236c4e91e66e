#include "shadow_casters.hpp"

#include <cmath>

namespace velmora::render::scene3d {
namespace {

// FNV-1a over raw bytes: the fingerprint only needs to change when any byte does.
std::uint64_t mix(std::uint64_t hash, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    }
    return hash;
}

} // namespace

void CasterHistory::classify(std::span<const CasterPose> casters, std::vector<std::uint32_t>& still,
                             std::vector<std::uint32_t>& moving) {
    ++frame_;
    still.clear();
    moving.clear();
    std::uint64_t fingerprint = 0xcbf29ce484222325ull;
    for (std::uint32_t i = 0; i < casters.size(); ++i) {
        const CasterPose& c = casters[i];
        Seen& s = seen_[c.entity];
        const bool same = s.frame != 0 && s.mesh == c.mesh && s.model == c.model;
        s.unchanged = same ? s.unchanged + 1 : 0;
        s.mesh = c.mesh;
        s.model = c.model;
        s.frame = frame_;
        if (s.unchanged >= kStillFrames) {
            still.push_back(i);
            fingerprint = mix(fingerprint, &c.entity, sizeof c.entity);
            fingerprint = mix(fingerprint, &c.mesh, sizeof c.mesh);
            fingerprint = mix(fingerprint, &c.model, sizeof c.model);
        } else {
            moving.push_back(i);
        }
    }
    fingerprint_ = fingerprint;
    std::erase_if(seen_, [&](const auto& kv) { return kv.second.frame != frame_; });
}

bool still_serves(const ShadowVolume& drawn, const ShadowVolume& wanted) {
    // Turning the camera changes the radius by rounding only; that scales the map by far less
    // than a texel.
    const float radius_slack = drawn.radius * 1e-5f;
    return drawn.direction == wanted.direction && std::abs(drawn.radius - wanted.radius) <= radius_slack &&
           glm::length(wanted.center - drawn.center) <= drawn.texel;
}

} // namespace velmora::render::scene3d
