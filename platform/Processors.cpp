#include "platform/Processors.h"

#include <sched.h>
#include <unistd.h>

namespace lh {

int usableProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const int count = CPU_COUNT(&allowed);
        if (count > 0) return count;
    }
    // A mask larger than cpu_set_t (a machine of over 1024 processors) or a
    // failed query: every online processor.
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

}  // namespace lh
