/*
 * Measures how long systems run and writes a periodic report of frame, entity, render and system
 * figures. Span callbacks feed the timing layer: a span is stored with its system's name when it
 * is created, stamped on enter, added to the totals on exit and forgotten on close. `profile_dump`
 * collects averages from the diagnostics store, counts component storages, has the line functions
 * format them and passes the lines to `ProfileOutput`. Callbacks and report share the totals,
 * which the report empties as it reads them.
 */
#include "dev/profiler.hpp"

#include <velmora/app/log.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/render/scene3d/light.hpp>
#include <velmora/render/scene3d/mesh.hpp>
#include <velmora/scene/animation.hpp>
#include <velmora/scene/transform.hpp>
#include <velmora/ui/components.hpp>

#include <algorithm>
#include <fcntl.h>
#include <fmt/format.h>

namespace velmora::client {

// Only spans with a non-empty "name" field enter the table; for any other span the later callbacks
// find no entry and do nothing.
void SystemTimingLayer::on_new_span(SpanId id, std::string_view name, std::span<const SpanField> fields) {
    if (name != "system" && name != "system_commands") {
        return;
    }
    for (const SpanField& field : fields) {
        if (field.key == "name" && !field.value.empty()) {
            std::lock_guard lock(open_spans_lock_);
            open_spans_[id] = OpenSpan{std::string(field.value), std::nullopt};
            return;
        }
    }
}

void SystemTimingLayer::on_enter(SpanId id) {
    std::lock_guard lock(open_spans_lock_);
    if (auto it = open_spans_.find(id); it != open_spans_.end()) {
        // A span can be entered and left several times before it closes, and each such pair counts
        // as one run.
        it->second.start = std::chrono::steady_clock::now();
    }
}

void SystemTimingLayer::on_exit(SpanId id) {
    std::string name;
    std::chrono::steady_clock::time_point start;
    {
        std::lock_guard lock(open_spans_lock_);
        auto it = open_spans_.find(id);
        if (it == open_spans_.end() || !it->second.start) {
            return;
        }
        // Takes the start time out but leaves the name in place, so the span can be entered again
        // and an exit without an enter adds nothing.
        start = *std::exchange(it->second.start, std::nullopt);
        // Copied because another thread may erase the entry once the lock is released.
        name = it->second.name;
    }
    // The clock is read before the totals lock is taken, so waiting for that lock is not charged
    // to the system.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::lock_guard lock(system_totals_lock_);
    // Creates a zeroed total on the first run after a report. Systems with the same full name
    // share one total.
    SystemTotal& total = system_totals_[name];
    total.seconds += seconds;
    total.runs += 1;
}

void SystemTimingLayer::on_close(SpanId id) {
    std::lock_guard lock(open_spans_lock_);
    open_spans_.erase(id);
}

std::map<std::string, SystemTotal> SystemTimingLayer::take_totals() {
    std::map<std::string, SystemTotal> taken;
    std::lock_guard lock(system_totals_lock_);
    // Swapping keeps the lock short, so systems that finish meanwhile hardly wait; their times go
    // into the next report.
    taken.swap(system_totals_);
    return taken;
}

bool profiling_on(const EnvLookup& env) {
    // Tests presence, not the value, so "0" also turns profiling on.
    return env("VELMORA_PROFILE").has_value();
}

bool system_timing_on(const EnvLookup& env) {
    if (!profiling_on(env)) {
        return false;
    }
    const std::optional<std::string> timing = env("VELMORA_SYS_TIMING");
    return !timing || *timing != "0";
}

std::shared_ptr<SystemTimingLayer> system_timing_layer(const EnvLookup& env) {
    return system_timing_on(env) ? std::make_shared<SystemTimingLayer>() : nullptr;
}

void ProfileOutput::write_profile_line(std::string_view line) {
    log::logger("client::dev")->info("{}", line);
    if (!tried_) {
        // Set before the outcome is known: after a failed open, later lines go to the log only. A
        // second open would also truncate what the run has already written.
        tried_ = true;
        file_.reset(::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    }
    if (file_.valid()) {
        std::string text(line);
        text.push_back('\n');
        (void)write_all(file_.get(), text.data(), text.size());
    }
}

namespace {

// A missing store, a missing diagnostic and one without an average all give 0, so the summary line
// keeps its full set of columns.
double average_of(const DiagnosticsStore* store, std::string_view path) {
    if (store == nullptr) {
        return 0.0;
    }
    const Diagnostic* d = store->get(path);
    return d == nullptr ? 0.0 : d->average().value_or(0.0);
}

} // namespace

std::string profile_summary_line(const DiagnosticsStore* store, const ProfileCounts& c) {
    return fmt::format("[profile] {:.0f} fps {:.2f} ms | ents {} cam {} pl {} dl {} mesh {} vis {} text {} "
                       "uinode {} anim {}",
                       average_of(store, "fps"), average_of(store, "frame_time"), c.entities, c.cameras,
                       c.point_lights, c.directional_lights, c.meshes, c.visible, c.texts, c.ui_nodes,
                       c.anim_players);
}

std::vector<std::string> profile_render_lines(const DiagnosticsStore* store) {
    std::vector<std::pair<double, std::string_view>> passes;
    if (store != nullptr) {
        for (const auto& [path, diagnostic] : store->all()) {
            const std::string_view p = path;
            if (p.size() > 11 && (p.ends_with("/elapsed_cpu") || p.ends_with("/elapsed_gpu"))) {
                if (const auto avg = diagnostic.average()) {
                    passes.emplace_back(*avg, p);
                }
            }
        }
    }
    // The CPU and GPU times of one pass are separate entries and compete for the same 8 places.
    // Equal averages keep the store's order.
    std::stable_sort(passes.begin(), passes.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < passes.size() && i < 8; ++i) {
        lines.push_back(fmt::format("[profile]   {:10.0f} us  {}", passes[i].first, passes[i].second));
    }
    return lines;
}

std::optional<std::string> profile_scene_line(const DiagnosticsStore* store) {
    // The triangle diagnostic alone decides whether there is a line; the other three read as 0
    // when missing.
    if (store == nullptr || store->get("render3d/triangles") == nullptr) {
        return std::nullopt;
    }
    const double triangles = average_of(store, "render3d/triangles");
    const double draws = average_of(store, "render3d/draw_calls");
    const double shadow_triangles = average_of(store, "render3d/shadow_triangles");
    const double shadow_draws = average_of(store, "render3d/shadow_draw_calls");
    // The scene figures are the sums: 1000 main and 400 shadow triangles print as 1400, then 1000
    // and 400.
    return fmt::format(
        "[profile] scene {:.0f} tris {:.0f} draws | main {:.0f} tris {:.0f} draws | shadow {:.0f} "
        "tris {:.0f} draws",
        triangles + shadow_triangles, draws + shadow_draws, triangles, draws, shadow_triangles, shadow_draws);
}

std::string_view short_system_name(std::string_view name) {
    const auto cut = name.rfind("::");
    return cut == std::string_view::npos ? name : name.substr(cut + 2);
}

std::vector<std::string> profile_system_lines(const std::map<std::string, SystemTotal>& totals) {
    // The names are views of the map's keys, so `totals` must stay alive until the lines are
    // formatted.
    std::vector<std::pair<std::string_view, SystemTotal>> sorted(totals.begin(), totals.end());
    // Ranks by summed time, not time per run: 300 runs of 0.1 ms (30 ms) come before a single run
    // of 20 ms. Ties stay in name order, as the map is sorted.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second.seconds > b.second.seconds; });
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < sorted.size() && i < 15; ++i) {
        lines.push_back(fmt::format("[profile]   {:7.1f} ms total {:4}x {}",
                                    sorted[i].second.seconds * 1000.0, sorted[i].second.runs,
                                    short_system_name(sorted[i].first)));
    }
    return lines;
}

bool profile_enabled() {
    return profiling_on(process_env);
}

namespace {

template <class T>
std::size_t count_of(const World& world) {
    // The lookup gives null when the world has no storage for `T`, which counts as 0.
    const auto* storage = world.find_storage<T>();
    return storage == nullptr ? 0 : storage->size();
}

ProfileCounts count_entities(const World& world) {
    ProfileCounts counts;
    counts.entities = world.entity_count();
    counts.cameras = count_of<Camera3d>(world);
    counts.point_lights = count_of<PointLight>(world);
    counts.directional_lights = count_of<DirectionalLight>(world);
    counts.meshes = count_of<Mesh3d>(world);
    // Counts every entity whose inherited flag is set, with or without a mesh, so this number can
    // exceed the mesh count.
    if (const auto* visibility = world.find_storage<InheritedVisibility>()) {
        for (std::size_t i = 0; i < visibility->size(); ++i) {
            const auto* v = visibility->get(visibility->entity_at(static_cast<std::uint32_t>(i)));
            counts.visible += v != nullptr && v->visible ? 1 : 0;
        }
    }
    counts.texts = count_of<ui::Text>(world);
    counts.ui_nodes = count_of<ui::Node>(world);
    counts.anim_players = count_of<AnimationPlayer>(world);
    return counts;
}

} // namespace

void profile_dump(World& world, Local<double> since_report) {
    // Without a `Time` resource the timer stands still and no report is written.
    const Time* time = world.resource<Time>();
    *since_report += time == nullptr ? 0.0 : time->delta_seconds;
    // The timer restarts from 0 and drops the overshoot: with frames of 0.75 s, a report comes
    // every 2.25 s.
    if (*since_report < 2.0) {
        return;
    }
    *since_report = 0.0;
    ProfileOutput* output = world.resource_mut<ProfileOutput>();
    if (output == nullptr) {
        return;
    }
    const DiagnosticsStore* store = world.resource<DiagnosticsStore>();
    output->write_profile_line(profile_summary_line(store, count_entities(world)));
    if (const auto scene = profile_scene_line(store)) {
        output->write_profile_line(*scene);
    }
    for (const std::string& line : profile_render_lines(store)) {
        output->write_profile_line(line);
    }
    if (const ProfileTiming* timing = world.resource<ProfileTiming>(); timing != nullptr && timing->layer) {
        // Taking the totals here makes each report cover only the time since the previous one.
        for (const std::string& line : profile_system_lines(timing->layer->take_totals())) {
            output->write_profile_line(line);
        }
    }
}

} // namespace velmora::client
