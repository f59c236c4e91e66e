#pragma once

#include <velmora/base/result.hpp>

#include <tiny_gltf.h>

#include <cstdint>
#include <vector>

namespace velmora::asset {

// Reads glTF accessors with every offset, stride and count checked against the buffers.
class AccessorReader {
  public:
    explicit AccessorReader(const tinygltf::Model& model) : model_(model) {}

    // `components` floats per element (1 for scalars, 3 for vec3, ...). Normalised integer
    // components become floats in [0, 1] or [-1, 1]; other integers are refused.
    [[nodiscard]] base::Result<std::vector<float>> floats(int accessor, int components) const;
    // Unsigned 8, 16 or 32-bit scalars.
    [[nodiscard]] base::Result<std::vector<std::uint32_t>> indices(int accessor) const;

  private:
    struct View {
        const std::uint8_t* data = nullptr; // null: the accessor has no buffer view (all zeros)
        std::size_t count = 0;
        std::size_t stride = 0;
        int component_type = 0;
        bool normalized = false;
    };
    [[nodiscard]] base::Result<View> view(int accessor, int components) const;

    const tinygltf::Model& model_;
};

// Elements per accessor accepted; far above any model of this client, far below memory limits.
inline constexpr std::size_t max_accessor_count = 1u << 24;

} // namespace velmora::asset
