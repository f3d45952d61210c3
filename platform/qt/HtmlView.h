#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/qt/Rect.h"

namespace lh {

class Launcher;
class Window;

// An HTML page inside a window of ours: the help file, the information page.
// It shows a text or a file, scrolled to an anchor. Links to anchors of the
// same page move there; http and https links open in the user's browser
// through the launcher; every other link (file:, javascript:, mailto:, other
// pages) does nothing. Pages are shown as rich text: no scripts run and
// nothing is fetched from the network. User-interface thread only.
class HtmlView {
public:
    // A child of `parent`, shown; `launcher` must outlive the view.
    HtmlView(Window* parent, Launcher& launcher);
    ~HtmlView();
    HtmlView(const HtmlView&) = delete;
    HtmlView& operator=(const HtmlView&) = delete;

    Window* window() const;
    void setRect(const Rect& rect);

    // Shows `html` at `anchor` (empty: the top).
    void showHtml(const std::string& html, const std::string& anchor = {});
    // Shows the page in `path` at `anchor`. False, showing nothing new, when
    // the file cannot be read.
    bool showFile(const std::string& path, const std::string& anchor = {});
    // Moves to `anchor` of the page shown (empty: the top). An anchor the page
    // lacks leaves the view where it is. While the view is hidden, the move is
    // made when it is next shown.
    void scrollToAnchor(const std::string& anchor);

    // The file shown; empty for a text.
    const std::string& file() const;
    // The page's <title>.
    std::string title() const;

    // The vertical scroll position in pixels, and its largest value.
    int32_t scrollTop() const;
    int32_t maxScrollTop() const;
    // How far down the page `anchor` lies, in pixels; -1 when it has no such anchor.
    int32_t anchorTop(const std::string& anchor) const;
    // Where the first link to `href` that is in sight shows now, in the view's
    // client coordinates; empty when none is.
    Rect linkRect(const std::string& href) const;
    // A click on that link as the desktop delivers it; false when it is not in sight.
    bool clickLink(const std::string& href);

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

}  // namespace lh
