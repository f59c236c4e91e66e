#include "crashlog/log_sink.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace velmora::client {

void add_log_sink(const std::shared_ptr<spdlog::sinks::sink>& sink) {
    if (!sink) {
        return;
    }
    spdlog::apply_all(
        [&](const std::shared_ptr<spdlog::logger>& logger) { logger->sinks().push_back(sink); });
    // The default logger is registered too, unless it was replaced by an unregistered one.
    const auto fallback = spdlog::default_logger();
    auto& sinks = fallback->sinks();
    if (std::find(sinks.begin(), sinks.end(), sink) == sinks.end()) {
        sinks.push_back(sink);
    }
}

} // namespace velmora::client
