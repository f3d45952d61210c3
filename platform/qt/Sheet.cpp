/*
 * Shows several dialog pages in one modal window, as tabs or, for a wizard, as a stack. Pages are
 * collected first; run() builds the frame once, opens the start page through activate() and waits
 * in a nested event loop until end() is called. A page's dialog is made when it is first
 * activated, so the frame takes its size and tab names from the layout texts alone. Mouse, keys
 * and scripts all press the same buttons, whose clicks reach the derived class through
 * buttonClicked().
 */
#include "platform/qt/Sheet.h"

#include <QHBoxLayout>
#include <QPalette>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <algorithm>

#include "platform/qt/DialogLayouts.h"
#include "platform/qt/Keys.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/SheetImpl.h"
#include "platform/qt/WindowImpl.h"

namespace lh {

namespace {

struct LayoutInfo {
    QSize size;
    QString title;
};

// The size and title a layout gives its top widget, read without making it.
LayoutInfo layoutInfo(const std::string& layout) {
    // `depth` counts the open elements and `topDepth` is that of the first widget. In ui, widget,
    // property, rect, width these lie at 1 to 5, so topDepth is 2, the widget's own properties sit
    // at 3 and their values deeper. Properties of child widgets are passed over because `property`
    // is empty there. Without a usable geometry the size stays invalid, which adds nothing to the
    // largest size in build().
    LayoutInfo info;
    QXmlStreamReader xml(QByteArray::fromStdString(layout));
    int depth = 0;
    int topDepth = -1;
    QString property;
    while (!xml.atEnd()) {
        QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (topDepth < 0 && xml.name() == QLatin1String("widget")) topDepth = depth;
            if (depth == topDepth + 1 && xml.name() == QLatin1String("property"))
                property = xml.attributes().value(QLatin1String("name")).toString();
            if (topDepth > 0 && depth > topDepth + 1 && !property.isEmpty()) {
                // readElementText() also consumes the element's end tag, so the EndElement branch
                // never sees it and the depth is lowered here by hand.
                if (property == QLatin1String("geometry") && xml.name() == QLatin1String("width"))
                    info.size.setWidth(xml.readElementText().toInt()), --depth;
                else if (property == QLatin1String("geometry") &&
                         xml.name() == QLatin1String("height"))
                    info.size.setHeight(xml.readElementText().toInt()), --depth;
                else if (property == QLatin1String("windowTitle") &&
                         xml.name() == QLatin1String("string"))
                    info.title = xml.readElementText(), --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == topDepth + 1) property.clear();
            if (depth == topDepth) break;  // the top widget's children are not ours
            --depth;
        }
    }
    return info;
}

const char* buttonText(SheetButton button) {
    switch (button) {
        case SheetButton::Ok:
            return "OK";
        case SheetButton::Cancel:
            return "Cancel";
        case SheetButton::Help:
            return "Help";
        case SheetButton::Back:
            return "< Back";
        case SheetButton::Next:
            return "Next >";
        case SheetButton::Finish:
            return "Finish";
    }
    return "";
}

}  // namespace

// Handles keys that reach the sheet's own window; those pressed in a page arrive at key() through
// the sink set in activate().
bool Sheet::Impl::onWindowMessage(const Message& message) {
    if (message.code != kMsgKeyDown) return false;
    if (message.wParam != kVkReturn && message.wParam != kVkEscape) return false;
    return key(message.wParam);
}

bool Sheet::Impl::key(uint32_t vk) {
    if (vk == kVkEscape) {
        self->clickButton(SheetButton::Cancel);
        return true;
    }
    if (vk != kVkReturn) return false;
    // Return presses the first of these that is shown. If that one is disabled nothing is pressed,
    // yet the key still counts as handled.
    for (SheetButton b : {SheetButton::Ok, SheetButton::Finish, SheetButton::Next})
        if (self->isButtonShown(b)) {
            self->clickButton(b);
            break;
        }
    return true;
}

