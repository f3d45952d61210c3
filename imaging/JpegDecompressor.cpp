#include "imaging/JpegDecompressor.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

#include <jerror.h>

#include "imaging/JpegWorkMemory.h"

namespace lh {
namespace {

// Warnings after which part of the picture is grey filler, not data.
bool losesData(int code) {
    switch (code) {
        case JWRN_ARITH_BAD_CODE:
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_JPEG_EOF:
        case JWRN_MUST_RESYNC:
            return true;
        default:
            // Stray bytes before a marker and similar slips are common in camera
            // files and leave the picture whole.
            return false;
    }
}

// Marker segments are at most 65533 bytes.
constexpr unsigned kMarkerLimit = 0xFFFF;

}  // namespace

// One array of coefficient blocks, whole in memory: row pointers, then the
// rows, in one block of the work memory.
struct JpegDecompressor::CoefficientArray {
    JDIMENSION blocksPerRow = 0;
    JDIMENSION rowCount = 0;
    JDIMENSION maxAccess = 0;
    // Rows from here on were never written; with preZero they are cleared
    // when first reached, as libjpeg's own arrays are.
    JDIMENSION firstUndefinedRow = 0;
    bool preZero = false;
    void* block = nullptr;
    JBLOCKARRAY rows = nullptr;
};

JpegDecompressor::JpegDecompressor(JpegWorkMemory* memory) : memory_(memory) {
    if (!memory_) {
        ownMemory_ = std::make_unique<JpegWorkMemory>();
        memory_ = ownMemory_.get();
    }
    info_.err = jpeg_std_error(&error_.base);
    error_.base.error_exit = &onError;
    error_.base.emit_message = &onMessage;
    error_.owner = this;
    progress_.base.progress_monitor = &onProgress;
    progress_.owner = this;
    // jpeg_create_decompress only fails for lack of memory, which it reports
    // through the error manager: catch that here as well.
    if (setjmp(error_.jump)) {
        jpeg_destroy_decompress(&info_);
        throw std::bad_alloc();
    }
    jpeg_create_decompress(&info_);
    info_.progress = &progress_.base;
    // The block arrays come from the work memory; everything else stays with
    // libjpeg's manager, whose private state its own operations keep using.
    jpeg_memory_mgr* manager = info_.mem;
    realizeOriginal_ = manager->realize_virt_arrays;
    freePoolOriginal_ = manager->free_pool;
    selfDestructOriginal_ = manager->self_destruct;
    manager->request_virt_barray = &requestCoefficients;
    manager->realize_virt_arrays = &realizeArrays;
    manager->access_virt_barray = &accessCoefficients;
    manager->free_pool = &freePool;
    manager->self_destruct = &selfDestruct;
}

JpegDecompressor::~JpegDecompressor() {
    jpeg_destroy_decompress(&info_);
}

JpegDecompressor& JpegDecompressor::owner(j_common_ptr info) {
    return *reinterpret_cast<ErrorManager*>(info->err)->owner;
}

jvirt_barray_ptr JpegDecompressor::requestCoefficients(j_common_ptr info, int pool, boolean preZero,
                                                       JDIMENSION blocksPerRow, JDIMENSION rows,
                                                       JDIMENSION maxAccess) {
    if (pool != JPOOL_IMAGE) ERREXIT1(info, JERR_BAD_POOL_ID, pool);
    auto array = std::make_unique<CoefficientArray>();
    array->blocksPerRow = blocksPerRow;
    array->rowCount = rows;
    array->maxAccess = maxAccess;
    array->preZero = preZero != 0;
    JpegDecompressor& self = owner(info);
    self.arrays_.push_back(std::move(array));
    return reinterpret_cast<jvirt_barray_ptr>(self.arrays_.back().get());
}

void JpegDecompressor::realizeArrays(j_common_ptr info) {
    JpegDecompressor& self = owner(info);
    self.realizeOriginal_(info);
    // The limit readHeader set holds for the arrays together: libjpeg would
    // ask for backing store beyond it, which this build refuses.
    const long allowed = info->mem->max_memory_to_use;
    const size_t limit = allowed > 0 ? static_cast<size_t>(allowed) : SIZE_MAX;
    size_t total = 0;
    for (const auto& array : self.arrays_) {
        const size_t rowBytes = size_t{array->blocksPerRow} * sizeof(JBLOCK);
        if (array->rowCount != 0 && rowBytes > (limit - total) / array->rowCount)
            ERREXIT(info, JERR_NO_BACKING_STORE);
        total += rowBytes * array->rowCount;
    }
    for (const auto& array : self.arrays_) {
        if (array->block) continue;
        const size_t pointerBytes = (size_t{array->rowCount} * sizeof(JBLOCKROW) +
                                     JpegWorkMemory::kAlignment - 1) /
                                    JpegWorkMemory::kAlignment * JpegWorkMemory::kAlignment;
        const size_t rowBytes = size_t{array->blocksPerRow} * sizeof(JBLOCK);
        array->block = self.memory_->take(pointerBytes + rowBytes * array->rowCount);
        if (!array->block) ERREXIT1(info, JERR_OUT_OF_MEMORY, 4);
        array->rows = static_cast<JBLOCKARRAY>(array->block);
        auto* data = static_cast<uint8_t*>(array->block) + pointerBytes;
        for (JDIMENSION r = 0; r < array->rowCount; ++r)
            array->rows[r] = reinterpret_cast<JBLOCKROW>(data + rowBytes * r);
    }
}

JBLOCKARRAY JpegDecompressor::accessCoefficients(j_common_ptr info, jvirt_barray_ptr handle,
                                                 JDIMENSION startRow, JDIMENSION rows,
                                                 boolean writable) {
    auto* array = reinterpret_cast<CoefficientArray*>(handle);
    const JDIMENSION endRow = startRow + rows;
    if (endRow > array->rowCount || rows > array->maxAccess || !array->block)
        ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
    if (array->firstUndefinedRow < endRow) {
        JDIMENSION undefined = array->firstUndefinedRow;
        if (undefined < startRow) {
            // A writer may not skip rows; a reader of rows never written gets zeros.
            if (writable) ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
            undefined = startRow;
        }
        if (writable) array->firstUndefinedRow = endRow;
        if (array->preZero) {
            const size_t rowBytes = size_t{array->blocksPerRow} * sizeof(JBLOCK);
            for (JDIMENSION r = undefined; r < endRow; ++r) std::memset(array->rows[r], 0, rowBytes);
        } else if (!writable) {
            ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
        }
    }
    return array->rows + startRow;
}

void JpegDecompressor::releaseArrays() {
    for (const auto& array : arrays_)
        if (array->block) memory_->give(array->block);
    arrays_.clear();
}

void JpegDecompressor::freePool(j_common_ptr info, int pool) {
    JpegDecompressor& self = owner(info);
    if (pool == JPOOL_IMAGE) self.releaseArrays();
    self.freePoolOriginal_(info, pool);
}

void JpegDecompressor::selfDestruct(j_common_ptr info) {
    JpegDecompressor& self = owner(info);
    self.releaseArrays();
    self.selfDestructOriginal_(info);
}

void JpegDecompressor::onError(j_common_ptr info) {
    auto* error = reinterpret_cast<ErrorManager*>(info->err);
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    error->owner->message_ = text;
    longjmp(error->jump, 1);
}

void JpegDecompressor::onMessage(j_common_ptr info, int level) {
    if (level >= 0) return;  // trace messages
    auto* error = reinterpret_cast<ErrorManager*>(info->err);
    JpegDecompressor* self = error->owner;
    ++info->err->num_warnings;
    if (self->message_.empty()) {
        char text[JMSG_LENGTH_MAX];
        (*info->err->format_message)(info, text);
        self->message_ = text;
    }
    if (losesData(info->err->msg_code)) {
        self->lostData_ = true;
        // The decode fails either way: decoding the rest of a picture whose
        // data ran out would only spend time on grey filler.
        if (self->decoding_) longjmp(error->jump, 1);
    }
}

void JpegDecompressor::onProgress(j_common_ptr info) {
    auto* progress = reinterpret_cast<ProgressMonitor*>(info->progress);
    JpegDecompressor* self = progress->owner;
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= kMaxScans) return;
    self->message_ = "Too many scans in JPEG file";
    longjmp(self->error_.jump, 1);
}

