/*
 * Attaches an in-memory sink to a module's logger for the lifetime of one object, so that a test
 * can read back, or count, the formatted lines written meanwhile.
 */
#pragma once

#include <velmora/app/log.hpp>

#include <spdlog/sinks/ringbuffer_sink.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace velmora::test {

// Records what one module logger writes while it lives.
class LogCapture {
  public:
    // The ring holds 256 messages; once it is full, the oldest are overwritten and no longer
    // counted.
    explicit LogCapture(const std::string& module)
        : logger_(log::logger(module)), sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)) {
        logger_->sinks().push_back(sink_);
    }
    ~LogCapture() {
        auto& sinks = logger_->sinks();
        // Matches by pointer identity, so other sinks on the logger, including another capture's,
        // stay attached.
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] std::vector<std::string> lines() const { return sink_->last_formatted(); }
    [[nodiscard]] std::size_t count_containing(const std::string& text) const {
        const auto all = lines();
        return static_cast<std::size_t>(std::count_if(
            all.begin(), all.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }

  private:
    std::shared_ptr<spdlog::logger> logger_;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

} // namespace velmora::test
