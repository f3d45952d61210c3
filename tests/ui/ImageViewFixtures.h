#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/JpegCodec.h"
#include "imaging/Picture.h"
#include "platform/qt/Color.h"
#include "platform/qt/PixelImage.h"
#include "ui/CommandHandler.h"
#include "ui/ImageView.h"

// Own names: other test files keep helpers of the same names in lh::test.
namespace lh::test::view {

// A photo as the program gets one: drawn, written by our JPEG codec at
// quality 95 and read back. `paint` gives the colour of each pixel.
inline RefPtr<Dib> photo(int32_t width, int32_t height,
                         const std::function<Color(int32_t, int32_t)>& paint) {
    RefPtr<Dib> drawn(new DibSection(width, height, 3));
    DibWalker walker(*drawn);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) walker.setPixel(paint(x, y), x, y);
    JpegCodec codec;
    codec.setQuality(95);
    const std::vector<uint8_t> bytes = codec.encodeBytes(*drawn);
    DibSize full;
    return codec.decodeMemory(bytes.data(), bytes.size(), &full, 0, 0);
}

inline RefPtr<Dib> flatPhoto(int32_t width, int32_t height, Color colour) {
    return photo(width, height, [colour](int32_t, int32_t) { return colour; });
}

inline RefPtr<Picture> pictureOf(const RefPtr<Dib>& image, bool editable) {
    return RefPtr<Picture>(new Picture(image.get(), editable));
}

// Colours a JPEG round trip leaves close enough.
inline bool near(Color a, Color b, int tolerance = 12) {
    return std::abs(redOf(a) - redOf(b)) <= tolerance &&
           std::abs(greenOf(a) - greenOf(b)) <= tolerance &&
           std::abs(blueOf(a) - blueOf(b)) <= tolerance;
}

inline std::string colourText(Color c) {
    return "rgb(" + std::to_string(redOf(c)) + ", " + std::to_string(greenOf(c)) + ", " +
           std::to_string(blueOf(c)) + ")";
}

// A shown frame whose root holds one image view stretched over it.
struct ViewFrame : Frame {
    ViewFrame(int32_t width, int32_t height) : Frame(width, height) {
        view = makeRef<ImageView>(false);
        view->setBackgroundColor(rgb(128, 128, 128));
        root->addChild(view.get());
    }
    ~ViewFrame() override {
        root->removeChild(view.get());
        view.reset();
    }
    // A point of the view in the frame's client area.
    void send(uint32_t code, Point p) { mouse(code, top.get(), p); }
    void press(Point p) {
        send(kMsgMouseMove, p);
        send(kMsgLButtonDown, p);
    }
    void release(Point p) { send(kMsgLButtonUp, p); }
    PixelImage shot() { return top->grab(); }

    RefPtr<ImageView> view;
};

// Writes down the commands an element raises.
struct CommandLog : CommandHandler {
    struct Entry {
        int32_t code;
        int32_t senderId;
        UiElement* sender;
    };
    bool handleCommand(UiElement* sender, int32_t code) override {
        entries.push_back({code, sender ? sender->getId() : -1, sender});
        return true;
    }
    std::vector<Entry> entries;
};

// Writes down the codes a listener set tells.
struct CodeLog : CodeListener {
    void onEvent(Counted*, const int32_t* code) override { codes.push_back(*code); }
    std::vector<int32_t> codes;
};

}  // namespace lh::test::view
