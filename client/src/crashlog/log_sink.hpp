#pragma once

#include <memory>

namespace spdlog::sinks {
class sink;
}

namespace velmora::client {

// Adds `sink` to the default logger and to every module logger made so far; module loggers
// made later copy the default logger's sinks.
void add_log_sink(const std::shared_ptr<spdlog::sinks::sink>& sink);

} // namespace velmora::client
