#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Launcher.h"

namespace lh {

class HtmlView;
class Window;

// The help of a program: one top-level window with the help file in an
// HtmlView, shown at a topic. Topics are anchors "topic-<number>" of the one
// help file; topic 0 is the top of the page. The window is kept (hidden when
// the user closes it) and reused for every later topic.
//
// The viewer stays above the window that owns it (the program's main window
// when it has one) but is not destroyed with it. User-interface thread only.
class HelpViewer {
public:
    // The size a new viewer opens with, made smaller on a smaller screen.
    static constexpr int32_t kWidth = 720;
    static constexpr int32_t kHeight = 600;

    explicit HelpViewer(Launcher& launcher = Launcher::standard());
    ~HelpViewer();
    HelpViewer(const HelpViewer&) = delete;
    HelpViewer& operator=(const HelpViewer&) = delete;

    // The program's viewer, made on first use; lives until the process ends.
    static HelpViewer& instance();

    // "topic-<number>"; empty for topic 0.
    static std::string anchorOf(uint32_t topic);

    // Shows `file` at `topic`, brought to the front and activated, owned by
    // `owner` when it is given. The file is read afresh each time. False when
    // it cannot be read; the window then stays as it was. Callers check that
    // the file exists first and tell the user their own way when it does not.
    bool show(const std::string& file, uint32_t topic, Window* owner = nullptr);

    Window* window() const;
    HtmlView& view() const;
    // The window that owns the viewer now; null when none.
    Window* owner() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

}  // namespace lh
