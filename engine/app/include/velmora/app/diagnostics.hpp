#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// One measured value with a bounded history of its latest samples.
class Diagnostic {
  public:
    explicit Diagnostic(std::size_t max_history = 120) : max_history_(max_history == 0 ? 1 : max_history) {}
    void add(double value);
    [[nodiscard]] std::optional<double> average() const;
    [[nodiscard]] std::optional<double> latest() const;
    [[nodiscard]] std::size_t sample_count() const { return history_.size(); }
    [[nodiscard]] std::size_t max_history() const { return max_history_; }

  private:
    std::deque<double> history_;
    double sum_ = 0.0;
    std::size_t max_history_;
};

// Resource: every diagnostic by path ("fps", "frame_time", "render/shadow/elapsed_cpu", ...).
class DiagnosticsStore {
  public:
    // Registers a path (keeping an existing one) with its history length.
    Diagnostic& add_diagnostic(std::string_view path, std::size_t max_history);
    // Adds a sample; a path not registered yet gets the default history length.
    void add_sample(std::string_view path, double value);
    [[nodiscard]] const Diagnostic* get(std::string_view path) const;
    [[nodiscard]] const std::map<std::string, Diagnostic, std::less<>>& all() const { return diagnostics_; }

  private:
    std::map<std::string, Diagnostic, std::less<>> diagnostics_;
};

class App;

// Adds "fps", "frame_time" (milliseconds) and "frame_count" to the diagnostics store every frame.
struct FrameTimeDiagnosticsPlugin {
    std::size_t max_history = 120;
    void build(App& app) const;
};

} // namespace velmora
