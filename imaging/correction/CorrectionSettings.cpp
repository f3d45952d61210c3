/*
 * Stores the user parameters, flags and tuning blocks that steer the engine. User parameters are
 * clamped on the way in, so the stages read them without range checks, while tuning blocks are
 * copied exactly as given. Construction clears all blocks before loading the defaults, and the
 * default tables rely on that order.
 */
#include "imaging/correction/CorrectionSettings.h"

#include <cstring>

#include "imaging/correction/CurveMath.h"

namespace lh {

namespace {

// The tables hold 21, 22 and 10 values, fewer than the 24 of a block, and only their own length is
// copied. The tail keeps the zeros set before, and blocks 1, 2, 3 and 5 stay entirely zero.
void setBlockDefaults(ParameterBlock blocks[]) {
    // Block 0: analysis and curve synthesis.
    const float block0[] = {0.28f, 0.4f,  0.02f, 0.5f,  1.5f,  0.5f, 0.5f,
                            0.12f, 0.06f, 0.06f, 0.08f, 0.12f, 0.8f, 0.9f,
                            0.39f, 0.47f, 0.43f, 0.18f, 1.0f,  1.0f, 0.5f};
    std::memcpy(blocks[0].q, block0, sizeof block0);
    // Block 4: hue weights and the detail filter.
    const float block4[] = {1.0f,   0.35f,  0.5f,    80.0f,  120.0f, 660.0f, 8.0f,  30.0f,
                            50.0f,  100.0f, -50.0f,  0.0f,   20.0f,  0.0f,   10.0f, 85.0f,
                            -80.0f, -5.0f,  -120.0f, -10.0f, -60.0f, 600.0f};
    std::memcpy(blocks[4].q, block4, sizeof block4);
    // Block 6: linear 16-bit data.
    const float block6[] = {0.2f, 0.01f, 0.01f, 0.001f, 0.03f, 1.0f, 0.4f, 2.0f, 0.97f, 0.9f};
    std::memcpy(blocks[6].q, block6, sizeof block6);
}

}  // namespace

CorrectionSettings::CorrectionSettings() {
    resetParameters();
    std::memset(flags_, 0, sizeof flags_);
    flags_[0] = 1;
    flags_[1] = 1;
    reserved_ = 0;
    for (auto& b : blocks_) b = ParameterBlock();
    setBlockDefaults(blocks_);
}

void CorrectionSettings::setFlags(bool f1, bool f2, bool f3, bool f4, bool f5, bool f6) {
    const bool f[] = {f1, f2, f3, f4, f5, f6};
    for (int i = 0; i < kFlagCount; ++i) flags_[i] = f[i] ? 1 : 0;
}

void CorrectionSettings::getFlags(bool* f1, bool* f2, bool* f3, bool* f4, bool* f5,
                                  bool* f6) const {
    bool* f[] = {f1, f2, f3, f4, f5, f6};
    for (int i = 0; i < kFlagCount; ++i)
        if (f[i]) *f[i] = flags_[i] != 0;
}

void CorrectionSettings::setParameters(const float v[kParameterCount]) {
    for (int i = 0; i < 3; ++i) p_[i] = clampFloat(v[i], -1.0f, 1.0f);
    // Balances 0.5, 0.2, -0.1 have mean 0.2 and are stored as 0.3, 0, -0.3. Clamping follows the
    // subtraction, so extreme input can leave a nonzero sum: 3, 0, 0 becomes 1, -1, -1. One NaN
    // spoils the mean and sends all three to -1.
    float mean = (v[3] + v[4] + v[5]) / 3.0f;
    for (int i = 3; i < 6; ++i) p_[i] = clampFloat(v[i] - mean, -1.0f, 1.0f);
    p_[6] = clampFloat(v[6], 0.0f, 1.0f);
    p_[7] = clampFloat(v[7], 0.0f, 1.0f);
    p_[8] = clampFloat(v[8], 0.0f, 2.0f);
    p_[9] = clampFloat(v[9], 0.0f, 2.0f);
    p_[10] = clampFloat(v[10], 0.0f, 1.0f);
    p_[11] = clampFloat(v[11], 0.0f, 2.0f);
    p_[12] = clampFloat(v[12], 0.0f, 1.0f);
}

void CorrectionSettings::resetParameters() {
    for (int i = 0; i < 6; ++i) p_[i] = 0.0f;
    // The weights and strengths p6 to p11 rest at 1, full automatic effect, while p12 rests at 0,
    // no batch average.
    for (int i = 6; i < 12; ++i) p_[i] = 1.0f;
    p_[12] = 0.0f;
}

void CorrectionSettings::setBlock(int32_t a, int32_t b, const float q[24], int index) {
    if (index < 0 || index >= kBlockCount) return;
    blocks_[index].a = a;
    blocks_[index].b = b;
    std::memcpy(blocks_[index].q, q, sizeof blocks_[index].q);
}

void CorrectionSettings::block(int index, int32_t* a, int32_t* b, float q[24]) const {
    ParameterBlock empty;
    const ParameterBlock& src = (index >= 0 && index < kBlockCount) ? blocks_[index] : empty;
    *a = src.a;
    *b = src.b;
    std::memcpy(q, src.q, sizeof src.q);
}

}  // namespace lh
