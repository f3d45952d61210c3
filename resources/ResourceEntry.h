#pragma once

#include <cstdint>

// The table that the resource library exports: one entry per resource, found
// by type name and number. The library holds nothing but this table and the
// bytes it points at, which stay valid while the library is loaded.
extern "C" {

struct LhResourceEntry {
    // "STRING", "BITMAP", "BITMAP2X" (a bitmap at twice its size), "CURSOR", "ICON", "HTML",
    // "DIALOG", "MENU", "APPCONFIGXML"
    const char* type;
    uint32_t id;
    const unsigned char* data;  // strings: UTF-8 without a terminating NUL; pictures: PNG
    uint32_t size;
    int32_t hotspotX;  // cursors only
    int32_t hotspotY;
};

// Answers the table and sets *count to its length.
typedef const LhResourceEntry* (*LhResourceTableFunction)(uint32_t* count);
}

#define LH_RESOURCE_TABLE_SYMBOL "lhResourceTable"
