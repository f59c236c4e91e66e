/*
 * Turns the calling thread's stack into text through backward-cpp. The two entry points differ
 * only in where the trace starts, at the caller or at the instruction a signal interrupted; both
 * apply the same frame limit and share one printer setup without colours or source snippets.
 */
#include "crashlog/backtrace_text.hpp"
#include "crashlog/crashlog.hpp"

#define BACKWARD_HAS_DW 1
#include <backward.hpp>

#include <sstream>
#include <ucontext.h>

namespace velmora::client::crashlog {
namespace {

constexpr std::size_t kMaxFrames = 64;

std::string trace_text(backward::StackTrace& trace) {
    backward::Printer printer;
    printer.color_mode = backward::ColorMode::never;
    printer.address = true;
    printer.snippet = false;
    std::ostringstream out;
    printer.print(trace, out);
    return out.str();
}

// The instruction the signal interrupted.
void* interrupted_instruction(const void* signal_context) {
#if defined(__x86_64__)
    if (signal_context != nullptr) {
        const auto* context = static_cast<const ucontext_t*>(signal_context);
        return reinterpret_cast<void*>(context->uc_mcontext.gregs[REG_RIP]);
    }
#else
    (void)signal_context;
#endif
    return nullptr;
}

} // namespace

std::string capture_backtrace(std::size_t skip) {
    backward::StackTrace trace;
    trace.load_here(kMaxFrames);
    // A skip of 1, as the panic path passes, drops two frames: this one and its caller's.
    trace.skip_n_firsts(skip + 1); // this function
    return trace_text(trace);
}

std::string interrupted_backtrace(const void* signal_context) {
    backward::StackTrace trace;
    if (void* instruction = interrupted_instruction(signal_context)) {
        // Leaves out the handler's own frames when the unwinder finds the instruction.
        trace.load_from(instruction, kMaxFrames);
    } else {
        // Reached with a null context or on a processor other than x86-64; the trace then includes
        // the handler's own frames.
        trace.load_here(kMaxFrames);
    }
    return trace_text(trace);
}

} // namespace velmora::client::crashlog
