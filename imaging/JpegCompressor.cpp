/*
 * Feeds rows of pixels to libjpeg and gathers the JPEG bytes either in a vector that grows or in a
 * buffer the caller owns. Both public compress calls choose the target through fixed_ and then
 * share run, during which libjpeg calls back into the destination functions. Callbacks get back to
 * the object through the owner stored behind each libjpeg struct. A libjpeg error stores its text
 * in message_ and jumps to the setjmp last armed, in the constructor or in run.
 */
#include "imaging/JpegCompressor.h"

#include <new>

#include <jerror.h>

namespace lh {
namespace {

// Must stay above zero: emptyOutput grows the buffer by doubling it.
constexpr size_t kFirstOutputSize = 64 * 1024;

}  // namespace

JpegCompressor::JpegCompressor() {
    info_.err = jpeg_std_error(&error_.base);
    error_.base.error_exit = &onError;
    error_.base.emit_message = &onMessage;
    error_.owner = this;
    // A constructor that throws gets no destructor call, so the libjpeg object is released here.
    if (setjmp(error_.jump)) {
        jpeg_destroy_compress(&info_);
        throw std::bad_alloc();
    }
    jpeg_create_compress(&info_);
    destination_.base.init_destination = &initDestination;
    destination_.base.empty_output_buffer = &emptyOutput;
    destination_.base.term_destination = &termDestination;
    destination_.owner = this;
    info_.dest = &destination_.base;
}

JpegCompressor::~JpegCompressor() {
    // The destination is ours, not libjpeg's pool memory.
    info_.dest = nullptr;
    jpeg_destroy_compress(&info_);
}

void JpegCompressor::setChromaSampling(int horizontal, int vertical) {
    // Every value but 1 becomes 2, so 4 is stored as 2.
    chromaH_ = horizontal == 1 ? 1 : 2;
    chromaV_ = vertical == 1 ? 1 : 2;
}

void JpegCompressor::onError(j_common_ptr info) {
    // The cast holds because base is the first member of ErrorManager.
    auto* error = reinterpret_cast<ErrorManager*>(info->err);
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    error->owner->message_ = text;
    // libjpeg requires that error_exit does not return to it.
    longjmp(error->jump, 1);
}

void JpegCompressor::onMessage(j_common_ptr, int) {
    // The compressor's warnings concern odd parameters, never lost data.
}

void JpegCompressor::initDestination(j_compress_ptr info) {
    JpegCompressor* self = reinterpret_cast<Destination*>(info->dest)->owner;
    if (self->fixed_) {
        info->dest->next_output_byte = self->fixed_;
        info->dest->free_in_buffer = self->capacity_;
        return;
    }
    // The exception must not travel through libjpeg's C frames, so it becomes a libjpeg error and
    // run answers false.
    try {
        self->output_.resize(kFirstOutputSize);
    } catch (const std::bad_alloc&) {
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
    }
    info->dest->next_output_byte = self->output_.data();
    info->dest->free_in_buffer = self->output_.size();
}

boolean JpegCompressor::emptyOutput(j_compress_ptr info) {
    JpegCompressor* self = reinterpret_cast<Destination*>(info->dest)->owner;
    if (self->fixed_) {
        // Set before ERREXIT, which does not come back; run's error path leaves the flag standing.
        self->tooSmall_ = true;
        ERREXIT(info, JERR_BUFFER_SIZE);
    }
    // libjpeg asks only when the whole buffer is full.
    const size_t used = self->output_.size();
    try {
        self->output_.resize(used * 2);
    } catch (const std::bad_alloc&) {
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 1);
    }
    // The resize may have moved the bytes, so both fields are set anew: a full 65536-byte buffer
    // becomes 131072, with writing resumed at offset 65536 and 65536 bytes free.
    info->dest->next_output_byte = self->output_.data() + used;
    info->dest->free_in_buffer = self->output_.size() - used;
    return TRUE;
}

void JpegCompressor::termDestination(j_compress_ptr info) {
    JpegCompressor* self = reinterpret_cast<Destination*>(info->dest)->owner;
    const size_t total = self->fixed_ ? self->capacity_ : self->output_.size();
    // With 131072 bytes in all and 31072 still free, 100000 were written, and the vector is cut to
    // that.
    self->written_ = total - info->dest->free_in_buffer;
    if (!self->fixed_) self->output_.resize(self->written_);
}

bool JpegCompressor::compress(const uint8_t* rows, ptrdiff_t stride, int width, int height,
                              Input input) {
    fixed_ = nullptr;
    capacity_ = 0;
    return run(rows, stride, width, height, input);
}

