// In the AddressSanitizer build, keeps the software Vulkan driver and the validation layer loaded
// until the process ends. The Vulkan loader unloads them with the last instance, and
// LeakSanitizer, which looks at exit, could then name neither them nor the allocations they keep
// for the process's lifetime, so no suppression could match those reports.
#include <dlfcn.h>

#include <initializer_list>

namespace {

#if defined(__SANITIZE_ADDRESS__)
[[maybe_unused]] const bool drivers_kept = [] {
    for (const char* library : {"libvulkan_lvp.so", "libVkLayer_khronos_validation.so"}) {
        (void)::dlopen(library, RTLD_LAZY | RTLD_NODELETE); // absent: nothing to keep
    }
    return true;
}();
#endif

} // namespace
