#pragma once

#include <velmora/ecs/commands.hpp>
#include <velmora/ecs/messages.hpp>
#include <velmora/ecs/query.hpp>
#include <velmora/ecs/resource.hpp>
#include <velmora/ecs/world.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace velmora {

// What a system run sees besides the world: its change-detection window and its command queue.
struct SystemContext {
    World& world;
    Tick last_run;
    Tick this_run;
    CommandQueue& commands;
};

// How one parameter type is fetched. `State` lives as long as the system (Local values,
// message cursors); `missing` names a required resource that is absent, in which case the
// system is skipped for this run.
template <class P>
struct SystemParam;

template <class... Xs>
struct SystemParam<Query<Xs...>> {
    struct State {};
    static const std::type_info* missing(World&) { return nullptr; }
    static Query<Xs...> fetch(State&, SystemContext& ctx) {
        return Query<Xs...>(ctx.world, ctx.last_run, ctx.this_run);
    }
};

template <class T>
struct SystemParam<Res<T>> {
    struct State {};
    static const std::type_info* missing(World& w) { return w.resource_box<T>() ? nullptr : &typeid(T); }
    static Res<T> fetch(State&, SystemContext& ctx) {
        return Res<T>(*ctx.world.resource_box<T>(), ctx.last_run);
    }
};

template <class T>
struct SystemParam<ResMut<T>> {
    struct State {};
    static const std::type_info* missing(World& w) { return w.resource_box<T>() ? nullptr : &typeid(T); }
    static ResMut<T> fetch(State&, SystemContext& ctx) {
        return ResMut<T>(*ctx.world.resource_box<T>(), ctx.last_run, ctx.this_run);
    }
};

template <class R>
struct SystemParam<Opt<R>> {
    struct State {
        typename SystemParam<R>::State inner;
    };
    static const std::type_info* missing(World&) { return nullptr; }
    static Opt<R> fetch(State& s, SystemContext& ctx) {
        if (SystemParam<R>::missing(ctx.world) != nullptr) {
            return Opt<R>();
        }
        return Opt<R>(SystemParam<R>::fetch(s.inner, ctx));
    }
};

template <class T>
struct SystemParam<Local<T>> {
    struct State {
        T value{};
    };
    static const std::type_info* missing(World&) { return nullptr; }
    static Local<T> fetch(State& s, SystemContext&) { return Local<T>(s.value); }
};

template <>
struct SystemParam<Commands> {
    struct State {};
    static const std::type_info* missing(World&) { return nullptr; }
    static Commands fetch(State&, SystemContext& ctx) { return Commands(ctx.world, ctx.commands); }
};

template <class T>
struct SystemParam<MessageReader<T>> {
    struct State {
        std::uint64_t cursor = 0;
    };
    static const std::type_info* missing(World& w) {
        return w.resource_box<Messages<T>>() ? nullptr : &typeid(Messages<T>);
    }
    static MessageReader<T> fetch(State& s, SystemContext& ctx) {
        return MessageReader<T>(ctx.world.resource_box<Messages<T>>()->value, s.cursor);
    }
};

template <class T>
struct SystemParam<MessageWriter<T>> {
    struct State {};
    static const std::type_info* missing(World& w) {
        return w.resource_box<Messages<T>>() ? nullptr : &typeid(Messages<T>);
    }
    static MessageWriter<T> fetch(State&, SystemContext& ctx) {
        return MessageWriter<T>(ctx.world.resource_box<Messages<T>>()->value);
    }
};

// An exclusive system takes `World&` and may change anything directly.
template <>
struct SystemParam<World> {
    struct State {};
    static const std::type_info* missing(World&) { return nullptr; }
    static World& fetch(State&, SystemContext& ctx) { return ctx.world; }
};

// A type-erased system (or run condition, when `R` is bool).
template <class R>
class System {
  public:
    virtual ~System() = default;
    // The first absent resource that the system needs, or nullptr when it can run.
    [[nodiscard]] virtual const std::type_info* missing(World& world) const = 0;
    virtual R run(SystemContext& ctx) = 0;
};

namespace detail {

template <class F>
struct Signature : Signature<decltype(std::function{std::declval<F>()})> {};
template <class R, class... Ps>
struct Signature<std::function<R(Ps...)>> {
    using Result = R;
    using Params = std::tuple<Ps...>;
};

template <class F, class R, class Params>
class FunctionSystem;

template <class F, class R, class... Ps>
class FunctionSystem<F, R, std::tuple<Ps...>> final : public System<R> {
    template <class P>
    using Base = std::remove_cvref_t<P>;

  public:
    explicit FunctionSystem(F fn) : fn_(std::move(fn)) {}

    const std::type_info* missing(World& world) const override {
        const std::type_info* found = nullptr;
        ((found = found ? found : SystemParam<Base<Ps>>::missing(world)), ...);
        return found;
    }
    R run(SystemContext& ctx) override {
        return std::apply([&](auto&... st) -> R { return fn_(SystemParam<Base<Ps>>::fetch(st, ctx)...); },
                          states_);
    }

  private:
    F fn_;
    std::tuple<typename SystemParam<Base<Ps>>::State...> states_;
};

} // namespace detail

// Wraps a function or lambda whose parameters are all fetchable (`Res<T>`, `ResMut<T>`,
// `Query<...>`, `Commands`, `Local<T>`, `MessageReader<T>`, `MessageWriter<T>`, `Opt<...>`,
// `World&`). Take the handles by value.
template <class R, class F>
[[nodiscard]] std::unique_ptr<System<R>> make_system(F fn) {
    using Sig = detail::Signature<F>;
    static_assert(std::is_same_v<typename Sig::Result, R>, "system has the wrong return type");
    return std::make_unique<detail::FunctionSystem<F, R, typename Sig::Params>>(std::move(fn));
}

} // namespace velmora
