#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "testsupport/ChildProcess.h"
#include "testsupport/Files.h"
#include "testsupport/ScopedEnv.h"

// Runs an outside tool and answers whether it exited with 0; its errors show
// in the test's output.
inline bool runTool(const std::vector<std::string>& args) {
    return ChildProcess::run(args, nullptr, ChildProcess::Errors::kInherit) == 0;
}

// For helpers that build a test's input: a tool that fails stops the test at
// once (the test framework reports the exception) instead of letting it go on
// with input that was never made.
inline void runToolOrThrow(const std::vector<std::string>& args) {
    if (!runTool(args)) {
        std::string line;
        for (const auto& a : args) line += (line.empty() ? "" : " ") + a;
        throw std::runtime_error("could not make the test's input: " + line);
    }
}

// Runs a tool and answers what it wrote to its standard output.
inline std::string toolOutput(const std::vector<std::string>& args) {
    std::string output;
    ChildProcess::run(args, &output, ChildProcess::Errors::kInherit);
    return output;
}

// A binary PPM whose pixel (x, y) has red x*40, green y*60 and blue 200.
inline std::vector<uint8_t> rampPpm(int width, int height) {
    std::string head = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    std::vector<uint8_t> bytes(head.begin(), head.end());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bytes.push_back(static_cast<uint8_t>(x * 40));
            bytes.push_back(static_cast<uint8_t>(y * 60));
            bytes.push_back(200);
        }
    return bytes;
}
