#pragma once

#include <velmora/app/diagnostics.hpp>
#include <velmora/app/log.hpp>
#include <velmora/app/schedule.hpp>
#include <velmora/app/span.hpp>
#include <velmora/app/state.hpp>
#include <velmora/app/time.hpp>
#include <velmora/ecs/ecs.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <typeindex>
#include <utility>
#include <vector>

namespace velmora {

// The application-exit message: write it to end the run loop after the current frame.
struct AppExit {
    int code = 0;
    [[nodiscard]] static AppExit success() { return AppExit{0}; }
    [[nodiscard]] static AppExit error(int code = 1) { return AppExit{code == 0 ? 1 : code}; }
    [[nodiscard]] bool is_error() const { return code != 0; }
};

// `in_state(S::X)`: run only while state `S` is `X`.
template <class S>
[[nodiscard]] Condition in_state(S value) {
    return run_if([value](Opt<Res<State<S>>> state) { return state && (*state)->get() == value; });
}

// The application: a world, schedules, state machines, plugins and the frame loop.
//
// One frame (`update()`):
//   1. first frame only: `Startup`, then `OnEnter(initial)` of every state, in registration order;
//   2. `Time` advances; every message queue drops the messages of two frames ago;
//   3. `First`, then `Update`;
//   4. state transitions, each state type in registration order: a pending `NextState` value
//      that differs from the current one runs `OnExit(old)`, sets `State`, runs `OnEnter(new)`;
//   5. `Last`;
//   6. an `AppExit` written during the frame ends the run loop.
// Within a schedule, systems run one at a time in registration order (adjusted only by explicit
// `after`/`before` and by the configured order of the sets they joined), each followed at once by
// applying the commands it queued.
//
// A strict app panics on set-up mistakes: an ordering against a name no system or set of the
// schedule answers to, an ordering cycle, a system whose required resource is missing. Otherwise
// these are logged and the ordering ignored or the system skipped. Strict by default in builds
// without NDEBUG; tests switch it on with `set_strict(true)`.
class App {
  public:
    App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    [[nodiscard]] World& world() { return world_; }
    [[nodiscard]] Spans& spans() { return spans_; }

    // Adds plugins (anything with `void build(App&)`); adding the same plugin type twice panics.
    template <class... P>
    App& add_plugins(P&&... plugins) {
        (add_plugin(std::forward<P>(plugins)), ...);
        return *this;
    }
    template <class P>
    [[nodiscard]] bool has_plugin() const {
        return plugins_.contains(std::type_index(typeid(P)));
    }

    // `add_systems(Update, a, b, in_state(S::X), after("c"), in_set(FrameSet::Screens))`: adds
    // systems a then b; conditions, orderings and sets among the arguments apply to every system
    // of the call.
    template <class Label, class... Items>
    App& add_systems(Label label, Items&&... items) {
        Shared shared;
        std::vector<SystemConfig> configs;
        (collect(configs, shared, std::forward<Items>(items)), ...);
        Schedule& schedule = schedule_for(schedule_key(label));
        for (auto& config : configs) {
            config.conditions.insert(config.conditions.end(), shared.conditions.begin(),
                                     shared.conditions.end());
            config.ordering.insert(config.ordering.end(), shared.ordering.begin(), shared.ordering.end());
            config.sets.insert(config.sets.end(), shared.sets.begin(), shared.sets.end());
            schedule.add(std::move(config));
        }
        return *this;
    }

    // `configure_sets(Update, A::X, A::Y, A::Z)`: in that schedule the members of X run before
    // those of Y, and those of Y before those of Z. Repeating a chain is harmless.
    template <class Label, SetEnum E, SetEnum... More>
    App& configure_sets(Label label, E first, More... more) {
        schedule_for(schedule_key(label)).chain_sets({system_set(first), system_set(more)...});
        return *this;
    }

    App& set_strict(bool strict);
    [[nodiscard]] bool strict() const { return strict_; }

    template <class T>
    App& insert_resource(T value) {
        world_.insert_resource(std::move(value));
        return *this;
    }
    template <class T>
    App& init_resource() {
        world_.init_resource<T>();
        return *this;
    }
    // Registers message type `T` (once; repeating is harmless).
    template <class T>
    App& add_message() {
        if (!world_.has_resource<Messages<T>>()) {
            world_.insert_resource(Messages<T>{});
            message_updaters_.push_back([](World& w) { w.resource_box<Messages<T>>()->value.update(); });
        }
        return *this;
    }
    // Registers state machine `S` with its initial value (once; repeating is harmless).
    template <class S>
    App& init_state(S initial);
    // Despawns every entity with `StateScoped<S>{v}` when `S` leaves `v`.
    template <class S>
    App& enable_state_scoped_entities();

    // Runs one frame.
    void update();
    // The exit requested by an `AppExit` message, if any (an error wins over success).
    [[nodiscard]] std::optional<AppExit> exit_requested() const { return exit_; }