void Sheet::Impl::build() {
    // Runs once. From here on addPage() and removePage() do nothing, because the page indexes now
    // have to match the tabs or the stack.
    if (built) return;
    built = true;
    QWidget* host = window->impl()->widget;
    auto* column = new QVBoxLayout(host);
    QSize largest(0, 0);
    for (size_t i = 0; i < pages.size(); ++i) {
        Page& page = pages[i];
        if (page.layout.empty()) page.layout = DialogLayouts::find(page.number);
        LayoutInfo info = layoutInfo(page.layout);
        // Width and height grow separately: pages of 200 x 150 and 300 x 100 give 300 x 150, which
        // every container then gets as its minimum, so changing pages does not resize the sheet.
        largest = largest.expandedTo(info.size);
        page.container = new QWidget;
        QString name = info.title.isEmpty() ? QStringLiteral("Page %1").arg(i + 1) : info.title;
        if (tabs)
            tabs->addTab(page.container, name);
        else
            stack->addWidget(page.container);
    }
    for (Page& page : pages) page.container->setMinimumSize(largest);
    column->addWidget(tabs ? static_cast<QWidget*>(tabs) : stack);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (SheetButton b : {SheetButton::Back, SheetButton::Next, SheetButton::Finish,
                          SheetButton::Ok, SheetButton::Cancel, SheetButton::Help})
        row->addWidget(buttons[b]);
    column->addLayout(row);
    host->adjustSize();
    // Tells the Window the size that Qt has just worked out for the widget.
    window->setRect(fromQRect(host->geometry()));
    // Laid out for one size: no resize handle at the bottom edge.
    window->setUserResizable(false);
}

Sheet::Sheet(const std::string& title, Window* owner, bool wizard) : d_(std::make_unique<Impl>()) {
    d_->self = this;
    d_->wizard = wizard;
    d_->title = title;
    d_->owner = owner;
    d_->window = Window::createTopLevel(d_.get(), title);
    QWidget* host = d_->window->impl()->widget;
    // Qt::Dialog keeps the sheet a window of its own although it gets a parent.
    if (owner && owner->impl()->widget)
        host->setParent(owner->impl()->widget->window(), Qt::Dialog);
    if (wizard)
        d_->stack = new QStackedWidget(host);
    else
        d_->tabs = new QTabWidget(host);
    for (SheetButton b : {SheetButton::Back, SheetButton::Next, SheetButton::Finish,
                          SheetButton::Ok, SheetButton::Cancel, SheetButton::Help}) {
        auto* button = new QPushButton(QString::fromLatin1(buttonText(b)), host);
        // Return belongs to key(), so no button is to claim it as a dialog's default.
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, [this, b] { buttonClicked(b); });
        d_->buttons[b] = button;
    }
    // Qt sends this after the tab has changed, so choosePage() has to open the page or put the old
    // tab back.
    if (d_->tabs)
        QObject::connect(d_->tabs, &QTabWidget::currentChanged,
                         [this](int index) { choosePage(index); });
}

Sheet::~Sheet() {
    if (d_->loop) d_->loop->exit(d_->result);
    // Pages first: their windows live inside the sheet's.
    d_->pages.clear();
    d_->window.reset();
}

void Sheet::addPage(SheetPage* page, int32_t number) {
    addPage(page, std::string(), number);
}

// The sheet keeps `page` as a plain pointer, so it has to stay alive as long as the sheet uses it.
// An empty layout is looked up by `number` in build().
void Sheet::addPage(SheetPage* page, const std::string& layout, int32_t number) {
    if (d_->built || !page) return;
    Impl::Page entry;
    entry.handler = page;
    entry.number = number;
    entry.layout = layout;
    d_->pages.push_back(std::move(entry));
}

void Sheet::removePage(int32_t index) {
    if (d_->built || index < 0 || index >= pageCount()) return;
    d_->pages.erase(d_->pages.begin() + index);
}

int32_t Sheet::pageCount() const {
    return static_cast<int32_t>(d_->pages.size());
}

int32_t Sheet::pageNumber(int32_t index) const {
    return index >= 0 && index < pageCount() ? d_->pages[index].number : 0;
}

int32_t Sheet::indexOf(const SheetPage* page) const {
    for (int32_t i = 0; i < pageCount(); ++i)
        if (d_->pages[i].handler == page) return i;
    return -1;
}

void Sheet::setStartPage(int32_t index) {
    d_->start = index;
}

void Sheet::setBackgroundColor(Color background) {
    QWidget* host = d_->window->impl()->widget;
    if (!host || background == kColorDefault) return;
    QPalette palette = host->palette();
    palette.setColor(QPalette::Window, toQColor(background));
    host->setPalette(palette);
    host->setAutoFillBackground(true);
}

