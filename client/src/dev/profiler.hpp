#pragma once

#include "env/env.hpp"
#include "env/unique_fd.hpp"

#include <velmora/app/app.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora::client {

// Summed run time of one system since the last report.
struct SystemTotal {
    double seconds = 0.0;
    std::uint64_t runs = 0;
};

// Listens to the scheduler's "system" and "system_commands" spans and sums their times per
// system name. The span table and the totals have a lock each and are never locked together.
class SystemTimingLayer final : public SpanListener {
  public:
    void on_new_span(SpanId id, std::string_view name, std::span<const SpanField> fields) override;
    void on_enter(SpanId id) override;
    void on_exit(SpanId id) override;
    void on_close(SpanId id) override;

    // Takes the totals out, leaving none.
    [[nodiscard]] std::map<std::string, SystemTotal> take_totals();

  private:
    struct OpenSpan {
        std::string name;
        std::optional<std::chrono::steady_clock::time_point> start;
    };
    std::mutex open_spans_lock_;
    std::unordered_map<SpanId, OpenSpan> open_spans_;
    std::mutex system_totals_lock_;
    std::map<std::string, SystemTotal> system_totals_;
};

// Profiling is on while `VELMORA_PROFILE` is set to valid text.
[[nodiscard]] bool profiling_on(const EnvLookup& env);
// Per-system timing: profiling on and `VELMORA_SYS_TIMING` anything but exactly "0".
[[nodiscard]] bool system_timing_on(const EnvLookup& env);

// The timing layer when per-system timing is on, else none. The caller installs it only when
// the crash log is open.
[[nodiscard]] std::shared_ptr<SystemTimingLayer> system_timing_layer(const EnvLookup& env = process_env);

// Resource: the timing layer the reports read, when one is installed.
struct ProfileTiming {
    std::shared_ptr<SystemTimingLayer> layer;
};

// Resource: "profile.txt", created (truncated) by the first report line of the run.
class ProfileOutput {
  public:
    explicit ProfileOutput(std::filesystem::path path = "profile.txt") : path_(std::move(path)) {}
    // Logs the line and appends it to the file; write errors are ignored.
    void write_profile_line(std::string_view line);

  private:
    std::filesystem::path path_;
    UniqueFd file_;
    bool tried_ = false;
};

// Entity counts of the summary line.
struct ProfileCounts {
    std::size_t entities = 0;
    std::size_t cameras = 0;
    std::size_t point_lights = 0;
    std::size_t directional_lights = 0;
    std::size_t meshes = 0;
    std::size_t visible = 0;
    std::size_t texts = 0;
    std::size_t ui_nodes = 0;
    std::size_t anim_players = 0;
};

[[nodiscard]] std::string profile_summary_line(const DiagnosticsStore* store, const ProfileCounts& counts);
// The 8 most expensive render passes ("*/elapsed_cpu", "*/elapsed_gpu"), largest first.
[[nodiscard]] std::vector<std::string> profile_render_lines(const DiagnosticsStore* store);
// The 3D view's submitted triangles and draw calls per frame (main pass + shadow pass), or
// nothing before the first 3D frame.
[[nodiscard]] std::optional<std::string> profile_scene_line(const DiagnosticsStore* store);
// The 15 most expensive systems, largest first.
[[nodiscard]] std::vector<std::string> profile_system_lines(const std::map<std::string, SystemTotal>& totals);
// A system name after its last "::".
[[nodiscard]] std::string_view short_system_name(std::string_view name);

// Run condition: reads `VELMORA_PROFILE` anew every frame.
[[nodiscard]] bool profile_enabled();

// Every 2 s of frame time, writes the report to the log and "profile.txt".
void profile_dump(World& world, Local<double> since_report);

} // namespace velmora::client
