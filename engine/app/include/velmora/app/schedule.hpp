#pragma once

#include <velmora/app/span.hpp>
#include <velmora/ecs/system.hpp>

#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace velmora {

// ---- schedule labels ----
struct StartupLabel {};
struct FirstLabel {};
struct UpdateLabel {};
struct LastLabel {};
// Runs once, before the first frame's `Update` (before the first enter of each state).
inline constexpr StartupLabel Startup{};
// Runs at the start of every frame, before `Update`: input collection and frame bookkeeping.
inline constexpr FirstLabel First{};
inline constexpr UpdateLabel Update{};
// Runs at the end of every frame, after state transitions.
inline constexpr LastLabel Last{};

template <class S>
struct OnEnter {
    static_assert(std::is_enum_v<S>, "states are enums");
    explicit OnEnter(S v) : value(v) {}
    S value;
};
template <class S>
struct OnExit {
    static_assert(std::is_enum_v<S>, "states are enums");
    explicit OnExit(S v) : value(v) {}
    S value;
};

// The run-time key of a schedule.
struct ScheduleKey {
    enum class Kind { Startup, First, Update, Last, OnEnter, OnExit };
    Kind kind = Kind::Update;
    std::type_index state = std::type_index(typeid(void));
    std::int64_t value = 0;
    friend bool operator==(const ScheduleKey&, const ScheduleKey&) = default;
    friend auto operator<=>(const ScheduleKey& a, const ScheduleKey& b) {
        if (auto c = a.kind <=> b.kind; c != 0) {
            return c;
        }
        if (auto c = a.state <=> b.state; c != 0) {
            return c;
        }
        return a.value <=> b.value;
    }
};

inline ScheduleKey schedule_key(StartupLabel) {
    return {ScheduleKey::Kind::Startup};
}
inline ScheduleKey schedule_key(FirstLabel) {
    return {ScheduleKey::Kind::First};
}
inline ScheduleKey schedule_key(UpdateLabel) {
    return {ScheduleKey::Kind::Update};
}
inline ScheduleKey schedule_key(LastLabel) {
    return {ScheduleKey::Kind::Last};
}
template <class S>
ScheduleKey schedule_key(OnEnter<S> l) {
    return {ScheduleKey::Kind::OnEnter, std::type_index(typeid(S)), static_cast<std::int64_t>(l.value)};
}
template <class S>
ScheduleKey schedule_key(OnExit<S> l) {
    return {ScheduleKey::Kind::OnExit, std::type_index(typeid(S)), static_cast<std::int64_t>(l.value)};
}

// A run condition: a system returning bool. Each system it guards gets its own instance.
struct Condition {
    std::function<std::unique_ptr<System<bool>>()> make;
};

template <class F>
[[nodiscard]] Condition run_if(F fn) {
    return Condition{[fn]() { return make_system<bool>(fn); }};
}

// The name of a plain function, from its symbol (executables linking the app export theirs),
// or the callable's type name.
[[nodiscard]] std::string function_name(const void* address);
[[nodiscard]] std::string type_name(const std::type_info& type);
[[nodiscard]] std::string type_name(std::type_index type);

// A named group of systems within a schedule, given by a value of an enum type of its own. The
// order of sets is configured per schedule (`App::configure_sets`); systems join a set with
// `in_set`. An enum names its values for messages through an optional `set_name(E)` found by
// argument-dependent lookup.
struct SystemSet {
    std::type_index type = std::type_index(typeid(void));
    std::int64_t value = 0;
    std::string name;
    friend bool operator==(const SystemSet& a, const SystemSet& b) {
        return a.type == b.type && a.value == b.value;
    }
};

template <class E>
concept SetEnum = std::is_enum_v<E>;

template <SetEnum E>
[[nodiscard]] SystemSet system_set(E value) {
    std::string name;
    if constexpr (requires { set_name(value); }) {
        name = std::string(set_name(value));
    } else {
        name = type_name(typeid(E)) + "#" + std::to_string(static_cast<std::int64_t>(value));
    }
    return SystemSet{std::type_index(typeid(E)), static_cast<std::int64_t>(value), std::move(name)};
}

// `add_systems(Update, a, b, in_set(FrameSet::Screens))`: every system of the call joins the set.
struct InSet {
    SystemSet set;
};
template <SetEnum E>
[[nodiscard]] InSet in_set(E value) {
    return InSet{system_set(value)};
}

