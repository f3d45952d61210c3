/*
 * Runs dialogs whose controls come from a Qt Designer layout and are addressed by number. Building
 * a dialog loads the layout into a window, files the controls with numeric object names and
 * connects their signals, which reach the handler as messages through one dispatch function; what
 * the handler leaves alone gets the default treatment. The first show sends the init message, a
 * modal run then waits in its own event loop, and ending the dialog stores a result, hides the
 * window and leaves that loop. The other methods read or change controls by number, and do nothing
 * or return a neutral value when the number or the control's type does not fit.
 */
#include "platform/qt/Dialog.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QUiLoader>
#include <QWidget>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/Launcher.h"
#include "platform/qt/DialogLayouts.h"
#include "platform/qt/KeyHook.h"
#include "platform/qt/Keys.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/SyntheticClick.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"
#include "platform/qt/WindowImpl.h"

namespace lh {

namespace {

// Finds the dialog of a window. An entry is made at the end of build() and removed by the
// destructor, before the window goes.
std::map<const Window*, Dialog*>& bindings() {
    static std::map<const Window*, Dialog*> map;
    return map;
}

// Only an object name that is wholly a number of 0 or more makes a control addressable: "12" gives
// 12, while "label_3" and "-1" are refused and leave `id` as it was.
bool numberOf(const QString& name, int32_t& id) {
    bool ok = false;
    int value = name.toInt(&ok);
    if (!ok || value < 0) return false;
    id = value;
    return true;
}

QString htmlEscaped(const std::string& text) {
    return toQString(text).toHtmlEscaped();
}

// Controls a screen reader names by a label beside them, as they show no
// text of their own that says what they are.
bool isField(QWidget* w) {
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
           qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QListWidget*>(w) ||
           qobject_cast<QSlider*>(w) || qobject_cast<QProgressBar*>(w);
}

// The label that stands for `field` on its form: of the labels beside it,
// the nearest on its left on the same row, else the nearest just above it.
QLabel* labelOf(QWidget* field) {
    constexpr int kAboveGap = 24;   // a label further above names something else
    constexpr int kAboveRank = 10000;  // any label on the left comes first
    const QRect f = field->geometry();
    QLabel* best = nullptr;
    int bestRank = 0;
    // Only siblings are tried, because their geometries share one coordinate system with the
    // field's. The edit inside a spin box therefore does not pick up a label of the form.
    for (QObject* o : field->parentWidget()->children()) {
        auto* label = qobject_cast<QLabel*>(o);
        if (!label || label->text().trimmed().isEmpty()) continue;
        const QRect l = label->geometry();
        const int middle = l.center().y();
        int rank;
        // The label's vertical middle must fall within the field's height. With the label's right
        // edge at 90 and the field's left edge at 100 the rank is 10; a label above whose bottom
        // is 10 pixels over the field's top ranks 10010, so the left one wins.
        if (l.right() <= f.left() && middle >= f.top() && middle <= f.bottom())
            rank = f.left() - l.right();
        else if (l.bottom() <= f.top() && f.top() - l.bottom() <= kAboveGap &&
                 l.left() < f.right() && l.right() > f.left())
            rank = kAboveRank + f.top() - l.bottom();
        else
            continue;
        // The comparison is strict, so of two labels with equal rank the earlier child is kept.
        if (!best || rank < bestRank) {
            best = label;
            bestRank = rank;
        }
    }
    return best;
}

// Every field without a name of its own reads as its label. The first field
// a plain label names becomes its buddy, so the name follows the label's
// text; a label with an ampersand would show it as a mnemonic once it had a
// buddy, so its field takes its text as it is now.
void nameFieldsByLabels(QWidget* form) {
    for (QWidget* field : form->findChildren<QWidget*>()) {
        if (!isField(field) || !field->accessibleName().isEmpty()) continue;
        QLabel* label = labelOf(field);
        if (!label) continue;
        const QString text = label->text();
        // Rich text must be turned into plain text first, or a screen reader would be given the
        // tags. AutoText labels are judged by their content, as Qt does when it shows them.
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        if (!label->buddy() && !rich && !text.contains(QLatin1Char('&')))
            label->setBuddy(field);
        else
            field->setAccessibleName(
                (rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text).trimmed());
    }
}

}  // namespace

struct Dialog::Impl : public WindowHandler {
    Impl(Dialog* self, DialogHandler* handler, intptr_t param)
        : self(self), handler(handler), param(param) {}

    void onWindowPaint(Canvas&) override {}
    bool onWindowClose() override {
        self->requestClose();
        return false;  // the dialog decides; end() hides it
    }
    // Handles Return and Escape only; other messages give false. A key sink decides alone when
    // there is one. Without it, both keys count as handled even if nothing came of them: default
    // keys switched off, or a button that is disabled or hidden.
    bool onWindowMessage(const Message& message) override {
        if (message.code != kMsgKeyDown) return false;
        if (message.wParam != kVkReturn && message.wParam != kVkEscape) return false;
        if (keySink) return keySink(message.wParam);
        if (!defaultKeys) return true;
        if (message.wParam == kVkReturn) {
            if (QAbstractButton* button = defaultButton()) {
                if (button->isEnabled() && button->isVisible()) button->click();
            }
        } else {
            QWidget* cancel = control(kCancel);
            // Escape acts as a click on kCancel even on a form that has no such control; only a
            // disabled one stops it. The handler can still keep the dialog open by handling the
            // message.
            if (!cancel || cancel->isEnabled())
                dispatch(
                    DialogMessage{DialogMessage::kCommand, kCancel, DialogMessage::kClicked, 0});
        }
        return true;
    }
    void onWindowResized() override {
        // The form takes the window's size, so moved controls stay inside it.
        if (form && window) form->resize(toQRect(window->clientRect()).size());
    }

