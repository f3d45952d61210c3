#pragma once

#include <cstdint>

namespace lh {

// One block of tuning constants: two switches and 24 values.
struct ParameterBlock {
    int32_t a = 0;
    int32_t b = 0;
    float q[24] = {};
};

// Everything that steers the correction engine: the kParameterCount user parameters
// p0 .. p12 (the knobs a caller turns), seven blocks of tuning constants and
// six enable flags. Channel-indexed values follow the engine's order: 0 blue,
// 1 green, 2 red.
//
//   p0 brightness, p1 contrast, p2 saturation (-1 .. 1)
//   p3 .. p5 colour balance per channel (-1 .. 1, stored with their mean removed)
//   p6 weight of the automatic brightness lift, p7 of the cast removal (0 .. 1)
//   p8, p9 (0 .. 2), p10 (0 .. 1): kept for callers, read by no stage
//   p11 detail filter strength (0 .. 2)
//   p12 weight of the batch average in the curve synthesis (0 .. 1)
//
//   flag 1 automatic brightness, flag 2 automatic colour (either applies the
//   tone curves), flags 3 and 4 only kept, flag 5 detail filter, flag 6
//   shadow smoothing and smoothing of photos found not correctable.
class CorrectionSettings {
public:
    static constexpr int kParameterCount = 13;
    static constexpr int kBlockCount = 7;
    static constexpr int kFlagCount = 6;

    // Reset parameters, flags 1 and 2 on, 3 to 6 off, blocks at their defaults.
    CorrectionSettings();

    void setFlags(bool f1, bool f2, bool f3, bool f4, bool f5, bool f6);
    void getFlags(bool* f1, bool* f2, bool* f3, bool* f4, bool* f5, bool* f6) const;
    // flag(1) .. flag(6).
    bool flag(int number) const { return flags_[number - 1] != 0; }

    // Stores the kParameterCount values clamped to their ranges; the three balances lose
    // their common mean first.
    void setParameters(const float values[kParameterCount]);
    const float* parameters() const { return p_; }
    float parameter(int i) const { return p_[i]; }
    void resetParameters();

    // Whole-block access; an index outside 0 .. 6 is ignored (and reads zeros).
    void setBlock(int32_t a, int32_t b, const float q[24], int index);
    void block(int index, int32_t* a, int32_t* b, float q[24]) const;
    const ParameterBlock& block(int index) const { return blocks_[index]; }

private:
    float p_[kParameterCount];
    ParameterBlock blocks_[kBlockCount];
    uint8_t flags_[kFlagCount];
    uint8_t reserved_;
};

}  // namespace lh
