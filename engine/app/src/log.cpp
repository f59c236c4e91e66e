#include <velmora/app/log.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace velmora::log {

std::shared_ptr<spdlog::logger> logger(std::string_view module) {
    const std::string name(module);
    if (auto existing = spdlog::get(name)) {
        return existing;
    }
    const auto base = spdlog::default_logger();
    auto created = std::make_shared<spdlog::logger>(name, base->sinks().begin(), base->sinks().end());
    created->set_level(base->level());
    try {
        spdlog::register_logger(created);
    } catch (const spdlog::spdlog_ex&) {
        // Another caller registered the same name first: use theirs.
        if (auto existing = spdlog::get(name)) {
            return existing;
        }
    }
    return created;
}

void panic(std::string_view message) {
    // Straight to stderr as well: the default sink may be stdout or not exist.
    std::fprintf(stderr, "panic: %.*s\n", static_cast<int>(message.size()), message.data());
    logger("engine")->critical("panic: {}", message);
    spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& l) { l->flush(); });
    std::abort();
}

} // namespace velmora::log
