/*
 * Puts a Qt text widget, a QLineEdit or with kMultiLine a QPlainTextEdit, inside a window of its
 * own and reports to an EditListener. The constructor sets exactly one of the pointers line and
 * plain, and later calls branch on that. A key press meets the event filter first, which asks the
 * listener and then applies the digit and length rules; what is left goes to the widget. A changed
 * text comes back through textChanged, which takes back an oversized paste or tells the listener.
 * Keys from sendKey and typeText take the same path.
 */
#include "platform/qt/EditControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QRegularExpressionValidator>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include "platform/qt/Keys.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"
#include "platform/qt/WindowImpl.h"

namespace lh {

namespace {

// Answers 0 for a key outside the table, and the event filter then does not ask the listener.
// Letters and digits need no table, since Qt's codes for them equal their ASCII codes: Key_A is
// 65, 'A'.
uint32_t keyOf(int key) {
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return kVkReturn;
        case Qt::Key_Escape:
            return kVkEscape;
        case Qt::Key_Tab:
            return kVkTab;
        case Qt::Key_Backspace:
            return kVkBack;
        case Qt::Key_Delete:
            return kVkDelete;
        case Qt::Key_Left:
            return kVkLeft;
        case Qt::Key_Right:
            return kVkRight;
        case Qt::Key_Up:
            return kVkUp;
        case Qt::Key_Down:
            return kVkDown;
        case Qt::Key_Home:
            return kVkHome;
        case Qt::Key_End:
            return kVkEnd;
        default:
            break;
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<uint32_t>(key);
    return 0;
}

// The way back from keyOf, for sendKey. Return and Enter share one code there, so it comes back as
// Key_Return; a code without a match becomes Key_unknown, which keyOf turns into 0.
int qtKeyOf(uint32_t vk) {
    switch (vk) {
        case kVkReturn:
            return Qt::Key_Return;
        case kVkEscape:
            return Qt::Key_Escape;
        case kVkTab:
            return Qt::Key_Tab;
        case kVkBack:
            return Qt::Key_Backspace;
        case kVkDelete:
            return Qt::Key_Delete;
        case kVkLeft:
            return Qt::Key_Left;
        case kVkRight:
            return Qt::Key_Right;
        case kVkUp:
            return Qt::Key_Up;
        case kVkDown:
            return Qt::Key_Down;
        case kVkHome:
            return Qt::Key_Home;
        case kVkEnd:
            return Qt::Key_End;
        default:
            break;
    }
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return static_cast<int>(vk);
    return Qt::Key_unknown;
}

// The control's window paints nothing: the edit widget covers it.
class HostHandler : public WindowHandler {
public:
    explicit HostHandler(EditListener* listener) : listener(listener) {}
    void onWindowPaint(Canvas&) override {}
    void onWindowFocus(bool gained) override {
        if (listener) listener->onEditFocus(gained);
    }
    EditListener* listener;
};

}  // namespace

struct EditControl::Impl : public QObject {
    Impl(Window* parent, EditListener* listener, uint32_t flags)
        : handler(listener), window(std::make_unique<Window>(&handler, parent)), flags(flags) {}

    bool eventFilter(QObject* watched, QEvent* event) override;
    QString currentText() const { return line ? line->text() : plain->toPlainText(); }
    // Typing is held to the limit by the key filter; a paste or drop that
    // grows the text past it is taken back here.
    void textChanged() {
        if (reverting) return;
        QString now = currentText();
        // The second size test lets a user shorten a text that setText made too long: with limit
        // 5, going from 8 to 7 characters stays. A paste taking 4 characters to 7 grows past the
        // limit and is undone.
        if (!settingText && limit > 0 && now.size() > limit && now.size() > lastText.size()) {
            // Putting the old text back emits textChanged again at once; the flag makes that
            // nested call return, so the listener hears nothing of a refused paste.
            reverting = true;
            if (line)
                line->setText(lastText);
            else
                plain->setPlainText(lastText);
            reverting = false;
            return;
        }
        // Stored before the listener runs: if it sets another text, the nested call stores the
        // newer one and nothing overwrites it afterwards.
        lastText = now;
        if (handler.listener) handler.listener->onEditChanged();
    }
    QWidget* widget() const {
        return line ? static_cast<QWidget*>(line) : static_cast<QWidget*>(plain);
    }
    // A document's character count includes its closing paragraph separator, so the 1 of an empty
    // document gives 0 and "ab" gives 3 - 1 = 2.
    int32_t length() const {
        return line ? static_cast<int32_t>(line->text().size())
                    : plain->document()->characterCount() - 1;
    }
    int32_t selectionLength() const {
        return line ? static_cast<int32_t>(line->selectedText().size())
                    : static_cast<int32_t>(plain->textCursor().selectedText().size());
    }