    // Sends `message` to the bound object, then applies the default.
    void dispatch(const DialogMessage& message) {
        // A true result from the handler suppresses the default. Otherwise a click on kOk or
        // kCancel ends the dialog with that number as result, and kClose ends it with kCancel.
        // With no handler the defaults apply to everything.
        if (handler && handler->dialogProc(*self, message)) return;
        if (message.code == DialogMessage::kCommand &&
            message.notification == DialogMessage::kClicked &&
            (message.control == kOk || message.control == kCancel))
            self->end(message.control);
        else if (message.code == DialogMessage::kClose)
            self->end(kCancel);
    }
    void initOnce() {
        if (initialised) return;
        // Both flags are set before the message goes out: a show() from within the handler does
        // not send kInit again, and an end() from within it is not overwritten afterwards.
        initialised = true;
        ended = false;
        dispatch(DialogMessage{DialogMessage::kInit, 0, 0, param});
    }
    QWidget* control(int32_t id) const {
        auto it = controls.find(id);
        return it == controls.end() ? nullptr : it->second;
    }
    template <class T>
    T* controlAs(int32_t id) const {
        return qobject_cast<T*>(control(id));
    }
    // The map is ordered by number, so if several push buttons are marked default the lowest
    // number wins. With none marked, the kOk control serves, provided it is a button.
    QAbstractButton* defaultButton() const {
        for (const auto& [id, w] : controls)
            if (auto* push = qobject_cast<QPushButton*>(w); push && push->isDefault()) return push;
        return qobject_cast<QAbstractButton*>(control(kOk));
    }
    // The control's rectangle in the client area of the dialog's window.
    QRect clientRectOf(QWidget* w) const {
        // The control may sit in nested containers, so its position is mapped up to the window's
        // widget, which has to be one of its ancestors.
        return QRect(w->mapTo(window->impl()->widget, QPoint(0, 0)), w->size());
    }
    // Lays each hosted window over the control that stands for its place. Windows destroyed in the
    // meantime are dropped first, so that setRect() is not called on a dead one.
    void placeHosted() {
        WindowSystem& st = windowSystem();
        std::erase_if(hosted, [&](const Hosted& h) { return !st.isLive(h.window); });
        for (const Hosted& h : hosted)
            if (QWidget* c = control(h.control)) h.window->setRect(fromQRect(clientRectOf(c)));
    }
    void build(const std::string& layout);

    // Follows controls that host windows.
    class Watcher : public QObject {
    public:
        explicit Watcher(Impl* impl) : impl_(impl) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
                impl_->placeHosted();
            // False lets the event go on to the control itself; the watchers only listen.
            return false;
        }

    private:
        Impl* impl_;
    };
    struct Hosted {
        int32_t control;
        Window* window;
    };

    Dialog* self;
    // Not owned. The destructor clears it before the window goes, after which dispatch() applies
    // the defaults alone.
    DialogHandler* handler;
    intptr_t param;
    std::unique_ptr<Window> window;
    // Child of the window's widget, which owns it. Null means that the layout was empty or could
    // not be loaded; isValid() reports this.
    QWidget* form = nullptr;
    // Ordered by number, which the radio range methods and defaultButton() rely on. The widgets
    // belong to the form.
    std::map<int32_t, QWidget*> controls;
    bool initialised = false;
    bool ended = false;
    int32_t result = 0;
    // Points at a local of runModal() and is set only while that loop runs; null for a dialog
    // shown without runModal().
    QEventLoop* loop = nullptr;
    int32_t number = 0;
    // Not owned and possibly destroyed before the dialog; read it through Dialog::owner(), which
    // checks that it still lives.
    Window* owner = nullptr;
    bool defaultKeys = true;
    // While set, it receives Return and Escape in place of the default handling, and its result is
    // returned as is.
    std::function<bool(uint32_t)> keySink;
    // Null means the standard launcher. It is looked up when a link is activated, so it can be set
    // after setLink().
    Launcher* launcher = nullptr;
    // Targets by control. An entry also tells that the label's signal is already connected, so
    // entries are replaced but not removed.
    std::map<int32_t, std::string> links;
    std::vector<Hosted> hosted;
    Watcher watcher{this};
    // Path texts by control, whole; the label shows them shortened to fit.
    std::map<int32_t, QString> pathTexts;
    // Row widths by list, kept so that rows added later get the same width as those already there.
    std::map<int32_t, int32_t> listExtents;
    // Shortens path texts again when their control changes size.
    class PathWatcher : public QObject {
    public:
        explicit PathWatcher(Impl* impl) : impl_(impl) {}
        bool eventFilter(QObject* object, QEvent* event) override {
            if (event->type() == QEvent::Resize)
                for (const auto& [id, text] : impl_->pathTexts)
                    if (impl_->control(id) == object) impl_->showPath(id);
            return false;
        }

