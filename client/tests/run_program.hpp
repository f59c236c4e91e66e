#pragma once

#include "process_end.hpp"

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

namespace velmora::client::testing {

// How the program ended; `timed_out` when it was killed at its time limit.
struct ProgramResult : ProcessEnd {
    bool timed_out = false;
};

// Runs `program` in `cwd` with this process's environment plus `env` (an empty value unsets
// nothing: it sets the variable to the empty text). Kills it after `limit`.
[[nodiscard]] ProgramResult run_program(const std::filesystem::path& program,
                                        const std::filesystem::path& cwd,
                                        const std::map<std::string, std::string>& env,
                                        std::chrono::seconds limit);

} // namespace velmora::client::testing
