#include "platform/qt/Dialog.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QUiLoader>
#include <QWidget>

#include <map>

#include "platform/qt/QtConvert.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"
#include "platform/qt/WindowImpl.h"

namespace lh {

namespace {

std::map<const Window*, Dialog*>& bindings() {
    static std::map<const Window*, Dialog*> map;
    return map;
}

bool numberOf(const QString& name, int32_t& id) {
    bool ok = false;
    int value = name.toInt(&ok);
    if (!ok || value < 0) return false;
    id = value;
    return true;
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

    // Sends `message` to the bound object, then applies the default.
    void dispatch(const DialogMessage& message) {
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
        initialised = true;
        ended = false;
        dispatch(DialogMessage{DialogMessage::kInit, 0, 0, param});
    }
    QWidget* control(int32_t id) const {
        auto it = controls.find(id);
        return it == controls.end() ? nullptr : it->second;
    }

    Dialog* self;
    DialogHandler* handler;
    intptr_t param;
    std::unique_ptr<Window> window;
    QWidget* form = nullptr;
    std::map<int32_t, QWidget*> controls;
    bool initialised = false;
    bool ended = false;
    int32_t result = 0;
    QEventLoop* loop = nullptr;
};

Dialog::Dialog(DialogHandler* handler, const std::string& layout, Window* parent, intptr_t param)
    : d_(std::make_unique<Impl>(this, handler, param)) {
    d_->window = Window::createTopLevel(d_.get(), std::string());
    QWidget* host = d_->window->impl()->widget;
    if (parent && parent->impl()->widget) {
        QWidget* owner = parent->impl()->widget->window();
        host->setParent(owner, Qt::Dialog);
    }
    QByteArray bytes = QByteArray::fromStdString(layout);
    QBuffer buffer(&bytes);
    QUiLoader loader;
    if (!layout.empty() && buffer.open(QIODevice::ReadOnly)) d_->form = loader.load(&buffer, host);
    if (d_->form) {
        d_->form->move(0, 0);
        QSize size = d_->form->size().expandedTo(d_->form->sizeHint());
        d_->form->resize(size);
        d_->window->setRect(Rect::fromSize(0, 0, size.width(), size.height()));
        if (!d_->form->windowTitle().isEmpty())
            d_->window->setTitle(d_->form->windowTitle().toStdString());
        for (QWidget* w : d_->form->findChildren<QWidget*>()) {
            int32_t id = 0;
            if (!numberOf(w->objectName(), id)) continue;
            d_->controls[id] = w;
            if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                QObject::connect(button, &QAbstractButton::clicked, [this, id] {
                    d_->dispatch(
                        DialogMessage{DialogMessage::kCommand, id, DialogMessage::kClicked, 0});
                });
            } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                QObject::connect(edit, &QLineEdit::textChanged, [this, id] {
                    d_->dispatch(
                        DialogMessage{DialogMessage::kCommand, id, DialogMessage::kTextChanged, 0});
                });
            }
        }
    }
    bindings()[d_->window.get()] = this;
}

Dialog::~Dialog() {
    if (d_->initialised) d_->dispatch(DialogMessage{DialogMessage::kDestroy, 0, 0, 0});
    if (d_->loop) d_->loop->exit(d_->result);
    bindings().erase(d_->window.get());
    d_->handler = nullptr;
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

int32_t Dialog::runModal() {
    d_->window->impl()->widget->setWindowModality(Qt::ApplicationModal);
    show();
    if (d_->ended) return d_->result;  // ended while it initialised
    QEventLoop loop;
    d_->loop = &loop;
    loop.exec();
    d_->loop = nullptr;
    return d_->result;
}

void Dialog::show() {
    d_->initOnce();
    if (!d_->ended) d_->window->show(true);
}

void Dialog::end(int32_t result) {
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
    if (auto* label = qobject_cast<QLabel*>(w))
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
    return w && !w->isHidden();
}

void Dialog::setControlFont(int32_t id, const Font& font) {
    if (QWidget* w = d_->control(id)) w->setFont(toQFont(font));
}

void Dialog::setControlColors(int32_t id, Color text, Color background) {
    QWidget* w = d_->control(id);
    if (!w) return;
    QPalette palette = w->palette();
    if (text != kColorDefault) {
        palette.setColor(QPalette::WindowText, toQColor(text));
        palette.setColor(QPalette::Text, toQColor(text));
        palette.setColor(QPalette::ButtonText, toQColor(text));
    }
    if (background != kColorDefault) {
        palette.setColor(QPalette::Window, toQColor(background));
        palette.setColor(QPalette::Base, toQColor(background));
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
    if (QWidget* w = d_->control(id)) w->setFocus(Qt::OtherFocusReason);
}

void Dialog::clickControl(int32_t id) {
    if (auto* button = qobject_cast<QAbstractButton*>(d_->control(id))) {
        if (button->isEnabled()) button->click();
    }
}

void Dialog::requestClose() {
    d_->dispatch(DialogMessage{DialogMessage::kClose, 0, 0, 0});
}

}  // namespace lh