    // Declared before window, which is built with its address and, by reverse order of
    // destruction, goes first.
    HostHandler handler;
    std::unique_ptr<Window> window;
    uint32_t flags;
    QLineEdit* line = nullptr;
    QPlainTextEdit* plain = nullptr;
    int32_t limit = 0;
    Color textColor = kColorDefault;
    bool settingText = false;
    bool reverting = false;
    QString lastText;
};

// True swallows the key before the widget sees it, false lets the widget handle it. The listener
// comes first, so it can take even a key the limit would refuse.
bool EditControl::Impl::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            bool shift = key->modifiers() & Qt::ShiftModifier;
            bool ctrl = key->modifiers() & Qt::ControlModifier;
            if (uint32_t vk = keyOf(key->key());
                vk && handler.listener && handler.listener->onEditKey(vk, shift, ctrl))
                return true;
            if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                // Without kWantReturn a plain Return never makes a line; with
                // Shift or Ctrl held it does, as a hard line break.
                if (!(flags & kWantReturn) && !shift && !ctrl) return true;
                // The break counts as one character: at limit 10 a full text refuses it (10 - 0 +
                // 1 = 11), but with 3 characters selected, which it replaces, it fits (10 - 3 + 1
                // = 8).
                if (limit > 0 && length() - selectionLength() + 1 > limit) return true;
                plain->textCursor().insertText(QStringLiteral("\n"));
                return true;
            }
            QString text = key->text();
            // Backspace and Return carry control characters as text, and Ctrl marks a shortcut;
            // these skip the rules below, so a full field can still be edited.
            bool printable = !text.isEmpty() && text.at(0).isPrint() && !ctrl;
            if (printable) {
                // The one-line edit has a validator for this.
                if (plain && (flags & kNumber) && !text.at(0).isDigit()) return true;
                if (limit > 0 && length() - selectionLength() + text.size() > limit) return true;
            }
            return false;
        }
        case QEvent::FocusIn:
            if (!window->hasFocus()) window->setFocus();
            return false;
        case QEvent::FocusOut:
            if (window->hasFocus()) Window::clearFocus();
            return false;
        default:
            return false;
    }
}

EditControl::EditControl(Window* parent, EditListener* listener, uint32_t flags, Align align)
    : d_(std::make_unique<Impl>(parent, listener, flags)) {
    QWidget* host = d_->window->impl()->widget;
    Qt::Alignment qtAlign = align == kAlignRight    ? Qt::AlignRight
                            : align == kAlignCenter ? Qt::AlignHCenter
                                                    : Qt::AlignLeft;
    if (flags & kMultiLine) {
        d_->plain = new QPlainTextEdit(host);
        d_->plain->setFrameShape(QFrame::NoFrame);
        d_->plain->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        d_->plain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        d_->plain->setVerticalScrollBarPolicy((flags & kVScroll) ? Qt::ScrollBarAlwaysOn
                                                                 : Qt::ScrollBarAlwaysOff);
        // Otherwise Tab would put a tab character into the text.
        d_->plain->setTabChangesFocus(true);
        QTextOption option = d_->plain->document()->defaultTextOption();
        option.setAlignment(qtAlign);
        d_->plain->document()->setDefaultTextOption(option);
        QObject::connect(d_->plain, &QPlainTextEdit::textChanged, [this] { d_->textChanged(); });
    } else {
        d_->line = new QLineEdit(host);
        d_->line->setFrame(false);
        d_->line->setAlignment(qtAlign | Qt::AlignVCenter);
        if (flags & kNumber)
            d_->line->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9]*")), d_->line));
        QObject::connect(d_->line, &QLineEdit::textChanged, [this] { d_->textChanged(); });
    }
    QWidget* edit = d_->widget();
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->installEventFilter(d_.get());
    // Focus given to the host widget lands in the edit, where typing goes.
    host->setFocusProxy(edit);
    d_->window->show(true);
}