    private:
        Impl* impl_;
    };
    PathWatcher pathWatcher{this};
    // Tells the dialog object when an edit gets the keyboard focus.
    class FocusWatcher : public QObject {
    public:
        explicit FocusWatcher(Impl* impl) : impl_(impl) {}
        // Installed on line edits only, by build(). The widget is turned back into its number by
        // searching the controls, since the filter receives just the object.
        bool eventFilter(QObject* object, QEvent* event) override {
            if (event->type() == QEvent::FocusIn)
                for (const auto& [id, w] : impl_->controls)
                    if (w == object)
                        impl_->dispatch(DialogMessage{DialogMessage::kCommand, id,
                                                      DialogMessage::kSetFocus, 0});
            return false;
        }

    private:
        Impl* impl_;
    };
    FocusWatcher focusWatcher{this};

    void showPath(int32_t id) {
        auto* label = controlAs<QLabel>(id);
        auto it = pathTexts.find(id);
        if (!label || it == pathTexts.end()) return;
        // The margin lies on both sides of the text: a contents width of 200 with a margin of 4
        // leaves 192 for it. The lower limit of 0 covers labels narrower than their margins.
        const int width = std::max(0, label->contentsRect().width() - 2 * label->margin());
        // Always shortens the whole stored text, not what the label shows now, so a label that
        // grows gets back the parts it had lost. The tooltip carries the whole path.
        label->setText(label->fontMetrics().elidedText(it->second, Qt::ElideMiddle, width));
        label->setToolTip(it->second);
    }
    void applyExtent(QListWidget* list, int32_t extent) {
        // A size hint sets width and height together, so a row given a width needs a height too:
        // the font's plus 2. listAdd() uses the same sum and must stay in step. An extent of 0
        // returns the rows to their natural size.
        const int height = list->fontMetrics().height() + 2;
        for (int row = 0; row < list->count(); ++row)
            list->item(row)->setSizeHint(extent > 0 ? QSize(extent, height) : QSize());
    }
};

Dialog::Dialog(DialogHandler* handler, const std::string& layout, Window* parent, intptr_t param)
    : d_(std::make_unique<Impl>(this, handler, param)) {
    d_->owner = parent;
    d_->window = Window::createTopLevel(d_.get(), std::string());
    QWidget* host = d_->window->impl()->widget;
    if (parent && parent->impl()->widget) {
        // The parent may itself be a child window, so its top-level window becomes the owner.
        QWidget* owner = parent->impl()->widget->window();
        // setParent() without flags would turn the dialog into a child inside the owner;
        // Qt::Dialog keeps it a window of its own.
        host->setParent(owner, Qt::Dialog);
    }
    // Laid out for one size: no resize handle at the bottom edge.
    d_->window->setUserResizable(false);
    d_->build(layout);
}

Dialog::Dialog(DialogHandler* handler, int32_t number, Window* parent, intptr_t param)
    : Dialog(handler, DialogLayouts::find(number), parent, param) {
    // Building sends no init message, so the number is in place before the handler first hears
    // from the dialog.
    d_->number = number;
}

Dialog::Dialog(DialogHandler* handler, const std::string& layout, Window* host, PageTag)
    : d_(std::make_unique<Impl>(this, handler, 0)) {
    // A page lives as a child window inside `host` rather than as a window of its own, and has
    // neither owner nor init parameter.
    d_->window = std::make_unique<Window>(d_.get(), host);
    d_->build(layout);
}

std::unique_ptr<Dialog> Dialog::createPage(DialogHandler* handler, int32_t number,
                                           const std::string& layout, Window* host) {
    // A layout that is passed in takes precedence over the one found by number; the number is
    // recorded in both cases.
    std::unique_ptr<Dialog> page(new Dialog(
        handler, layout.empty() ? DialogLayouts::find(number) : layout, host, PageTag{}));
    page->d_->number = number;
    return page;
}

void Dialog::Impl::build(const std::string& layout) {
    QWidget* host = window->impl()->widget;
    QByteArray bytes = QByteArray::fromStdString(layout);
    // The buffer reads from `bytes` without copying, so `bytes` has to outlive it.
    QBuffer buffer(&bytes);
    QUiLoader loader;
    if (!layout.empty() && buffer.open(QIODevice::ReadOnly)) form = loader.load(&buffer, host);
    if (form) {
        form->move(0, 0);
        // The form is at least as large as its contents ask for: designed as 300 by 200 with a
        // hint of 320 by 180, it becomes 320 by 200. The window then takes that size.
        QSize size = form->size().expandedTo(form->sizeHint());
        form->resize(size);
        window->setRect(Rect::fromSize(0, 0, size.width(), size.height()));
        if (!form->windowTitle().isEmpty()) window->setTitle(form->windowTitle().toStdString());
        for (QWidget* w : form->findChildren<QWidget*>()) {
            int32_t id = 0;
            if (!numberOf(w->objectName(), id)) continue;
            controls[id] = w;
            // Captures the number rather than the widget, as messages name controls by number. The
            // connections have no receiver object and last as long as the controls, which must
            // therefore not outlive this Impl.
            auto notify = [this, id](int32_t code) {
                dispatch(DialogMessage{DialogMessage::kCommand, id, code, 0});
            };
            if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                // clicked() is not raised by setChecked(), and textEdited() below not by
                // setText(), so changes the program makes through those calls send no message,
                // while clicks and typing do.
                QObject::connect(button, &QAbstractButton::clicked,
                                 [notify] { notify(DialogMessage::kClicked); });
            } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                QObject::connect(edit, &QLineEdit::textEdited,
                                 [notify] { notify(DialogMessage::kTextChanged); });
                edit->installEventFilter(&focusWatcher);
            } else if (auto* list = qobject_cast<QListWidget*>(w)) {
                // Unlike the signals above, this one also follows selection changes made in code;
                // the list methods block the list's signals for that reason.
                QObject::connect(list, &QListWidget::itemSelectionChanged,
                                 [notify] { notify(DialogMessage::kSelChange); });
                QObject::connect(list, &QListWidget::itemDoubleClicked,
                                 [notify] { notify(DialogMessage::kDblClk); });
            } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
                // activated() comes from the user's choice only; chooseComboItem() has to emit it
                // itself.
                QObject::connect(combo, &QComboBox::activated,
                                 [notify] { notify(DialogMessage::kSelChange); });
            }
        }
        nameFieldsByLabels(form);
    }
    bindings()[window.get()] = self;
}

