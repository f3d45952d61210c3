#include "imaging/JpegDecompressor.h"

#include <algorithm>
#include <climits>
#include <new>

#include <jerror.h>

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

JpegDecompressor::JpegDecompressor() {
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
}

JpegDecompressor::~JpegDecompressor() {
    jpeg_destroy_decompress(&info_);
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
