/*
 * Builds borrowed lookup keys from entity ids or from raw text, numbers and tiles, and hashes
 * them. Ids go through the same builders as raw values, so equal identities give equal keys.
 */
#include "world/entities/mirror_index.hpp"

#include <functional>

namespace velmora::client {

IdKey text_key(EntityIdKind kind, std::string_view text) {
    return {kind, text, 0};
}

IdKey number_key(EntityIdKind kind, std::uint32_t number) {
    return {kind, {}, number};
}

IdKey tile_key(EntityIdKind kind, TilePos tile) {
    // The cast to 32 bits keeps a negative z out of the x half: tile (1, -1) packs to
    // 0x00000001ffffffff.
    return {kind,
            {},
            (std::uint64_t{static_cast<std::uint32_t>(tile.x)} << 32) | static_cast<std::uint32_t>(tile.z)};
}

IdKey key_of(const EntityId& id) {
    if (const auto* text = std::get_if<std::string>(&id.payload)) {
        return text_key(id.kind, *text);
    }
    if (const auto* number = std::get_if<std::uint32_t>(&id.payload)) {
        return number_key(id.kind, *number);
    }
    if (const auto* tile = std::get_if<TilePos>(&id.payload)) {
        return tile_key(id.kind, *tile);
    }
    return {id.kind, {}, 0};
}

std::size_t hash_of(const IdKey& key) {
    // Mixed so that neighbouring numbers and tiles spread over the table.
    std::uint64_t h = key.text.empty() ? key.value : std::hash<std::string_view>{}(key.text);
    h ^= static_cast<std::uint64_t>(key.kind) * 0x9e3779b97f4a7c15ull;
    // The table index uses only the low bits, so the high ones are folded into them.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return static_cast<std::size_t>(h);
}

} // namespace velmora::client