EditControl::~EditControl() {
    // The widget goes with the window; no filter may run on a half-destroyed control.
    d_->widget()->removeEventFilter(d_.get());
    // The window is destroyed after this body, with d_; a focus change reported then finds no
    // listener.
    d_->handler.listener = nullptr;
}

Window* EditControl::window() const {
    return d_->window.get();
}

std::string EditControl::text() const {
    QString text = d_->line ? d_->line->text() : d_->plain->toPlainText();
    text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    return text.toStdString();
}

void EditControl::setText(const std::string& text) {
    // The limit binds the user only; a longer text set here stays whole.
    d_->settingText = true;
    if (d_->line)
        d_->line->setText(toQString(text));
    else
        d_->plain->setPlainText(toQString(text));
    d_->settingText = false;
}

// A negative limit becomes 0, no limit. Text already present is not cut; the new limit counts from
// the next key or change.
void EditControl::setLimit(int32_t characters) {
    d_->limit = std::max(characters, 0);
}

int32_t EditControl::limit() const {
    return d_->limit;
}

void EditControl::selectAll() {
    if (d_->line)
        d_->line->selectAll();
    else
        d_->plain->selectAll();
}

std::string EditControl::selectedText() const {
    QString text = d_->line ? d_->line->selectedText() : d_->plain->textCursor().selectedText();
    return text.toStdString();
}

void EditControl::setFocus() {
    d_->window->setFocus();
}
bool EditControl::hasFocus() const {
    return d_->window->hasFocus();
}

void EditControl::setAccessibleName(const std::string& name) {
    if (d_->line) d_->line->setAccessibleName(QString::fromStdString(name));
    if (d_->plain) {
        d_->plain->setAccessibleName(QString::fromStdString(name));
        // Its scroll bar reads as the field's ("Message").
        d_->plain->verticalScrollBar()->setAccessibleName(QString::fromStdString(name));
    }
}

void EditControl::setRect(const Rect& rect) {
    d_->window->setRect(rect);
    // The edit fills its window from the corner; a negative width or height, say -6, becomes 0.
    d_->widget()->setGeometry(0, 0, std::max(rect.width(), 0), std::max(rect.height(), 0));
}

void EditControl::setFont(const Font& font) {
    d_->widget()->setFont(toQFont(font));
}

void EditControl::setTextColor(Color color) {
    d_->textColor = color;
    QWidget* edit = d_->widget();
    // Works on a copy of the widget's palette so the other colours stay. The default colour is
    // read from the application now, and a later change there is not followed.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, color == kColorDefault
                                         ? QApplication::palette().color(QPalette::Text)
                                         : toQColor(color));
    edit->setPalette(palette);
}

// Both events are delivered before this returns, the press through the event filter. A letter or
// digit sent here carries no text, so it can reach the listener or act as a shortcut but types
// nothing; typeText is for typing.
void EditControl::sendKey(uint32_t vk, bool shift, bool ctrl) {
    Qt::KeyboardModifiers mods;
    if (shift) mods |= Qt::ShiftModifier;
    if (ctrl) mods |= Qt::ControlModifier;
    QString text;
    if (vk == kVkReturn)
        text = QStringLiteral("\r");
    else if (vk == kVkEscape)
        text = QString(QChar(27));
    else if (vk == kVkBack)
        text = QString(QChar(8));
    QKeyEvent press(QEvent::KeyPress, qtKeyOf(vk), mods, text);
    QApplication::sendEvent(d_->widget(), &press);
    QKeyEvent release(QEvent::KeyRelease, qtKeyOf(vk), mods, text);
    QApplication::sendEvent(d_->widget(), &release);
}

void EditControl::typeText(const std::string& text) {
    const QString q = toQString(text);
    for (QChar c : q) {
        // Both 'a' and 'A' give 65, without Shift. A character such as 'é' stays Key_unknown, so
        // the listener is not asked about it, yet its text is still typed if the digit and length
        // rules allow.
        int key = Qt::Key_unknown;
        if (c.isLetter() && c.toUpper().unicode() < 128)
            key = c.toUpper().unicode();
        else if (c.isDigit() && c.unicode() < 128)
            key = c.unicode();
        else if (c == QLatin1Char(' '))
            key = Qt::Key_Space;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(d_->widget(), &press);
    }
}

}  // namespace lh