const std::string& Sheet::title() const {
    return d_->title;
}

Window* Sheet::window() const {
    return d_->window.get();
}

// Null for a page not yet opened, which is how PropertySheet tells the pages that have something
// to apply.
Dialog* Sheet::pageDialog(int32_t index) const {
    return index >= 0 && index < pageCount() ? d_->pages[index].dialog.get() : nullptr;
}

int32_t Sheet::currentPage() const {
    return d_->current;
}

SheetPage* Sheet::page(int32_t index) const {
    return index >= 0 && index < pageCount() ? d_->pages[index].handler : nullptr;
}

int32_t Sheet::run() {
    if (d_->pages.empty() || d_->running) return Dialog::kCancel;
    d_->build();
    d_->running = true;
    // State from an earlier run is reset, while page dialogs already made are kept. Cancel is the
    // result until end() sets another.
    d_->ended = false;
    d_->result = Dialog::kCancel;
    d_->window->impl()->widget->setWindowModality(Qt::ApplicationModal);
    d_->window->centerOver(windowSystem().isLive(d_->owner) ? d_->owner : nullptr);
    d_->window->show(true);
    // The start index is brought into range only here: 9 with three pages opens page 2, the last.
    activate(std::clamp(d_->start, 0, pageCount() - 1));
    // The page's onSetActive may already have ended the sheet, and so may the hook. The flag is
    // tested after each, since a loop started after end() would have nothing to stop it.
    if (!d_->ended)
        if (ModalHook* hook = ModalHook::installed()) hook->sheetStarted(*this);
    if (!d_->ended) {
        QEventLoop loop;
        d_->loop = &loop;
        loop.exec();
        d_->loop = nullptr;
    }
    d_->running = false;
    return d_->result;
}

// Before the loop exists the flag alone makes run() return. The window is only hidden, so the
// pages' dialogs can still be read afterwards.
void Sheet::end(int32_t result) {
    d_->result = result;
    d_->ended = true;
    d_->window->show(false);
    if (d_->loop) d_->loop->exit(result);
}

bool Sheet::isEnded() const {
    return d_->ended;
}

int32_t Sheet::result() const {
    return d_->result;
}

void Sheet::activate(int32_t index) {
    if (index < 0 || index >= pageCount()) return;
    Impl::Page& page = d_->pages[index];
    if (!page.dialog) {
        page.dialog = Dialog::createPage(page.handler, page.number, page.layout, d_->window.get());
        QWidget* widget = page.dialog->window()->impl()->widget;
        // Moves the page's window into its tab or stack slot. Qt hides a widget when its parent
        // changes, so the show() below is needed.
        widget->setParent(page.container);
        widget->move(0, 0);
        page.dialog->setKeySink([this](uint32_t vk) { return d_->key(vk); });
    }
    // Set before the switch and before the handler is called, so both already see the new page as
    // current.
    d_->current = index;
    if (d_->tabs) {
        // Keeps this switch from coming back through choosePage() as if the user had clicked the
        // tab.
        QSignalBlocker quiet(d_->tabs);
        d_->tabs->setCurrentIndex(index);
    } else {
        d_->stack->setCurrentIndex(index);
    }
    page.dialog->show();
    pageChanging(index);
    page.handler->onSetActive(*this);
    // Runs last, so the buttons are set after the page's handler has done its work.
    updateButtons();
}

bool Sheet::isButtonShown(SheetButton button) const {
    QPushButton* b = d_->buttons.at(button);
    // Asks for the button's own state, not isVisible(), which would be false for as long as the
    // window itself is hidden.
    return !b->isHidden();
}

bool Sheet::isButtonEnabled(SheetButton button) const {
    return d_->buttons.at(button)->isEnabled();
}

void Sheet::clickButton(SheetButton button) {
    QPushButton* b = d_->buttons.at(button);
    // Does nothing unless the user could press the button too; click() then sends the same signal
    // as the mouse.
    if (d_->running && !b->isHidden() && b->isEnabled()) b->click();
}

void Sheet::showButton(SheetButton button, bool shown) {
    d_->buttons.at(button)->setVisible(shown);
}

void Sheet::enableButton(SheetButton button, bool enabled) {
    d_->buttons.at(button)->setEnabled(enabled);
}

}  // namespace lh