Dialog::~Dialog() {
    // Sent first, while window and controls can still be read, and only if kInit was sent, so the
    // handler sees the two as a pair.
    if (d_->initialised) d_->dispatch(DialogMessage{DialogMessage::kDestroy, 0, 0, 0});
    if (d_->loop) d_->loop->exit(d_->result);
    bindings().erase(d_->window.get());
    d_->handler = nullptr;
    // Done here rather than left to the members, which are destroyed in reverse order: the
    // watchers and the control map are declared after the window and would be gone before it.
    d_->window.reset();
}

Dialog* Dialog::fromWindow(const Window* window) {
    auto it = bindings().find(window);
    return it == bindings().end() ? nullptr : it->second;
}

bool Dialog::isValid() const {
    return d_->form != nullptr;
}
Window* Dialog::window() const {
    return d_->window.get();
}
int32_t Dialog::number() const {
    return d_->number;
}
Window* Dialog::owner() const {
    return windowSystem().isLive(d_->owner) ? d_->owner : nullptr;
}

int32_t Dialog::runModal() {
    // Qt applies the modality when a window is shown, so it has to be set before show().
    d_->window->impl()->widget->setWindowModality(Qt::ApplicationModal);
    show();
    if (d_->ended) return d_->result;  // ended while it initialised
    if (ModalHook* hook = ModalHook::installed()) {
        // An installed hook may drive the dialog to its end right here; the event loop is then not
        // entered, as nothing would be left to exit it.
        hook->dialogStarted(*this);
        if (d_->ended) return d_->result;
    }
    QEventLoop loop;
    // end() leaves the loop through this pointer, which is cleared as soon as exec() returns
    // because the loop is a local.
    d_->loop = &loop;
    loop.exec();
    d_->loop = nullptr;
    return d_->result;
}

void Dialog::show() {
    d_->initOnce();
    // The init handler may already have ended the dialog; the window then does not appear at all.
    if (!d_->ended) d_->window->show(true);
}

void Dialog::end(int32_t result) {
    // Result and flag are set before hiding, so code that runs because the window is hidden
    // already finds the dialog ended. The window and its controls stay readable until the dialog
    // is destroyed.
    d_->result = result;
    d_->ended = true;
    d_->window->show(false);
    if (d_->loop) d_->loop->exit(result);
}

bool Dialog::isEnded() const {
    return d_->ended;
}
int32_t Dialog::result() const {
    return d_->result;
}

bool Dialog::hasControl(int32_t id) const {
    return d_->control(id) != nullptr;
}

std::string Dialog::controlText(int32_t id) const {
    QWidget* w = d_->control(id);
    // Looked up before the label, which shows a path only in shortened form; shownText() returns
    // what is really displayed.
    if (auto it = d_->pathTexts.find(id); it != d_->pathTexts.end())
        return it->second.toStdString();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text().toStdString();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text().toStdString();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) return plain->toPlainText().toStdString();
    if (auto* rich = qobject_cast<QTextEdit*>(w)) return rich->toPlainText().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text().toStdString();
    return {};
}

void Dialog::setControlText(int32_t id, const std::string& text) {
    QWidget* w = d_->control(id);
    const QString q = toQString(text);
    if (auto it = d_->pathTexts.find(id); it != d_->pathTexts.end()) {
        it->second = q;
        d_->showPath(id);
    } else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(q);
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(q);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        plain->setPlainText(q);
    else if (auto* rich = qobject_cast<QTextEdit*>(w))
        rich->setPlainText(q);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(q);
}

void Dialog::setPathEllipsis(int32_t id, bool on) {
    auto* label = d_->controlAs<QLabel>(id);
    // Also returns when the mode is already as asked. Switching it on twice would otherwise store
    // the shortened text as the whole one.
    if (!label || on == (d_->pathTexts.count(id) != 0)) return;
    if (on) {
        d_->pathTexts[id] = label->text();
        // The path is shortened to the width of one line, so it must not wrap.
        label->setWordWrap(false);
        label->installEventFilter(&d_->pathWatcher);
        d_->showPath(id);
    } else {
        label->setText(d_->pathTexts[id]);
        label->setToolTip(QString());
        label->removeEventFilter(&d_->pathWatcher);
        d_->pathTexts.erase(id);
    }
}

