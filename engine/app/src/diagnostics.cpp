/*
 * Keeps bounded sample histories by path and feeds them with frame timing. The plugin registers
 * its three paths with their history lengths, then adds a system to First that reads the frame's
 * Time and adds samples to the store. Readers fetch a diagnostic by path and ask for its latest
 * value or average.
 */
#include <velmora/app/app.hpp>
#include <velmora/app/diagnostics.hpp>

#include <numeric>

namespace velmora {

void Diagnostic::add(double value) {
    history_.push_back(value);
    // The limit is at least 1, so the new sample always survives; with a limit of 3, adding 1, 2,
    // 3, 4 leaves 2, 3, 4.
    while (history_.size() > max_history_) {
        history_.pop_front();
    }
}

std::optional<double> Diagnostic::average() const {
    if (history_.empty()) {
        return std::nullopt;
    }
    // Summed afresh each time: a running sum would drift over a long session.
    return std::accumulate(history_.begin(), history_.end(), 0.0) / static_cast<double>(history_.size());
}

std::optional<double> Diagnostic::latest() const {
    if (history_.empty()) {
        return std::nullopt;
    }
    return history_.back();
}

Diagnostic& DiagnosticsStore::add_diagnostic(std::string_view path, std::size_t max_history) {
    auto it = diagnostics_.find(path);
    // A second registration leaves the first history length in force.
    if (it == diagnostics_.end()) {
        it = diagnostics_.emplace(std::string(path), Diagnostic(max_history)).first;
    }
    return it->second;
}

void DiagnosticsStore::add_sample(std::string_view path, double value) {
    auto it = diagnostics_.find(path);
    if (it == diagnostics_.end()) {
        it = diagnostics_.emplace(std::string(path), Diagnostic()).first;
    }
    it->second.add(value);
}

const Diagnostic* DiagnosticsStore::get(std::string_view path) const {
    auto it = diagnostics_.find(path);
    return it == diagnostics_.end() ? nullptr : &it->second;
}

namespace {
void frame_time_diagnostics(Res<Time> time, ResMut<DiagnosticsStore> store) {
    store->add_sample("frame_count", static_cast<double>(time->frame_count));
    // A zero delta, as in the first frame, would make fps infinite and spoil its average. A delta
    // of 0.02 gives 20 ms and 50 fps.
    if (time->delta_seconds > 0.0) {
        store->add_sample("frame_time", time->delta_seconds * 1000.0);
        store->add_sample("fps", 1.0 / time->delta_seconds);
    }
}
} // namespace

void FrameTimeDiagnosticsPlugin::build(App& app) const {
    auto& store = app.world().init_resource<DiagnosticsStore>();
    store.add_diagnostic("fps", max_history);
    store.add_diagnostic("frame_time", max_history);
    store.add_diagnostic("frame_count", 1);
    app.add_systems(First, VELMORA_SYSTEM(frame_time_diagnostics));
}

} // namespace velmora