bool JpegCompressor::compressInto(const uint8_t* rows, ptrdiff_t stride, int width, int height,
                                  Input input, uint8_t* buffer, size_t capacity) {
    // libjpeg stores a byte before it checks for room, so a buffer of no bytes has to be refused
    // up front.
    if (capacity == 0) {
        tooSmall_ = true;
        message_ = "Output buffer too small";
        return false;
    }
    fixed_ = buffer;
    capacity_ = capacity;
    const bool ok = run(rows, stride, width, height, input);
    // The caller's buffer is not remembered after the call; written_ stays for size().
    fixed_ = nullptr;
    return ok;
}

bool JpegCompressor::run(const uint8_t* rows, ptrdiff_t stride, int width, int height,
                         Input input) {
    output_.clear();
    written_ = 0;
    tooSmall_ = false;
    message_.clear();
    if (width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION) {
        message_ = "Maximum supported image dimension is 65500 pixels";
        return false;
    }
    // Sized before setjmp and held as a member, so a jump out of libjpeg skips no destructor.
    rowPointers_.resize(16);
    if (setjmp(error_.jump)) {
        // Aborting, unlike destroying, leaves info_ ready for the next image.
        jpeg_abort_compress(&info_);
        output_.clear();
        written_ = 0;
        return false;
    }
    info_.image_width = static_cast<JDIMENSION>(width);
    info_.image_height = static_cast<JDIMENSION>(height);
    switch (input) {
        case Input::kBgr:
            info_.input_components = 3;
            info_.in_color_space = JCS_EXT_BGR;
            break;
        case Input::kRgb:
            info_.input_components = 3;
            info_.in_color_space = JCS_EXT_RGB;
            break;
        case Input::kGrey:
            info_.input_components = 1;
            info_.in_color_space = JCS_GRAYSCALE;
            break;
        case Input::kYccAlpha:
            info_.input_components = 4;
            info_.in_color_space = JCS_UNKNOWN;
            break;
    }
    // Needs in_color_space set beforehand, and resets sampling and quality, so the codec's own
    // choices must follow it.
    jpeg_set_defaults(&info_);
    if (input == Input::kYccAlpha) {
        // Colour first converted by the caller; the components go in as they
        // are and no marker claims a colour space for them.
        jpeg_set_colorspace(&info_, JCS_UNKNOWN);
        info_.write_JFIF_header = FALSE;
        info_.write_Adobe_marker = FALSE;
        for (int c = 0; c < 4; ++c) {
            jpeg_component_info& comp = info_.comp_info[c];
            comp.component_id = c + 1;
            // The fourth channel is treated like luminance. At 2 x 2 the components take 4 + 1 + 1
            // + 4 = 10 blocks per MCU, the most JPEG allows.
            const bool chroma = c == 1 || c == 2;
            comp.h_samp_factor = chroma ? 1 : chromaH_;
            comp.v_samp_factor = chroma ? 1 : chromaV_;
            comp.quant_tbl_no = chroma ? 1 : 0;
            comp.dc_tbl_no = chroma ? 1 : 0;
            comp.ac_tbl_no = chroma ? 1 : 0;
        }
    } else if (input != Input::kGrey) {
        // Luminance at full size, the colour components at the chosen share.
        info_.comp_info[0].h_samp_factor = chromaH_;
        info_.comp_info[0].v_samp_factor = chromaV_;
        info_.comp_info[1].h_samp_factor = info_.comp_info[1].v_samp_factor = 1;
        info_.comp_info[2].h_samp_factor = info_.comp_info[2].v_samp_factor = 1;
    }
    // TRUE holds the quantization values to 255, as baseline JPEG needs.
    jpeg_set_quality(&info_, quality_, TRUE);
    jpeg_start_compress(&info_, TRUE);
    // Markers are accepted only between jpeg_start_compress and the first scanline.
    for (const JpegMarker& m : markers_)
        jpeg_write_marker(&info_, m.code, m.data.data(), static_cast<unsigned>(m.data.size()));
    while (info_.next_scanline < info_.image_height) {
        const JDIMENSION first = info_.next_scanline;
        JDIMENSION count = info_.image_height - first;
        if (count > 16) count = 16;
        // Height 40 goes in as batches of 16, 16 and 8 rows. The offset is signed, so a negative
        // stride also works if rows points at the top row.
        for (JDIMENSION i = 0; i < count; ++i)
            rowPointers_[i] =
                const_cast<JSAMPROW>(rows + static_cast<ptrdiff_t>(first + i) * stride);
        jpeg_write_scanlines(&info_, rowPointers_.data(), count);
    }
    // Flushes the remaining data and calls termDestination, so written_ is valid only from here
    // on.
    jpeg_finish_compress(&info_);
    return true;
}

}  // namespace lh
