#pragma once

#include <compare>
#include <cstdint>
#include <functional>

namespace velmora {

// An entity id: a slot index plus the generation of that slot. Despawning bumps the slot's
// generation, so an id kept past its entity's despawn never matches the slot's next occupant.
struct Entity {
    std::uint32_t index = UINT32_MAX;
    std::uint32_t generation = 0;

    [[nodiscard]] static constexpr Entity null() { return Entity{}; }
    [[nodiscard]] constexpr bool is_null() const { return index == UINT32_MAX; }
    [[nodiscard]] constexpr std::uint64_t to_bits() const {
        return (std::uint64_t{generation} << 32) | std::uint64_t{index};
    }
    friend constexpr bool operator==(Entity, Entity) = default;
    friend constexpr auto operator<=>(Entity a, Entity b) { return a.to_bits() <=> b.to_bits(); }
};

// Change ticks count system runs; 64 bits never wrap in practice.
using Tick = std::uint64_t;

} // namespace velmora

template <>
struct std::hash<velmora::Entity> {
    std::size_t operator()(velmora::Entity e) const noexcept {
        return std::hash<std::uint64_t>{}(e.to_bits());
    }
};