// Explicit ordering against another system of the same schedule, by its name, or against every
// member of a set.
struct Ordering {
    enum class Kind { After, Before };
    Kind kind;
    std::string other;
    std::optional<SystemSet> set = std::nullopt;
};
[[nodiscard]] inline Ordering after(std::string name) {
    return {Ordering::Kind::After, std::move(name)};
}
[[nodiscard]] inline Ordering before(std::string name) {
    return {Ordering::Kind::Before, std::move(name)};
}
template <SetEnum E>
[[nodiscard]] Ordering after(E set) {
    SystemSet s = system_set(set);
    std::string name = s.name;
    return {Ordering::Kind::After, std::move(name), std::move(s)};
}
template <SetEnum E>
[[nodiscard]] Ordering before(E set) {
    SystemSet s = system_set(set);
    std::string name = s.name;
    return {Ordering::Kind::Before, std::move(name), std::move(s)};
}

// A system with its name, conditions, ordering and sets, ready to be added to a schedule.
struct SystemConfig {
    std::string name;
    std::unique_ptr<System<void>> system;
    std::vector<Condition> conditions;
    std::vector<Ordering> ordering;
    std::vector<SystemSet> sets;

    SystemConfig&& run_if(Condition c) && {
        conditions.push_back(std::move(c));
        return std::move(*this);
    }
    SystemConfig&& after(std::string other) && {
        ordering.push_back(velmora::after(std::move(other)));
        return std::move(*this);
    }
    SystemConfig&& before(std::string other) && {
        ordering.push_back(velmora::before(std::move(other)));
        return std::move(*this);
    }
    template <SetEnum E>
    SystemConfig&& after(E set) && {
        ordering.push_back(velmora::after(set));
        return std::move(*this);
    }
    template <SetEnum E>
    SystemConfig&& before(E set) && {
        ordering.push_back(velmora::before(set));
        return std::move(*this);
    }
    template <SetEnum E>
    SystemConfig&& in_set(E set) && {
        sets.push_back(system_set(set));
        return std::move(*this);
    }
};

// Names a system for spans, ordering and log lines.
template <class F>
[[nodiscard]] SystemConfig system(std::string name, F fn) {
    return SystemConfig{std::move(name), make_system<void>(std::move(fn)), {}, {}, {}};
}

template <class F>
[[nodiscard]] SystemConfig to_system_config(F fn) {
    if constexpr (std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>>) {
        std::string name = function_name(reinterpret_cast<const void*>(fn));
        return system(std::move(name), fn);
    } else {
        return system(type_name(typeid(F)), std::move(fn));
    }
}

// Names a function system after its source spelling: `VELMORA_SYSTEM(update_login)`.
#define VELMORA_SYSTEM(fn) ::velmora::system(#fn, fn)

// The systems of one schedule, run one after another in registration order, adjusted only by
// explicit `after` / `before` constraints and by the configured order of the sets they joined.
// After each system its commands are applied, so the next system sees them.
//
// Set-up mistakes (an ordering or set no system or configured set of the schedule answers to, an
// ordering cycle, a system whose required resource is missing) panic when the schedule is strict;
// otherwise they are logged once and the ordering is ignored or the system skipped.
class Schedule {
  public:
    explicit Schedule(std::string label = "schedule") : label_(std::move(label)) {}
    void add(SystemConfig config);
    // Members of each set run before the members of every set after it in `chain`.
    void chain_sets(std::vector<SystemSet> chain);
    void set_strict(bool strict) { strict_ = strict; }
    void run(World& world, Spans& spans);
    [[nodiscard]] std::vector<std::string> order();
    [[nodiscard]] std::size_t size() const { return entries_.size(); }

  private:
    struct GuardedCondition {
        std::unique_ptr<System<bool>> system;
        Tick last_run = 0;
    };
    struct Entry {
        std::string name;
        std::unique_ptr<System<void>> system;
        std::vector<GuardedCondition> conditions;
        std::vector<Ordering> ordering;
        std::vector<SystemSet> sets;
        Tick last_run = 0;
        CommandQueue commands;
        bool warned_missing = false;
    };
    void sort();
    [[nodiscard]] std::vector<std::vector<std::size_t>> predecessors();
    [[nodiscard]] bool knows_set(const SystemSet& set) const;
    [[nodiscard]] std::vector<std::size_t> members(const SystemSet& set) const;
    bool conditions_hold(Entry& e, World& world);
    void report_missing(Entry& e, const std::type_info& missing);
    void report(const std::string& message);

    std::string label_;
    std::vector<Entry> entries_;
    std::vector<std::vector<SystemSet>> set_chains_;
    std::vector<std::size_t> sorted_;
    bool dirty_ = false;
    bool strict_ = false;
};

} // namespace velmora