std::string Dialog::shownText(int32_t id) const {
    if (auto* label = d_->controlAs<QLabel>(id)) return label->text().toStdString();
    return controlText(id);
}

int32_t Dialog::averageCharWidth() const {
    // The form's font is the one its controls inherit; the window's widget stands in when no
    // layout loaded.
    const QWidget* w = d_->form ? d_->form : d_->window->impl()->widget;
    return w->fontMetrics().averageCharWidth();
}

void Dialog::enableControl(int32_t id, bool enabled) {
    if (QWidget* w = d_->control(id)) w->setEnabled(enabled);
}

bool Dialog::isControlEnabled(int32_t id) const {
    QWidget* w = d_->control(id);
    return w && w->isEnabled();
}

void Dialog::showControl(int32_t id, bool shown) {
    if (QWidget* w = d_->control(id)) w->setVisible(shown);
}

bool Dialog::isControlShown(int32_t id) const {
    QWidget* w = d_->control(id);
    // isHidden() tells whether the control itself was hidden. isVisible() would be false for every
    // control until the dialog is on screen.
    return w && !w->isHidden();
}

void Dialog::setControlFont(int32_t id, const Font& font) {
    if (QWidget* w = d_->control(id)) w->setFont(toQFont(font));
}

void Dialog::setControlColors(int32_t id, Color text, Color background) {
    QWidget* w = d_->control(id);
    if (!w) return;
    QPalette palette = w->palette();
    // kColorDefault leaves a colour as it is; it does not undo one set earlier. Three roles are
    // set because labels, edits and buttons take their text colour from different ones.
    if (text != kColorDefault) {
        palette.setColor(QPalette::WindowText, toQColor(text));
        palette.setColor(QPalette::Text, toQColor(text));
        palette.setColor(QPalette::ButtonText, toQColor(text));
    }
    if (background != kColorDefault) {
        palette.setColor(QPalette::Window, toQColor(background));
        palette.setColor(QPalette::Base, toQColor(background));
        // A label, for one, does not paint its background unless told to fill it.
        w->setAutoFillBackground(true);
    }
    w->setPalette(palette);
}

void Dialog::setBackgroundColor(Color background) {
    if (!d_->form || background == kColorDefault) return;
    QPalette palette = d_->form->palette();
    palette.setColor(QPalette::Window, toQColor(background));
    d_->form->setPalette(palette);
    d_->form->setAutoFillBackground(true);
}

void Dialog::focusControl(int32_t id) {
    QWidget* w = d_->control(id);
    if (!w) return;
    w->setFocus(Qt::OtherFocusReason);
    // A window that is not active yet takes the focus only when it becomes
    // active; the edit's notice comes now, as a click into it would give it.
    if (qobject_cast<QLineEdit*>(w) && !w->hasFocus())
        d_->dispatch(DialogMessage{DialogMessage::kCommand, id, DialogMessage::kSetFocus, 0});
}

int32_t Dialog::focusedControl() const {
    // Any control leads to the top-level window, whose focusWidget() also names the focus while
    // that window is not active.
    QWidget* any = d_->controls.empty() ? nullptr : d_->controls.begin()->second;
    QWidget* focused = any ? any->window()->focusWidget() : nullptr;
    // The focus may be on an inner widget, such as the edit of an editable combo box; the control
    // containing it is then the answer. Gives 0 if no numbered control has the focus.
    for (const auto& [id, w] : d_->controls)
        if (w == focused || (focused && w->isAncestorOf(focused))) return id;
    return 0;
}

void Dialog::clickControl(int32_t id) {
    if (auto* button = qobject_cast<QAbstractButton*>(d_->control(id))) {
        if (button->isEnabled()) button->click();
    }
}

void Dialog::requestClose() {
    d_->dispatch(DialogMessage{DialogMessage::kClose, 0, 0, 0});
}

bool Dialog::isChecked(int32_t id) const {
    auto* button = d_->controlAs<QAbstractButton>(id);
    return button && button->isChecked();
}

void Dialog::setChecked(int32_t id, bool checked) {
    auto* button = d_->controlAs<QAbstractButton>(id);
    if (!button) return;
    QSignalBlocker quiet(button);
    // An exclusive radio button refuses to be unchecked by itself.
    const bool exclusive = button->autoExclusive();
    // With the exclusivity off, checking a button does not clear its neighbours either, so a
    // caller changing a group has to do both, as checkRadio() does.
    button->setAutoExclusive(false);
    button->setChecked(checked);
    button->setAutoExclusive(exclusive);
}

void Dialog::checkRadio(int32_t first, int32_t last, int32_t id) {
    // Starts at the first existing number in the range and skips gaps. checkRadio(10, 14, 12)
    // clears 10, 11, 13 and 14 as far as they exist, then checks 12. An `id` outside the range
    // leaves the whole group unchecked.
    for (auto it = d_->controls.lower_bound(first); it != d_->controls.end() && it->first <= last;
         ++it)
        if (it->first != id) setChecked(it->first, false);
    if (id >= first && id <= last) setChecked(id, true);
}

int32_t Dialog::checkedRadio(int32_t first, int32_t last) const {
    for (auto it = d_->controls.lower_bound(first); it != d_->controls.end() && it->first <= last;
         ++it)
        if (isChecked(it->first)) return it->first;
    return 0;
}

