#pragma once

// What nearly every test file includes, parsed once for all test programs.
// The build makes a C header of it as well, which stays empty.
#ifdef __cplusplus
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#endif
