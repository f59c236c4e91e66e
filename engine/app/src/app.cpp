/*
 * Runs the application frame by frame. The first update runs Startup and enters the initial
 * states; every update then advances the clock, updates messages, runs First and Update, applies
 * state changes, runs Last and looks for an exit request. Schedules sit in a map keyed by label,
 * made by schedule_for and run only if they exist. Unless a custom runner takes over, run repeats
 * this until exit_ is set.
 */
#include <velmora/app/app.hpp>

namespace velmora {

namespace {

#ifdef NDEBUG
constexpr bool kStrictByDefault = false;
#else
constexpr bool kStrictByDefault = true;
#endif

std::string schedule_label(const ScheduleKey& key) {
    switch (key.kind) {
    case ScheduleKey::Kind::Startup:
        return "Startup";
    case ScheduleKey::Kind::First:
        return "First";
    case ScheduleKey::Kind::Update:
        return "Update";
    case ScheduleKey::Kind::Last:
        return "Last";
    case ScheduleKey::Kind::OnEnter:
        return "OnEnter(" + type_name(key.state) + " " + std::to_string(key.value) + ")";
    case ScheduleKey::Kind::OnExit:
        return "OnExit(" + type_name(key.state) + " " + std::to_string(key.value) + ")";
    }
    return "schedule";
}

} // namespace

App::App() : strict_(kStrictByDefault) {
    // advance_time dereferences this resource without a null check, so it must exist before the
    // first frame.
    world_.init_resource<Time>();
    add_message<AppExit>();
}

App& App::set_strict(bool strict) {
    strict_ = strict;
    // Schedules created later take the flag from strict_ in schedule_for, so the call works before
    // or after systems are added.
    for (auto& [key, schedule] : schedules_) {
        schedule.set_strict(strict);
    }
    return *this;
}

Schedule& App::schedule_for(const ScheduleKey& key) {
    auto it = schedules_.find(key);
    if (it == schedules_.end()) {
        it = schedules_.emplace(key, Schedule(schedule_label(key))).first;
        it->second.set_strict(strict_);
    }
    return it->second;
}

void App::run_schedule(const ScheduleKey& key) {
    auto it = schedules_.find(key);
    if (it != schedules_.end()) {
        it->second.run(world_, spans_);
    }
}

std::vector<std::string> App::schedule_order(const ScheduleKey& key) {
    auto it = schedules_.find(key);
    return it == schedules_.end() ? std::vector<std::string>{} : it->second.order();
}

void App::advance_time() {
    const auto now = std::chrono::steady_clock::now();
    double delta = 0.0;
    if (const auto* step = world_.resource<ManualTimeStep>()) {
        // The first frame has no predecessor, so its delta is 0 even with a manual step: at a step
        // of 0.5, elapsed time reads 0, 0.5, 1.0.
        delta = started_frame_ ? step->step_seconds : 0.0;
    } else if (last_frame_start_) {
        delta = std::chrono::duration<double>(now - *last_frame_start_).count();
    }
    // Recorded in manual mode too, so going back to the clock measures one frame, not the whole
    // manual stretch.
    last_frame_start_ = now;
    Time& time = *world_.resource_mut<Time>();
    if (started_frame_) {
        ++time.frame_count;
    }
    started_frame_ = true;
    time.delta_seconds = delta;
    time.elapsed_seconds += delta;
}

void App::collect_exit() {
    const auto& messages = world_.resource<Messages<AppExit>>();
    if (messages == nullptr) {
        return;
    }
    MessageReader<AppExit> reader(*messages, exit_cursor_);
    for (const AppExit& e : reader.read()) {
        // The first request wins, except that an error replaces a success: success, error A, error
        // B leaves error A.
        if (!exit_ || (e.is_error() && !exit_->is_error())) {
            exit_ = e;
        }
    }
}

void App::update() {
    if (!started_) {
        started_ = true;
        run_schedule(schedule_key(Startup));
        for (auto& s : states_) {
            s->enter_initial(*this);
        }
    }
    advance_time();
    for (auto& update_messages : message_updaters_) {
        update_messages(world_);
    }
    run_schedule(schedule_key(First));
    run_schedule(schedule_key(Update));
    for (auto& s : states_) {
        s->apply(*this);
    }
    run_schedule(schedule_key(Last));
    collect_exit();
}

AppExit App::run() {
    if (runner_) {
        return runner_(*this);
    }
    while (!exit_) {
        update();
    }
    return *exit_;
}

} // namespace velmora
