#pragma once

#include <cstdint>

// What the program that loads the media-arrival handler lends it: its
// message boxes, and how long the handler waits for the launcher and for
// each receiver of its relay (0: the handler's own limits).
extern "C" {

struct LhAutoPlayHost {
    void (*messageBox)(const char* text, const char* caption);
    uint32_t launcherWaitMs;
    uint32_t relayLimitMs;
};

typedef void (*LhAutoPlaySetHostFunction)(const LhAutoPlayHost* host);
}

#define LH_AUTOPLAY_SET_HOST_SYMBOL "LumenhavenAPSetHost"
