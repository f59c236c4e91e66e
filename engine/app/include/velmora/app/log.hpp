#pragma once

#include <spdlog/spdlog.h>

#include <memory>
#include <string_view>

namespace velmora::log {

// The logger of one module path (e.g. "engine::app"), created on first use with the sinks of
// spdlog's default logger. Sinks added to the default logger later can be spread to every
// module logger with `spdlog::apply_all`.
[[nodiscard]] std::shared_ptr<spdlog::logger> logger(std::string_view module);

// Logs `message` as critical, flushes every logger and aborts: for broken invariants only.
[[noreturn]] void panic(std::string_view message);

} // namespace velmora::log
