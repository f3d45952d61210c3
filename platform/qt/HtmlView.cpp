/*
 * Shows an HTML page in a QTextBrowser that fills a window of the layer. showHtml and showFile set
 * the base address and search path, load the text and then scroll to an anchor; while the browser
 * is hidden the anchor waits in `pending` until its Show event. Clicked links don't navigate by
 * themselves but go to follow(), which scrolls within the page or passes web addresses to the
 * launcher. The measuring methods force a layout first, so their positions hold for the current
 * width.
 */
#include "platform/qt/HtmlView.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

#include "platform/FileSystem.h"
#include "platform/Launcher.h"
#include "platform/qt/Keys.h"
#include "platform/qt/Message.h"
#include "platform/qt/MouseInput.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/SyntheticClick.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"
#include "platform/qt/WindowImpl.h"

namespace lh {

namespace {

// A help page is small; anything this big is not one of ours.
constexpr size_t kMaxPageBytes = 16 * 1024 * 1024;

// The view's window paints nothing: the browser covers it.
class HostHandler : public WindowHandler {
public:
    void onWindowPaint(Canvas&) override {}
};

}  // namespace

struct HtmlView::Impl : public QObject {
    explicit Impl(Window* parent, Launcher& launcher)
        : launcher(launcher), parent(parent), window(std::make_unique<Window>(&handler, parent)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A page has no use for Escape: the window that holds the view has
        // (the help puts itself away, a dialog cancels).
        if (watched == browser && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && parent) {
            MouseInput::deliver(Message{parent, kMsgKeyDown, kVkEscape, {}, MouseInput::messagePos()});
            // Consumed here, so the browser doesn't handle the key as well.
            return true;
        }
        if (watched == browser && event->type() == QEvent::Show && pending) {
            // Copied out before the reset, which destroys the stored string.
            std::string anchor = *pending;
            pending.reset();
            apply(anchor);
        }
        return false;
    }

    // A bare "#topic-5" is on the same page even when there is no base. With a base of
    // /help/index.html, "index.html#topic-5" resolves to the same address once the fragments are
    // removed, so it scrolls too.
    void follow(const QUrl& link) {
        QUrl page = base.isEmpty() ? QUrl() : base;
        bool samePage = link.scheme().isEmpty() && link.path().isEmpty() && link.host().isEmpty();
        if (!samePage && !page.isEmpty())
            samePage = page.resolved(link).adjusted(QUrl::RemoveFragment) ==
                       page.adjusted(QUrl::RemoveFragment);
        if (samePage) {
            apply(link.fragment(QUrl::FullyDecoded).toStdString());
            return;
        }
        // Links to other pages with any other scheme, or none, do nothing.
        const QString scheme = link.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            launcher.openUrl(link.toString(QUrl::FullyEncoded).toStdString());
    }

    void apply(const std::string& anchor) {
        // Lay the page out at the current width so positions are current.
        QTextDocument* document = browser->document();
        document->documentLayout()->documentSize();
        QTextBlock block = anchor.empty() ? document->begin() : anchorBlock(anchor);
        // An unknown anchor leaves the page where it is.
        if (!block.isValid()) return;
        // The text cursor goes along: the browser brings it into sight when it
        // is first shown, and keyboard moves through the links start there.
        QTextCursor cursor(document);
        cursor.setPosition(block.position());
        browser->setTextCursor(cursor);
        QScrollBar* bar = browser->verticalScrollBar();
        int32_t top = anchor.empty() ? 0 : blockTop(block);
        // Set after the text cursor, because moving that scrolls by itself, just far enough to
        // show it. An anchor near the end can't reach the top: at 900 with a maximum of 700 the
        // page stops at 700.
        bar->setValue(std::min(top, bar->maximum()));
    }

    // The first block with a fragment bearing the name. Positions are therefore those of whole
    // blocks, even for an anchor in the middle of a paragraph.
    QTextBlock anchorBlock(const std::string& anchor) const {
        const QString name = toQString(anchor);
        QTextDocument* document = browser->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().anchorNames().contains(name)) return block;
        return {};
    }

    int32_t blockTop(const QTextBlock& block) const {
        return static_cast<int32_t>(
            browser->document()->documentLayout()->blockBoundingRect(block).top());
    }

    int32_t anchorTop(const std::string& anchor) const {
        QTextBlock block = anchorBlock(anchor);
        return block.isValid() ? blockTop(block) : -1;
    }

    // Where the link that `fragment` holds shows now, in the browser's coordinates.
    QRect fragmentRect(const QTextFragment& fragment) const {
        // Spans the caret positions before and after the first letter only, which is enough to
        // click on and can't run across a line break. Carets at 40 and 47 give a box from 40 to
        // 47.
        QTextCursor cursor(browser->document());
        cursor.setPosition(fragment.position());
        QRect start = browser->cursorRect(cursor);
        cursor.setPosition(fragment.position() + 1);
        QRect end = browser->cursorRect(cursor);
        if (end.top() != start.top()) end = start.translated(8, 0);  // wrapped after one letter
        QRect box(start.topLeft(), QPoint(std::max(end.left(), start.left() + 1), start.bottom()));
        // cursorRect is in viewport coordinates.
        return box.translated(browser->viewport()->mapTo(browser, QPoint(0, 0)));
    }