void JpegDecompressor::fail() {
    jpeg_abort_decompress(&info_);
    headerRead_ = false;
    decoding_ = false;
}

bool JpegDecompressor::readHeader(const uint8_t* data, size_t length) {
    if (headerRead_) jpeg_abort_decompress(&info_);
    headerRead_ = false;
    lostData_ = false;
    message_.clear();
    markers_.clear();
    if (length == 0) {
        message_ = "Empty input file";
        return false;
    }
    if (setjmp(error_.jump)) {
        fail();
        return false;
    }
    jpeg_mem_src(&info_, data, static_cast<unsigned long>(length));
    // Beyond the limit libjpeg asks for backing store, which this build of it
    // refuses with an error: the decode fails instead of taking the memory.
    const long perByte = length > static_cast<size_t>(LONG_MAX / kWorkMemoryPerInputByte)
                             ? LONG_MAX
                             : static_cast<long>(length) * kWorkMemoryPerInputByte;
    info_.mem->max_memory_to_use = std::max(kMinWorkMemory, perByte);
    if (keepMarkers_) {
        jpeg_save_markers(&info_, JPEG_COM, kMarkerLimit);
        for (int m = 0; m < 16; ++m) jpeg_save_markers(&info_, JPEG_APP0 + m, kMarkerLimit);
    } else {
        jpeg_save_markers(&info_, JPEG_COM, 0);
        for (int m = 0; m < 16; ++m) jpeg_save_markers(&info_, JPEG_APP0 + m, 0);
    }
    jpeg_read_header(&info_, TRUE);
    headerRead_ = true;
    if (keepMarkers_) collectMarkers();
    return true;
}