int32_t Dialog::listAdd(int32_t id, const std::string& text, int64_t data) {
    auto* list = d_->controlAs<QListWidget>(id);
    if (!list) return -1;
    // Blocks the signals the list emits, so the handler gets no kSelChange for what the program
    // does. The view still updates, since it listens to its model.
    QSignalBlocker quiet(list);
    // Creating the item with the list as parent appends it and hands its ownership to the list.
    auto* item = new QListWidgetItem(toQString(text), list);
    if (auto it = d_->listExtents.find(id); it != d_->listExtents.end() && it->second > 0)
        item->setSizeHint(QSize(it->second, list->fontMetrics().height() + 2));
    item->setData(Qt::UserRole, static_cast<qlonglong>(data));
    return list->count() - 1;
}

void Dialog::listClear(int32_t id) {
    if (auto* list = d_->controlAs<QListWidget>(id)) {
        QSignalBlocker quiet(list);
        list->clear();
    }
}

int32_t Dialog::listCount(int32_t id) const {
    auto* list = d_->controlAs<QListWidget>(id);
    return list ? list->count() : 0;
}

std::string Dialog::listText(int32_t id, int32_t row) const {
    auto* list = d_->controlAs<QListWidget>(id);
    // item() gives null for a row out of range, so such rows read as empty text.
    QListWidgetItem* item = list ? list->item(row) : nullptr;
    return item ? item->text().toStdString() : std::string();
}

int64_t Dialog::listData(int32_t id, int32_t row) const {
    auto* list = d_->controlAs<QListWidget>(id);
    QListWidgetItem* item = list ? list->item(row) : nullptr;
    // A missing row gives 0 too, so callers that store 0 cannot tell the two apart.
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

int32_t Dialog::listSelection(int32_t id) const {
    // Goes by the selection, not the current row, as a list can have a current row that is not
    // selected. With several selected, the topmost is returned.
    std::vector<int32_t> rows = listSelectedRows(id);
    return rows.empty() ? -1 : rows.front();
}

void Dialog::listSelect(int32_t id, int32_t row) {
    auto* list = d_->controlAs<QListWidget>(id);
    if (!list) return;
    QSignalBlocker quiet(list);
    list->clearSelection();
    // A row out of range, such as -1, leaves the list with nothing selected.
    if (QListWidgetItem* item = list->item(row)) {
        list->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
        list->scrollToItem(item);
    }
}

void Dialog::listSetSelected(int32_t id, int32_t row, bool selected) {
    auto* list = d_->controlAs<QListWidget>(id);
    QListWidgetItem* item = list ? list->item(row) : nullptr;
    if (!item) return;
    QSignalBlocker quiet(list);
    item->setSelected(selected);
}

std::vector<int32_t> Dialog::listSelectedRows(int32_t id) const {
    std::vector<int32_t> rows;
    auto* list = d_->controlAs<QListWidget>(id);
    if (!list) return rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) rows.push_back(i);
    return rows;
}

void Dialog::setListHorizontalExtent(int32_t id, int32_t pixels) {
    auto* list = d_->controlAs<QListWidget>(id);
    if (!list) return;
    pixels = std::max(0, pixels);
    // Remembered before it is applied, because listAdd() reads it for new rows. Negative widths
    // were turned into 0 above, which means natural width.
    d_->listExtents[id] = pixels;
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    d_->applyExtent(list, pixels);
}

int32_t Dialog::listHorizontalExtent(int32_t id) const {
    auto it = d_->listExtents.find(id);
    return it == d_->listExtents.end() ? 0 : it->second;
}

int32_t Dialog::comboAdd(int32_t id, const std::string& text, int64_t data) {
    auto* combo = d_->controlAs<QComboBox>(id);
    if (!combo) return -1;
    QSignalBlocker quiet(combo);
    combo->addItem(toQString(text), static_cast<qlonglong>(data));
    return combo->count() - 1;
}

void Dialog::comboClear(int32_t id) {
    if (auto* combo = d_->controlAs<QComboBox>(id)) {
        QSignalBlocker quiet(combo);
        combo->clear();
    }
}

int32_t Dialog::comboCount(int32_t id) const {
    auto* combo = d_->controlAs<QComboBox>(id);
    return combo ? combo->count() : 0;
}

std::string Dialog::comboText(int32_t id, int32_t index) const {
    auto* combo = d_->controlAs<QComboBox>(id);
    return combo && index >= 0 && index < combo->count() ? combo->itemText(index).toStdString()
                                                         : std::string();
}

int64_t Dialog::comboData(int32_t id, int32_t index) const {
    auto* combo = d_->controlAs<QComboBox>(id);
    return combo && index >= 0 && index < combo->count() ? combo->itemData(index).toLongLong() : 0;
}

int32_t Dialog::comboSelection(int32_t id) const {
    auto* combo = d_->controlAs<QComboBox>(id);
    return combo ? combo->currentIndex() : -1;
}

void Dialog::comboSelect(int32_t id, int32_t index) {
    auto* combo = d_->controlAs<QComboBox>(id);
    if (!combo) return;
    QSignalBlocker quiet(combo);
    // Index -1 is Qt's "nothing selected"; any index out of range ends up there.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void Dialog::setEditLimit(int32_t id, int32_t characters) {
    if (auto* edit = d_->controlAs<QLineEdit>(id))
        edit->setMaxLength(characters > 0 ? characters : 32767);
}

