#pragma once

// The disc libraries, included once in a form that C++ can use: libburn puts
// its declarations into namespace burn, while libisofs and libisoburn declare
// the same structures at global scope. Putting the other two into the same
// namespace makes each structure one type. Include only from .cpp files.
#include <fcntl.h>
#include <inttypes.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/types.h>

#include <libburn/libburn.h>
namespace burn {
// clang-format off
#include <libisofs/libisofs.h>
#include <libisoburn/libisoburn.h>
// clang-format on
}  // namespace burn