bool JpegDecompressor::withinLimits(const uint8_t* data, size_t length) {
    if (!headerRead_) {
        message_ = "No JPEG header has been read";
        return false;
    }
    // The coefficient arrays as libjpeg lays them out: whole blocks, rounded
    // up to the component's sampling factors, 64 two-byte coefficients each.
    int64_t coefficients = 0;
    for (int i = 0; i < info_.num_components; ++i) {
        const jpeg_component_info& c = info_.comp_info[i];
        const int64_t h = std::max(c.h_samp_factor, 1), v = std::max(c.v_samp_factor, 1);
        const int64_t across = (int64_t{c.width_in_blocks} + h - 1) / h * h;
        const int64_t down = (int64_t{c.height_in_blocks} + v - 1) / v * v;
        coefficients += across * down * DCTSIZE2 * int64_t{sizeof(JCOEF)};
    }
    if (coefficients > info_.mem->max_memory_to_use) {
        message_ = "Too little data for the JPEG image size";
        return false;
    }
    // Entropy-coded data stuffs every FF byte, so FF DA is a scan's start
    // (or, rarely, bytes of a table or an embedded thumbnail: a few more).
    int scans = 0;
    for (size_t i = 0; i + 1 < length; ++i)
        if (data[i] == 0xFF && data[i + 1] == 0xDA && ++scans > kMaxScans) {
            message_ = "Too many scans in JPEG file";
            return false;
        }
    return true;
}

void JpegDecompressor::collectMarkers() {
    for (jpeg_saved_marker_ptr m = info_.marker_list; m; m = m->next)
        markers_.push_back({m->marker, std::vector<uint8_t>(m->data, m->data + m->data_length)});
}

bool JpegDecompressor::decode(int scale, Output output, uint8_t* rows, ptrdiff_t stride) {
    if (!headerRead_) {
        message_ = "No JPEG header has been read";
        return false;
    }
    if (output != Output::kComponents && info_.num_components != 1 && info_.num_components != 3) {
        message_ = "Unsupported JPEG color conversion";
        fail();
        return false;
    }
    // Enough row pointers for the largest batch libjpeg hands out at once.
    rowPointers_.resize(16);
    if (setjmp(error_.jump)) {
        fail();
        return false;
    }
    info_.scale_num = 1;
    info_.scale_denom = static_cast<unsigned>(scale);
    switch (output) {
        case Output::kBgr:
            info_.out_color_space = JCS_EXT_BGR;
            break;
        case Output::kRgb:
            info_.out_color_space = JCS_EXT_RGB;
            break;
        case Output::kComponents:
            // The same unknown space on both sides makes libjpeg hand the
            // components over as stored, whatever markers claim about them.
            info_.jpeg_color_space = JCS_UNKNOWN;
            info_.out_color_space = JCS_UNKNOWN;
            break;
    }
    decoding_ = true;
    jpeg_start_decompress(&info_);
    if (info_.output_width != static_cast<JDIMENSION>(scaledSide(width(), scale)) ||
        info_.output_height != static_cast<JDIMENSION>(scaledSide(height(), scale))) {
        message_ = "Unexpected JPEG output size";
        fail();
        return false;
    }
    const JDIMENSION batch =
        info_.rec_outbuf_height < 16 ? static_cast<JDIMENSION>(info_.rec_outbuf_height) : 16;
    while (info_.output_scanline < info_.output_height) {
        const JDIMENSION first = info_.output_scanline;
        JDIMENSION count = info_.output_height - first;
        if (count > batch) count = batch;
        for (JDIMENSION i = 0; i < count; ++i)
            rowPointers_[i] = rows + static_cast<ptrdiff_t>(first + i) * stride;
        jpeg_read_scanlines(&info_, rowPointers_.data(), count);
    }
    jpeg_finish_decompress(&info_);
    headerRead_ = false;
    decoding_ = false;
    return !lostData_;
}

bool JpegDecompressor::decodesWhole(const uint8_t* data, size_t length, int64_t maxPixels) {
    JpegDecompressor reader;
    if (!reader.readHeader(data, length)) return false;
    if (int64_t{reader.width()} * reader.height() > maxPixels) return false;
    constexpr int kScale = 8;
    const int w = scaledSide(reader.width(), kScale);
    const int h = scaledSide(reader.height(), kScale);
    const ptrdiff_t stride = static_cast<ptrdiff_t>(w) * reader.components();
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * static_cast<size_t>(h));
    return reader.decode(kScale, Output::kComponents, rows.data(), stride);
}

}  // namespace lh