void Dialog::selectAllText(int32_t id) {
    QWidget* w = d_->control(id);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        plain->selectAll();
    else if (auto* rich = qobject_cast<QTextEdit*>(w))
        rich->selectAll();
}

std::string Dialog::selectedText(int32_t id) const {
    QWidget* w = d_->control(id);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->selectedText().toStdString();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return plain->textCursor().selectedText().toStdString();
    if (auto* rich = qobject_cast<QTextEdit*>(w))
        return rich->textCursor().selectedText().toStdString();
    return {};
}

void Dialog::setProgressRange(int32_t id, int32_t low, int32_t high) {
    // A `high` below `low` collapses to `low`, so minimum never exceeds maximum; the clamp in
    // setProgressPos() depends on that.
    if (auto* bar = d_->controlAs<QProgressBar>(id)) bar->setRange(low, std::max(low, high));
}

void Dialog::setProgressPos(int32_t id, int32_t position) {
    if (auto* bar = d_->controlAs<QProgressBar>(id))
        bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
}

int32_t Dialog::progressPos(int32_t id) const {
    auto* bar = d_->controlAs<QProgressBar>(id);
    return bar ? bar->value() : 0;
}

int32_t Dialog::progressLow(int32_t id) const {
    auto* bar = d_->controlAs<QProgressBar>(id);
    return bar ? bar->minimum() : 0;
}

int32_t Dialog::progressHigh(int32_t id) const {
    auto* bar = d_->controlAs<QProgressBar>(id);
    return bar ? bar->maximum() : 0;
}

void Dialog::setTrackbarRange(int32_t id, int32_t low, int32_t high) {
    if (auto* slider = d_->controlAs<QSlider>(id)) {
        QSignalBlocker quiet(slider);
        slider->setRange(low, std::max(low, high));
    }
}

void Dialog::setTrackbarTickFrequency(int32_t id, int32_t frequency) {
    if (auto* slider = d_->controlAs<QSlider>(id)) {
        slider->setTickInterval(std::max(0, frequency));
        // An interval alone shows nothing while ticks are switched off; a position chosen in the
        // layout is kept.
        if (slider->tickPosition() == QSlider::NoTicks)
            slider->setTickPosition(QSlider::TicksBelow);
    }
}

void Dialog::setTrackbarPos(int32_t id, int32_t position) {
    if (auto* slider = d_->controlAs<QSlider>(id)) {
        QSignalBlocker quiet(slider);
        slider->setValue(std::clamp(position, slider->minimum(), slider->maximum()));
    }
}

int32_t Dialog::trackbarPos(int32_t id) const {
    auto* slider = d_->controlAs<QSlider>(id);
    return slider ? slider->value() : 0;
}

int32_t Dialog::trackbarLow(int32_t id) const {
    auto* slider = d_->controlAs<QSlider>(id);
    return slider ? slider->minimum() : 0;
}

int32_t Dialog::trackbarHigh(int32_t id) const {
    auto* slider = d_->controlAs<QSlider>(id);
    return slider ? slider->maximum() : 0;
}

int32_t Dialog::trackbarTickFrequency(int32_t id) const {
    auto* slider = d_->controlAs<QSlider>(id);
    return slider ? slider->tickInterval() : 0;
}

void Dialog::dragTrackbar(int32_t id, int32_t position) {
    auto* slider = d_->controlAs<QSlider>(id);
    if (!slider || !slider->isEnabled()) return;
    // What dragging the thumb does: the slider's own moves, within its range.
    slider->setSliderDown(true);
    // Unlike setTrackbarPos(), no signals are blocked here, so listeners hear of it as of a user's
    // drag.
    slider->setSliderPosition(std::clamp(position, slider->minimum(), slider->maximum()));
    slider->setSliderDown(false);
}

void Dialog::setLink(int32_t id, const std::string& text, const std::string& target) {
    auto* label = d_->controlAs<QLabel>(id);
    if (!label) return;
    // Connected once per label, however often the link changes. The lambda reads the target when
    // the link is activated, so it gets the latest one.
    if (!d_->links.count(id)) {
        QObject::connect(label, &QLabel::linkActivated, [this, id] {
            const std::string url = linkTarget(id);
            // Only web addresses leave the program; the launcher checks again.
            if (!Launcher::isWebUrl(url)) return;
            Launcher& launcher = d_->launcher ? *d_->launcher : Launcher::standard();
            launcher.openUrl(url);
        });
    }
    d_->links[id] = target;
    // Otherwise Qt would open the address itself and the launcher would be bypassed.
    label->setOpenExternalLinks(false);
    if (Launcher::isWebUrl(target)) {
        label->setTextFormat(Qt::RichText);
        // Both parts are escaped, so a "<" or a quote in them stays text. The two-argument arg()
        // fills both markers in one pass; with chained calls, the "%20" of an address could be
        // taken for a marker.
        label->setText(
            QStringLiteral("<a href=\"%1\">%2</a>").arg(htmlEscaped(target), htmlEscaped(text)));
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        label->setCursor(Qt::PointingHandCursor);
        label->setToolTip(QString());
    } else {
        // A target that is not a web address is shown as plain text with the target as tooltip.
        // Each setting of the other branch is reset, as the label may have been a live link
        // before.
        label->setTextFormat(Qt::PlainText);
        label->setText(toQString(text));
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        label->unsetCursor();
        label->setToolTip(toQString(target));
    }
}

