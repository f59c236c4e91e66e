#pragma once

#include <string>

namespace velmora::client::crashlog {

// The backtrace of a thread that a signal interrupted, from the interrupted instruction outwards,
// with function names, and source file and line where the debug information has them.
// `signal_context` is the handler's third argument (none: start at the caller). Not
// async-signal-safe: it allocates and reads debug information, so a fatal-signal handler calls
// it only after everything that must survive has been written.
[[nodiscard]] std::string interrupted_backtrace(const void* signal_context);

} // namespace velmora::client::crashlog
