#pragma once

#include "process_end.hpp"

#include <functional>
#include <string>

namespace velmora::client::testing {

// How a forked child ended, and what it wrote on its standard error stream.
struct ChildResult : ProcessEnd {
    std::string err;
};

// Runs `body` in a forked child, which exits with status 0 if `body` returns.
[[nodiscard]] ChildResult run_in_child(const std::function<void()>& body);

} // namespace velmora::client::testing
