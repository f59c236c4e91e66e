/*
 * Parses the text of an asset request into a checked relative file path and an optional glTF
 * label, and formats them back into text. `parse` splits at the first '#', checks the file part
 * and then the label. A label index has one accepted spelling, so equal labels format to equal
 * text, which the server relies on for its cache keys.
 */
#include <velmora/asset/asset_path.hpp>

#include <charconv>

namespace velmora {
namespace {

std::optional<GltfLabel> parse_label(std::string_view text) {
    struct Prefix {
        std::string_view name;
        GltfLabelKind kind;
    };
    for (const Prefix p :
         {Prefix{"Scene", GltfLabelKind::Scene}, Prefix{"Animation", GltfLabelKind::Animation}}) {
        if (!text.starts_with(p.name)) {
            continue;
        }
        const std::string_view digits = text.substr(p.name.size());
        // Digits only: no sign, no spaces, no leading zeros except "0" itself.
        if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) {
            return std::nullopt;
        }
        std::uint32_t index = 0;
        // An index beyond 32 bits sets `ec`, and trailing text as in "Scene1x" stops `end` early;
        // both are refused.
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        if (ec != std::errc{} || end != digits.data() + digits.size()) {
            return std::nullopt;
        }
        return GltfLabel{p.kind, index};
    }
    return std::nullopt;
}

bool safe_relative(std::string_view file) {
    if (file.empty() || file.front() == '/' || file.find('\\') != std::string_view::npos ||
        file.find('\0') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    // The `<=` gives a trailing slash one more, empty component: "a/" has size 2, so a second
    // round starts at 2 and rejects it.
    while (start <= file.size()) {
        const std::size_t end = std::min(file.find('/', start), file.size());
        const std::string_view part = file.substr(start, end - start);
        if (part.empty() || part == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

} // namespace

base::Result<AssetPath> AssetPath::parse(std::string_view text) {
    AssetPath out;
    const std::size_t hash = text.find('#');
    // Without a '#', `hash` is npos and the whole text is the file.
    const std::string_view file = text.substr(0, hash);
    if (!safe_relative(file)) {
        return base::Error{"not a path inside the asset folder"};
    }
    out.file = std::string(file);
    if (hash != std::string_view::npos) {
        out.label = parse_label(text.substr(hash + 1));
        if (!out.label) {
            return base::Error{"unknown label '" + std::string(text.substr(hash + 1)) + "'"};
        }
    }
    return out;
}

std::string gltf_label(GltfLabel label) {
    return (label.kind == GltfLabelKind::Scene ? "Scene" : "Animation") + std::to_string(label.index);
}

std::string AssetPath::to_string() const {
    return label ? file + "#" + gltf_label(*label) : file;
}

} // namespace velmora
