/*
 * Samples keyframed curves at a given time. A clip evaluates the three properties of one curve
 * independently; each finds the keys around the time by binary search and blends them, and a
 * property without keys stays unset in the pose.
 */
#include <velmora/asset/animation_clip.hpp>

#include <algorithm>

namespace velmora {
namespace {

glm::vec3 blend(const glm::vec3& a, const glm::vec3& b, float t) {
    return glm::mix(a, b, t);
}
glm::quat blend(const glm::quat& a, const glm::quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, t));
}

} // namespace

template <class V>
std::optional<V> Keyframes<V>::sample(float time) const {
    if (times.empty() || values.size() != times.size()) {
        return std::nullopt;
    }
    if (!(time > times.front())) { // also catches NaN
        return values.front();
    }
    if (time >= times.back()) {
        return values.back();
    }
    // First key strictly after `time`; it exists and is not the first key.
    const auto next =
        static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    const std::size_t prev = next - 1;
    if (interpolation == Interpolation::Step) {
        return values[prev];
    }
    // Keys at 1 and 3 sampled at 1.5 give 0.5 / 2 = 0.25, a quarter of the way to the next value.
    const float span = times[next] - times[prev];
    const float t = span > 0.0f ? (time - times[prev]) / span : 0.0f;
    return blend(values[prev], values[next], std::clamp(t, 0.0f, 1.0f));
}

// The template's body is visible only in this source file, so each value type needs an
// instantiation here and a `blend` overload.
template struct Keyframes<glm::vec3>;
template struct Keyframes<glm::quat>;

AnimationClip::Pose AnimationClip::sample(std::size_t curve, float time) const {
    if (curve >= curves.size()) {
        return {};
    }
    const NodeCurves& c = curves[curve];
    return Pose{c.translation.sample(time), c.rotation.sample(time), c.scale.sample(time)};
}

} // namespace velmora
