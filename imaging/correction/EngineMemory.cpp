#include "imaging/correction/EngineMemory.h"

#include <cstdlib>

namespace lh {

namespace {
// The engine is single-threaded, and so are the tests that inject failures.
int g_allocationsBeforeFailure = -1;
}  // namespace

void* EngineMemory::allocate(size_t bytes) {
    if (g_allocationsBeforeFailure == 0) {
        g_allocationsBeforeFailure = -1;
        throw std::bad_alloc();
    }
    if (g_allocationsBeforeFailure > 0) --g_allocationsBeforeFailure;
    void* block = std::calloc(bytes ? bytes : 1, 1);
    if (!block) throw std::bad_alloc();
    return block;
}

void EngineMemory::release(void* block) {
    std::free(block);
}

void EngineMemory::failAfter(int n) {
    g_allocationsBeforeFailure = n < 0 ? -1 : n;
}

}  // namespace lh
