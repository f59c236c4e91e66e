#include "custom_uniforms.hpp"

#include <algorithm>

namespace velmora::render::scene3d {

bool pack_custom_uniforms(std::span<const std::byte> uniforms, std::span<std::byte> block) {
    if (uniforms.size() > block.size()) {
        return false;
    }
    // std::copy rather than memcpy: an empty vector's data() may be null, which memcpy forbids.
    const auto end = std::copy(uniforms.begin(), uniforms.end(), block.begin());
    std::fill(end, block.end(), std::byte{0});
    return true;
}

} // namespace velmora::render::scene3d