    // The run loop: the runner if one is set (the window shell sets one), else frames until
    // an `AppExit`. Returns the exit value.
    using Runner = std::function<AppExit(App&)>;
    void set_runner(Runner runner) { runner_ = std::move(runner); }
    AppExit run();

    // Runs one schedule now (does nothing when it has no systems).
    void run_schedule(const ScheduleKey& key);
    // System names of a schedule in run order.
    [[nodiscard]] std::vector<std::string> schedule_order(const ScheduleKey& key);

  private:
    template <class S>
    friend class StateDriver;
    struct StateDriverBase {
        virtual ~StateDriverBase() = default;
        virtual void enter_initial(App& app) = 0;
        virtual void apply(App& app) = 0;
    };

    template <class P>
    void add_plugin(P&& plugin) {
        using T = std::decay_t<P>;
        if (!plugins_.insert(std::type_index(typeid(T))).second) {
            log::panic("plugin added twice: " + type_name(typeid(T)));
        }
        plugin.build(*this);
    }

    // What the non-system arguments of one `add_systems` call give every system of the call.
    struct Shared {
        std::vector<Condition> conditions;
        std::vector<Ordering> ordering;
        std::vector<SystemSet> sets;
    };
    template <class Item>
    static void collect(std::vector<SystemConfig>& configs, Shared& shared, Item&& item) {
        using I = std::decay_t<Item>;
        if constexpr (std::is_same_v<I, Condition>) {
            shared.conditions.push_back(std::forward<Item>(item));
        } else if constexpr (std::is_same_v<I, Ordering>) {
            shared.ordering.push_back(std::forward<Item>(item));
        } else if constexpr (std::is_same_v<I, InSet>) {
            shared.sets.push_back(std::forward<Item>(item).set);
        } else if constexpr (std::is_same_v<I, SystemConfig>) {
            configs.push_back(std::move(item));
        } else {
            configs.push_back(to_system_config(std::forward<Item>(item)));
        }
    }

    // The schedule of `key`, created (with this app's strictness) on first use.
    Schedule& schedule_for(const ScheduleKey& key);
    void advance_time();
    void collect_exit();

    World world_;
    Spans spans_;
    std::map<ScheduleKey, Schedule> schedules_;
    std::set<std::type_index> plugins_;
    std::vector<std::function<void(World&)>> message_updaters_;
    std::vector<std::unique_ptr<StateDriverBase>> states_;
    std::map<std::type_index, StateDriverBase*> state_index_;
    std::uint64_t exit_cursor_ = 0;
    std::optional<AppExit> exit_;
    Runner runner_;
    bool started_ = false;
    bool started_frame_ = false;
    bool strict_;
    std::optional<std::chrono::steady_clock::time_point> last_frame_start_;
};

template <class S>
class StateDriver final : public App::StateDriverBase {
  public:
    void enter_initial(App& app) override {
        const S current = app.world().template resource<State<S>>()->get();
        app.run_schedule(schedule_key(OnEnter<S>(current)));
    }
    void apply(App& app) override {
        auto* next = app.world().template resource_box<NextState<S>>();
        auto* state = app.world().template resource_box<State<S>>();
        if (next == nullptr || state == nullptr) {
            return;
        }
        const std::optional<S> wanted = next->value.take();
        if (!wanted || *wanted == state->value.value_) {
            return;
        }
        const S old = state->value.value_;
        app.run_schedule(schedule_key(OnExit<S>(old)));
        if (scoped) {
            despawn_scoped(app.world(), old);
        }
        state->value.value_ = *wanted;
        state->changed = app.world().increment_change_tick();
        app.run_schedule(schedule_key(OnEnter<S>(*wanted)));
    }
    bool scoped = false;

  private:
    static void despawn_scoped(World& world, S left) {
        std::vector<Entity> doomed;
        Query<Entity, const StateScoped<S>&>(world, 0, world.change_tick())
            .each([&](Entity e, const StateScoped<S>& s) {
                if (s.value == left) {
                    doomed.push_back(e);
                }
            });
        for (const Entity e : doomed) {
            world.despawn_recursive(e);
        }
    }
};

template <class S>
App& App::init_state(S initial) {
    if (!state_index_.contains(std::type_index(typeid(S)))) {
        world_.insert_resource(State<S>(initial));
        world_.insert_resource(NextState<S>{});
        states_.push_back(std::make_unique<StateDriver<S>>());
        state_index_[std::type_index(typeid(S))] = states_.back().get();
    }
    return *this;
}

template <class S>
App& App::enable_state_scoped_entities() {
    auto it = state_index_.find(std::type_index(typeid(S)));
    if (it == state_index_.end()) {
        log::panic("state-scoped entities enabled before the state was added: " + type_name(typeid(S)));
    }
    static_cast<StateDriver<S>*>(it->second)->scoped = true;
    return *this;
}

} // namespace velmora
