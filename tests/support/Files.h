/*
 * Reads and writes files as raw bytes, without newline translation; a file that cannot be opened
 * reads as empty.
 */
#pragma once

#include <fstream>
#include <iterator>
#include <string>

// Whole-file reads and writes for test fixtures.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
