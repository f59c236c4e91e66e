#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace velmora {

using SpanId = std::uint64_t;

struct SpanField {
    std::string_view key;
    std::string_view value;
};

// Receives the life of every span: created (with its name and fields), entered, exited,
// closed. The views passed to `on_new_span` are valid only during the call.
class SpanListener {
  public:
    virtual ~SpanListener() = default;
    virtual void on_new_span(SpanId id, std::string_view name, std::span<const SpanField> fields) = 0;
    virtual void on_enter(SpanId id) = 0;
    virtual void on_exit(SpanId id) = 0;
    virtual void on_close(SpanId id) = 0;
};

class Spans;

// An open span: created and entered on construction, exited and closed on destruction.
class [[nodiscard]] SpanGuard {
  public:
    SpanGuard() = default;
    SpanGuard(const Spans* spans, SpanId id) : spans_(spans), id_(id) {}
    SpanGuard(const SpanGuard&) = delete;
    SpanGuard& operator=(const SpanGuard&) = delete;
    SpanGuard(SpanGuard&& o) noexcept : spans_(o.spans_), id_(o.id_) { o.spans_ = nullptr; }
    SpanGuard& operator=(SpanGuard&&) = delete;
    ~SpanGuard();

  private:
    const Spans* spans_ = nullptr;
    SpanId id_ = 0;
};

// The span hub of an app. The scheduler opens a span named "system" around every system run
// and "system_commands" around applying its commands, each with the field "name" holding the
// system's name. With no listener, opening a span costs one branch.
class Spans {
  public:
    void add_listener(std::shared_ptr<SpanListener> listener) { listeners_.push_back(std::move(listener)); }
    [[nodiscard]] bool active() const { return !listeners_.empty(); }
    SpanGuard open(std::string_view name, std::span<const SpanField> fields);

  private:
    friend class SpanGuard;
    std::vector<std::shared_ptr<SpanListener>> listeners_;
    SpanId next_id_ = 1;
};

} // namespace velmora