std::string Dialog::linkTarget(int32_t id) const {
    auto it = d_->links.find(id);
    return it == d_->links.end() ? std::string() : it->second;
}

bool Dialog::isLinkLive(int32_t id) const {
    return d_->links.count(id) && Launcher::isWebUrl(linkTarget(id));
}

void Dialog::setLauncher(Launcher* launcher) {
    d_->launcher = launcher;
}

Rect Dialog::controlRect(int32_t id) const {
    QWidget* w = d_->control(id);
    return w ? fromQRect(d_->clientRectOf(w)) : Rect{};
}

void Dialog::moveControl(int32_t id, const Rect& rect) {
    QWidget* w = d_->control(id);
    if (!w || !w->parentWidget()) return;
    // `rect` is in the window's client coordinates, as controlRect() returns it, but setGeometry()
    // expects those of the control's parent.
    QPoint topLeft =
        w->parentWidget()->mapFrom(d_->window->impl()->widget, QPoint(rect.left, rect.top));
    w->setGeometry(QRect(topLeft, toQRect(rect).size()));
    // A hidden control reports its move only when shown.
    d_->placeHosted();
}

void Dialog::centerOverOwner() {
    d_->window->centerOver(owner());
}

void Dialog::setDefaultKeys(bool on) {
    d_->defaultKeys = on;
}

bool Dialog::hasDefaultKeys() const {
    return d_->defaultKeys;
}

void Dialog::hostWindow(int32_t id, Window* hosted) {
    QWidget* c = d_->control(id);
    // A top-level window cannot be placed inside a form, and the dialog's window cannot host
    // itself.
    if (!c || !hosted || hosted->isTopLevel() || hosted == d_->window.get()) return;
    hosted->setParent(d_->window.get());
    // A window has one place at a time: hosting it again moves it to the new control.
    std::erase_if(d_->hosted, [&](const Impl::Hosted& h) { return h.window == hosted; });
    d_->hosted.push_back({id, hosted});
    // Layouts move controls whose parents move; watch the whole chain.
    for (QWidget* w = c; w && w != d_->window->impl()->widget; w = w->parentWidget())
        w->installEventFilter(&d_->watcher);
    d_->placeHosted();
    hosted->show(true);
    // The form is a sibling that covers the client area, so the hosted window has to be raised
    // above it.
    if (QWidget* widget = hosted->impl()->widget) widget->raise();
}

void Dialog::clickListRow(int32_t id, int32_t row, bool withCtrl) {
    auto* list = d_->controlAs<QListWidget>(id);
    QListWidgetItem* item = list ? list->item(row) : nullptr;
    if (!item || !list->isEnabled()) return;
    // Scrolling comes first because visualItemRect() depends on the scroll position. Its result is
    // in viewport coordinates, hence the click on the viewport.
    list->scrollToItem(item);
    clickWidget(list->viewport(), list->visualItemRect(item).center(),
                withCtrl ? Qt::ControlModifier : Qt::NoModifier, false);
}

void Dialog::doubleClickListRow(int32_t id, int32_t row) {
    auto* list = d_->controlAs<QListWidget>(id);
    QListWidgetItem* item = list ? list->item(row) : nullptr;
    if (!item || !list->isEnabled()) return;
    list->scrollToItem(item);
    clickWidget(list->viewport(), list->visualItemRect(item).center(), Qt::NoModifier, true);
}

void Dialog::chooseComboItem(int32_t id, int32_t index) {
    auto* combo = d_->controlAs<QComboBox>(id);
    if (!combo || !combo->isEnabled() || index < 0 || index >= combo->count()) return;
    // What choosing in the drop-down list does.
    combo->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated(), which is the signal the handler's kSelChange
    // hangs on.
    emit combo->activated(index);
}

void Dialog::typeText(int32_t id, const std::string& text) {
    QWidget* w = d_->control(id);
    if (!w || !w->isEnabled()) return;
    for (QChar c : toQString(text)) {
        int key = Qt::Key_unknown;
        // Qt's codes for A to Z and 0 to 9 equal their ASCII values, so "a" gives 65, Qt::Key_A.
        // Other characters keep Key_unknown; the event's text carries the character itself, with
        // its case.
        if (c.isLetter() && c.toUpper().unicode() < 128)
            key = c.toUpper().unicode();
        else if (c.isDigit() && c.unicode() < 128)
            key = c.unicode();
        else if (c == QLatin1Char(' '))
            key = Qt::Key_Space;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        // Sent straight to the control and handled before the call returns, so the control need
        // not have the focus.
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

void Dialog::pressKey(uint32_t vk) {
    KeyHook::press(d_->window.get(), vk);
}

void Dialog::clickLink(int32_t id) {
    auto* label = d_->controlAs<QLabel>(id);
    if (!label || !label->isEnabled() || !isLinkLive(id)) return;
    // Takes the same path as a real click, through the lambda connected in setLink().
    emit label->linkActivated(toQString(linkTarget(id)));
}

void Dialog::setKeySink(std::function<bool(uint32_t vk)> sink) {
    // An empty function removes the sink and brings back the default handling of Return and
    // Escape.
    d_->keySink = std::move(sink);
}

}  // namespace lh
