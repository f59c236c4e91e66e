/*
 * Turns an item name into a model path and then a scene request, with the name check in front of
 * both, so a refused name never reaches the asset server.
 */
#include "world/weapon/gear_model.hpp"

#include <fmt/format.h>

namespace velmora::client {

bool is_safe_gear_name(std::string_view item) {
    if (item.empty() || item.size() > MAX_GEAR_NAME_BYTES || item.front() == '.' ||
        item.find("..") != std::string_view::npos) {
        return false;
    }
    for (const char c : item) {
        // Plain char may be signed: without the cast, UTF-8 bytes from 0x80 up would be negative
        // and count as below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == '#' || byte < 0x20 || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> gear_model_path(std::string_view item) {
    if (!is_safe_gear_name(item)) {
        return std::nullopt;
    }
    return fmt::format("models/items/{}.glb", item);
}

std::optional<Handle<GltfScene>> gear_scene_handle(AssetServer& assets, std::string_view item) {
    std::optional<std::string> path = gear_model_path(item);
    if (!path) {
        return std::nullopt;
    }
    return assets.load_scene(*path + "#Scene0");
}

} // namespace velmora::client
