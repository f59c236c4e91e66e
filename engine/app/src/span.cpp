/*
 * Opening a span tells every listener about the new span before any listener hears that it was
 * entered; the guard's destructor reports the exits and then the closes in two passes as well.
 */
#include <velmora/app/span.hpp>

namespace velmora {

SpanGuard Spans::open(std::string_view name, std::span<const SpanField> fields) {
    // Without listeners no id is used up.
    if (listeners_.empty()) {
        return SpanGuard();
    }
    const SpanId id = next_id_++;
    for (const auto& l : listeners_) {
        l->on_new_span(id, name, fields);
    }
    for (const auto& l : listeners_) {
        l->on_enter(id);
    }
    return SpanGuard(this, id);
}

SpanGuard::~SpanGuard() {
    if (spans_ == nullptr) {
        return;
    }
    for (const auto& l : spans_->listeners_) {
        l->on_exit(id_);
    }
    for (const auto& l : spans_->listeners_) {
        l->on_close(id_);
    }
}

} // namespace velmora