    Launcher& launcher;
    Window* parent;  // the window holding the view; it outlives the view
    // Declared before the window, which is given its address and must be destroyed first.
    HostHandler handler;
    std::unique_ptr<Window> window;
    QTextBrowser* browser = nullptr;
    std::string file;
    QUrl base;
    // An empty string asks for the top of the page; no value means that nothing waits.
    std::optional<std::string> pending;
};

HtmlView::HtmlView(Window* parent, Launcher& launcher)
    : d_(std::make_unique<Impl>(parent, launcher)) {
    QWidget* host = d_->window->impl()->widget;
    d_->browser = new QTextBrowser(host);
    // With this off the browser still reports clicks through anchorClicked but loads nothing
    // itself.
    d_->browser->setOpenLinks(false);
    d_->browser->setOpenExternalLinks(false);
    d_->browser->setFrameShape(QFrame::NoFrame);
    d_->browser->installEventFilter(d_.get());
    // Focus given to the layer's window lands in the browser, so keys work at once.
    host->setFocusProxy(d_->browser);
    QObject::connect(d_->browser, &QTextBrowser::anchorClicked,
                     [impl = d_.get()](const QUrl& link) { impl->follow(link); });
    d_->window->show(true);
}

HtmlView::~HtmlView() {
    // Events sent while the window is torn down would otherwise reach the filter of a
    // half-destroyed Impl, whose `pending` goes before the window does.
    d_->browser->removeEventFilter(d_.get());
}

Window* HtmlView::window() const {
    return d_->window.get();
}

void HtmlView::setRect(const Rect& rect) {
    d_->window->setRect(rect);
    d_->browser->setGeometry(0, 0, std::max(rect.width(), 0), std::max(rect.height(), 0));
}

void HtmlView::showHtml(const std::string& html, const std::string& anchor) {
    // What an earlier showFile left is cleared, or links and pictures would be resolved against
    // that file.
    d_->file.clear();
    d_->base = QUrl();
    d_->browser->setSearchPaths({});
    d_->browser->setHtml(toQString(html));
    scrollToAnchor(anchor);
}

bool HtmlView::showFile(const std::string& path, const std::string& anchor) {
    std::string bytes;
    // Read before anything is changed, so a failure leaves the old page, file name and base in
    // place.
    if (FileSystem::standard().readFile(path, &bytes, kMaxPageBytes) != 0) return false;
    d_->file = path;
    QFileInfo info(toQString(path));
    d_->base = QUrl::fromLocalFile(info.absoluteFilePath());
    // Pictures the page names are found beside it.
    d_->browser->setSearchPaths({info.absolutePath()});
    d_->browser->setHtml(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
    scrollToAnchor(anchor);
    return true;
}

void HtmlView::scrollToAnchor(const std::string& anchor) {
    // Also true while only a parent is hidden. A later request replaces the one waiting.
    if (!d_->browser->isVisible()) {
        d_->pending = anchor;
        return;
    }
    d_->pending.reset();
    d_->apply(anchor);
}

const std::string& HtmlView::file() const {
    return d_->file;
}

std::string HtmlView::title() const {
    return d_->browser->documentTitle().toStdString();
}

int32_t HtmlView::scrollTop() const {
    return d_->browser->verticalScrollBar()->value();
}

int32_t HtmlView::maxScrollTop() const {
    d_->browser->document()->documentLayout()->documentSize();
    return d_->browser->verticalScrollBar()->maximum();
}

int32_t HtmlView::anchorTop(const std::string& anchor) const {
    d_->browser->document()->documentLayout()->documentSize();
    return d_->anchorTop(anchor);
}

// `href` must match the page's text exactly. Fragments scrolled out of sight are passed over, so
// of several links with the same target the first one showing counts; the result is empty when
// none shows.
Rect HtmlView::linkRect(const std::string& href) const {
    const QString target = toQString(href);
    QTextDocument* document = d_->browser->document();
    const QRect viewport = d_->browser->viewport()->geometry();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextCharFormat format = it.fragment().charFormat();
            if (!format.isAnchor() || format.anchorHref() != target) continue;
            QRect shown = d_->fragmentRect(it.fragment()).intersected(viewport);
            if (!shown.isEmpty()) return fromQRect(shown);
        }
    }
    return {};
}

bool HtmlView::clickLink(const std::string& href) {
    Rect r = linkRect(href);
    if (r.isEmpty()) return false;
    QWidget* viewport = d_->browser->viewport();
    QPoint origin = viewport->mapTo(d_->browser, QPoint(0, 0));
    // linkRect answers in the browser's coordinates and the click needs the viewport's: left 40,
    // width 8 and an origin of 2 give 40 + 4 - 2 = 42.
    QPointF at(r.left + r.width() / 2.0 - origin.x(), r.top + r.height() / 2.0 - origin.y());
    clickWidget(viewport, at);
    return true;
}

}  // namespace lh
