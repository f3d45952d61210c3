#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace lh {

class JpegWorkMemory;

// One marker segment of a JPEG file as it was stored: the marker code
// (0xE0..0xEF for application markers, 0xFE for a comment) and its bytes
// after the length field.
struct JpegMarker {
    int code = 0;
    std::vector<uint8_t> data;
};

// The libjpeg decompressor of the whole system, over JPEG bytes in memory:
// header, markers and whole-image decoding at full, 1/2, 1/4 or 1/8 size
// straight into caller-owned rows. It knows nothing of images or files, so
// every reader of JPEG data (the codec, the image file library) shares it.
//
// Failures are answers, never exceptions: a method returns false and
// message() says what libjpeg reported. The bytes must stay alive and
// unchanged from readHeader until the decode ends. One object serves one
// image at a time; it may be reused for the next after any outcome.
// Not thread-safe: use one object per thread.
//
// The whole-image coefficients of progressive and other multi-scan files come
// from a JpegWorkMemory: the one given at construction, which keeps them for
// the next decoder of its thread, or else one of the object's own.
class JpegDecompressor {
public:
    // A file of more scans than this is refused: every scan of a progressive
    // file is a pass over the whole picture, and encoders write a dozen or so.
    static constexpr int kMaxScans = 100;
    // libjpeg's own working memory for one image (the coefficients that
    // progressive and other multi-scan files keep whole, whatever the output
    // size) may reach the larger of these: a fixed amount, or so much per
    // byte of input. Huffman-coded data spends at least a bit per 8 x 8 block
    // of 128 coefficient bytes, so no whole file needs more than 1024 bytes a
    // byte; a few hundred bytes declaring a huge picture get no more than the
    // fixed amount.
    static constexpr long kMinWorkMemory = 64L << 20;
    static constexpr long kWorkMemoryPerInputByte = 2048;

    // What the rows receive.
    enum class Output {
        kBgr,         // 3 bytes blue, green, red: grey and three-component files
        kRgb,         // 3 bytes red, green, blue: grey and three-component files
        kComponents,  // the stored components unconverted, components() bytes each
    };

    // `memory` (not owned) must outlive the object.
    explicit JpegDecompressor(JpegWorkMemory* memory = nullptr);
    ~JpegDecompressor();
    JpegDecompressor(const JpegDecompressor&) = delete;
    JpegDecompressor& operator=(const JpegDecompressor&) = delete;

    // Keeps every comment and application marker met while reading the header
    // (off by default: a decode for display needs none of them).
    void keepMarkers(bool keep) { keepMarkers_ = keep; }

    // Reads the frame header. False when the bytes are not a JPEG image or the
    // header is damaged. Sets the working-memory limit for these bytes.
    bool readHeader(const uint8_t* data, size_t length);

    // Whether the image read by readHeader stays inside what a decode of
    // `data` (the same bytes) allows: its coefficients, which libjpeg keeps
    // whole for progressive files and for every lossless turn, fit the
    // working-memory limit, and the bytes hold no more than kMaxScans scans.
    // For code that hands the bytes to a part of libjpeg without such limits;
    // message() says what is wrong.
    bool withinLimits(const uint8_t* data, size_t length);

    // Valid after a successful readHeader.
    int width() const { return static_cast<int>(info_.image_width); }
    int height() const { return static_cast<int>(info_.image_height); }
    int components() const { return info_.num_components; }
    bool progressive() const { return info_.progressive_mode != 0; }
    // Comment and application markers in file order (with keepMarkers).
    const std::vector<JpegMarker>& markers() const { return markers_; }

    // Output side of a decode at 1/scale: ceil(side / scale).
    static int scaledSide(int side, int scale) { return (side + scale - 1) / scale; }

    // Decodes the whole image read by readHeader at 1/scale (1, 2, 4 or 8)
    // into `rows`: scaledSide(width) x scaledSide(height) pixels, row r at
    // rows + r * stride. kBgr and kRgb need a file of 1 or 3 components.
    // False when libjpeg fails, and also when picture data was missing or
    // damaged (a truncated file, a broken scan): libjpeg fills those parts
    // with grey and goes on, which would pass a damaged picture for a whole
    // one, so the decode stops at the first such loss. lostData() tells
    // these cases apart. False as well for more than kMaxScans scans, or
    // when the picture needs more working memory than its bytes allow.
    bool decode(int scale, Output output, uint8_t* rows, ptrdiff_t stride);

    // Whether `data` decodes whole: a header, and a decode at 1/8 (which
    // still reads every coefficient of every scan) with no data lost.
    // Pictures over `maxPixels` are refused unread.
    static bool decodesWhole(const uint8_t* data, size_t length, int64_t maxPixels);

    // True after a decode that failed only because picture data was lost.
    bool lostData() const { return lostData_; }
    // libjpeg's text for the last failure or warning; empty when there was none.
    const std::string& message() const { return message_; }

private:
    struct ErrorManager {
        jpeg_error_mgr base;
        jmp_buf jump;
        JpegDecompressor* owner;
    };
    struct ProgressMonitor {
        jpeg_progress_mgr base;
        JpegDecompressor* owner;
    };
    // libjpeg's "virtual" block arrays, all held in memory.
    struct CoefficientArray;
    static JpegDecompressor& owner(j_common_ptr info);
    static jvirt_barray_ptr requestCoefficients(j_common_ptr info, int pool, boolean preZero,
                                                JDIMENSION blocksPerRow, JDIMENSION rows,
                                                JDIMENSION maxAccess);
    static void realizeArrays(j_common_ptr info);
    static JBLOCKARRAY accessCoefficients(j_common_ptr info, jvirt_barray_ptr array,
                                          JDIMENSION startRow, JDIMENSION rows, boolean writable);
    static void freePool(j_common_ptr info, int pool);
    static void selfDestruct(j_common_ptr info);
    void releaseArrays();

    static void onError(j_common_ptr info);
    static void onMessage(j_common_ptr info, int level);
    static void onProgress(j_common_ptr info);
    void fail();
    void collectMarkers();

    jpeg_decompress_struct info_{};
    JpegWorkMemory* memory_;
    std::unique_ptr<JpegWorkMemory> ownMemory_;
    std::vector<std::unique_ptr<CoefficientArray>> arrays_;
    // libjpeg's own memory manager's operations that ours stand in front of.
    void (*realizeOriginal_)(j_common_ptr) = nullptr;
    void (*freePoolOriginal_)(j_common_ptr, int) = nullptr;
    void (*selfDestructOriginal_)(j_common_ptr) = nullptr;
    ErrorManager error_{};
    ProgressMonitor progress_{};
    bool keepMarkers_ = false;
    bool headerRead_ = false;
    bool decoding_ = false;
    bool lostData_ = false;
    std::string message_;
    std::vector<JpegMarker> markers_;
    std::vector<JSAMPROW> rowPointers_;
};

}  // namespace lh
