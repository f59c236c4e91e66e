/*
 * Maps a block of memory and registers it as the calling thread's alternate signal stack.
 */
#include "crashlog/signal_stack.hpp"

#include <csignal>
#include <sys/mman.h>

namespace velmora::client {

SignalStack::SignalStack() {
    void* memory = ::mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        return;
    }
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = kSize;
    if (::sigaltstack(&stack, nullptr) != 0) {
        ::munmap(memory, kSize);
        return;
    }
    // Set only after both steps succeeded, so null tells the destructor there is nothing to undo.
    memory_ = memory;
}

SignalStack::~SignalStack() {
    if (memory_ == nullptr) {
        return;
    }
    // Disabled before unmapping, or a later signal would run on unmapped memory.
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    ::sigaltstack(&off, nullptr);
    ::munmap(memory_, kSize);
}

} // namespace velmora::client
