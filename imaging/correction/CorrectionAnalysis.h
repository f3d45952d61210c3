#pragma once

#include <cstdint>

#include "imaging/correction/AnalysisBlock.h"
#include "imaging/correction/CorrectionRecord.h"
#include "imaging/correction/CorrectionSettings.h"
#include "imaging/correction/EngineImage.h"
#include "imaging/correction/EngineMemory.h"
#include "imaging/correction/ImageRecord.h"
#include "imaging/correction/KernelTables.h"
#include "imaging/correction/LinearBalance.h"
#include "imaging/correction/SynthesisTable.h"

namespace lh {

// The measuring half of the correction engine. Between begin and end the
// caller adds up to kMaxImages images, each reduced to a thumbnail grid of
// kGridLong x kGridShort cells (kGridShort x kGridLong for portraits). The end measures every grid
// (brightness, colourfulness and local contrast per cell, statistics per picture zone and per
// brightness band, the colour of near-neutral cells) and derives each image's 13-value cast vector;
// `correctionFor` turns one into tone curves.
//
// Channel order is blue, green, red. Measuring allocates nothing: the cell
// planes and tables live in the object. Allocation failures while adding are
// reported as -4, never thrown. One thread at a time.
class CorrectionAnalysis {
public:
    static constexpr int kMaxImages = 1999;
    static constexpr int kGridShort = 40;
    static constexpr int kGridLong = 50;

    CorrectionAnalysis();
    ~CorrectionAnalysis();
    CorrectionAnalysis(const CorrectionAnalysis&) = delete;
    CorrectionAnalysis& operator=(const CorrectionAnalysis&) = delete;

    // Takes copies of both; a block whose count is 0 starts its running
    // statistics afresh. Drops the images of any earlier analysis.
    void begin(const AnalysisBlock& block, const CorrectionSettings& settings);

    // 0 accepted; 1 accepted but below 250 x 200 (200 x 250 for portraits);
    // -1 below kGridLong x kGridShort (kGridShort x kGridLong for portraits);
    // -2 kind or -3 wide differs from the block; -4 out of memory (every image
    // of the analysis is dropped); -6 already kMaxImages images. `index` is
    // written once the size check has passed.
    int addImage(const EngineImage& image, int32_t* index);

    // 1 when no image was added; -2 when `block` does not belong to this
    // analysis (nothing is copied back); else measures every image, writes
    // the updated running statistics into `block` and returns 0.
    int end(AnalysisBlock* block);

    // 0, or -1 for an index at or above the image count. Values are limited to -1 .. 1.
    int setAdjustments(int index, float brightness, float balance0, float balance1, float balance2,
                       float contrast);
    int adjustments(int index, float* brightness, float* balance0, float* balance1, float* balance2,
                    float* contrast) const;
    int statistics(int index, float out[30]) const;

    // Runs the curve synthesis for the image and fills what the correction
    // stage reads; false for an index at or above the image count.
    bool correctionFor(int index, CorrectionRecord* out);

    void freeImages();

    int imageCount() const { return imageCount_; }
    const ImageRecord* record(int index) const;
    // Zone 1 .. 5 of cell (i, j): i along the grid's short side, j along its long side.
    int zoneAt(int i, int j) const { return weightGrid_[i][j]; }
    const int32_t* hueWeights() const { return hueWeights_; }
    const int32_t* hueWeightsTransposed() const { return hueWeightsTransposed_; }
    const LinearBalance& linearBalance() const { return balance_; }
    const float* castSums() const { return castSums_; }

private:
    void measureCells(ImageRecord& rec);
    void deriveCast(ImageRecord& rec);
    void computeStatistics(ImageRecord& rec, bool linear);
    void updateRunningAverages(const ImageRecord& rec);
    void runLinearSteps();

    ImageRecord* records_[kMaxImages + 1];
    int32_t imageCount_;
    CorrectionSettings settings_;
    AnalysisBlock block_;
    float castSums_[13];
    int16_t weightGrid_[kGridShort][kGridLong];
    SynthesisTable synthesis_;
    int32_t hueWeights_[65536];
    int32_t hueWeightsTransposed_[65536];
    float cellS_[kGridShort * kGridLong];
    float cellM_[kGridShort * kGridLong];
    float cellC_[kGridShort * kGridLong];
    int32_t maximum16_;
    LinearBalance balance_;
    uint16_t density_[65536];
    KernelTables tables_;
};

}  // namespace lh
