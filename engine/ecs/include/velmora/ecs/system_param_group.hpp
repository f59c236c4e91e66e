#pragma once
// Grouped system parameters: a struct of parameters that a system takes as one.
#include <velmora/ecs/system.hpp>

#include <tuple>
#include <typeinfo>

namespace velmora {

// A struct of system parameters fetched as one parameter, so that a system with many of them can
// group those that belong together: it lists its members' types, in member order, as `Parts` (a
// std::tuple) and is built from them in that order. A required part that is absent skips the
// system, as it would alone.
//   struct Panes {
//       using Parts = std::tuple<ResMut<Shop>, Opt<Res<Loot>>>;
//       ResMut<Shop> shop;
//       Opt<Res<Loot>> loot;
//   };
template <class G>
concept SystemParamGroup = requires {
    typename G::Parts;
};

namespace detail {

template <class Parts>
struct GroupParts;

template <class... Ps>
struct GroupParts<std::tuple<Ps...>> {
    using States = std::tuple<typename SystemParam<Ps>::State...>;
    static const std::type_info* missing(World& world) {
        const std::type_info* found = nullptr;
        ((found = found ? found : SystemParam<Ps>::missing(world)), ...);
        return found;
    }
    template <class G>
    static G fetch(States& states, SystemContext& ctx) {
        return std::apply([&](auto&... st) { return G{SystemParam<Ps>::fetch(st, ctx)...}; }, states);
    }
};

} // namespace detail

template <SystemParamGroup G>
struct SystemParam<G> {
    using Parts = detail::GroupParts<typename G::Parts>;
    struct State {
        typename Parts::States parts;
    };
    static const std::type_info* missing(World& world) { return Parts::missing(world); }
    static G fetch(State& state, SystemContext& ctx) { return Parts::template fetch<G>(state.parts, ctx); }
};

} // namespace velmora
