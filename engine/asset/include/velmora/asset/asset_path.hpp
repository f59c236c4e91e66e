#pragma once

#include <velmora/base/result.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// What a label after '#' selects inside a glTF file.
enum class GltfLabelKind : std::uint8_t { Scene, Animation };

struct GltfLabel {
    GltfLabelKind kind = GltfLabelKind::Scene;
    std::uint32_t index = 0;
    friend bool operator==(const GltfLabel&, const GltfLabel&) = default;
};

// "models/x.glb#Scene0" split into the file path and the optional label. The file path is
// relative to the asset root and may not leave it.
struct AssetPath {
    std::string file;
    std::optional<GltfLabel> label;

    // Rejects empty paths, absolute paths, ".." components, backslashes and unknown labels.
    [[nodiscard]] static base::Result<AssetPath> parse(std::string_view text);
    [[nodiscard]] std::string to_string() const;
};

[[nodiscard]] std::string gltf_label(GltfLabel label);

} // namespace velmora
