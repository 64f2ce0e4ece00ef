// Caps the process's address space while a test asks a writer for an output over
// the size budget. A writer that checks its budget first never notices the cap; one
// that allocates anyway gets std::bad_alloc in microseconds instead of filling
// gigabytes of the test machine. Sanitizer runtimes reserve terabytes of shadow
// memory up front, so under them the cap is left off.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

namespace orvantis::testing {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool ADDRESS_CAP_AVAILABLE = false;
#else
inline constexpr bool ADDRESS_CAP_AVAILABLE = true;
#endif

class AddressSpaceCap {
public:
    // Allows `headroom` bytes of address space beyond what the process maps now.
    explicit AddressSpaceCap(std::uint64_t headroom = std::uint64_t{64} << 20) {
        if (!ADDRESS_CAP_AVAILABLE || getrlimit(RLIMIT_AS, &saved_) != 0) return;
        std::uint64_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        if (pages == 0) return;
        rlimit capped = saved_;
        capped.rlim_cur = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) + headroom;
        if (saved_.rlim_cur != RLIM_INFINITY && saved_.rlim_cur < capped.rlim_cur) return;
        active_ = setrlimit(RLIMIT_AS, &capped) == 0;
    }
    ~AddressSpaceCap() {
        if (active_) setrlimit(RLIMIT_AS, &saved_);
    }
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

private:
    rlimit saved_{};
    bool active_ = false;
};

}  // namespace orvantis::testing
