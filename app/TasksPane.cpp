#include "app/TasksPane.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/DateFormat.h"
#include "core/Exception.h"
#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/Picture.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/Task.h"
#include "library/TaskList.h"
#include "library/ThumbnailCache.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/Color.h"
#include "ui/ButtonElement.h"
#include "ui/CountButton.h"
#include "ui/FontTable.h"
#include "ui/ImageButton.h"
#include "ui/ResourceCursors.h"
#include "ui/ResourceStrings.h"
#include "ui/Slider.h"
#include "ui/TextLabel.h"
#include "ui/WeakPtr.h"
#include "views/PaneNavigator.h"

namespace lh {

namespace {

constexpr int32_t kFrames = 3;
constexpr int32_t kFrameSide = TasksPane::kRowHeight;

std::string loadString(int32_t id) {
    std::string text;
    ResourceStrings::load(id, text);
    return text;
}

RefPtr<TextLabel> makeLabel(const std::string& text) {
    auto label = makeRef<TextLabel>(text, true);
    auto [font, colour] = FontTable::appStyle(TasksPane::kTextStyle);
    label->setFont(font, static_cast<Color>(colour));
    return label;
}

// The library thumbnail of the collection's first photo; null when there is
// none or its record cannot be decoded (the row then keeps its own picture).
RefPtr<Picture> firstThumbnail(PhotoLibrary& library, ItemCollection& collection) {
    ThumbnailCache* cache = library.thumbnailCache();
    if (!cache) return RefPtr<Picture>();
    try {
        RefPtr<PhotoItem> first = collection.first();
        if (!first) return RefPtr<Picture>();
        return cache->get(first.get(), true);
    } catch (const Exception&) {
    } catch (const Error&) {
    }
    return RefPtr<Picture>();
}

class RowText;

// A task's picture button: the row's one control, the stop of the keyboard and
// the button a screen reader names after the task. Pointed at, or holding the
// focus, the whole row lights: the picture's hot frame and a tint behind the
// name and date.
class RowPicture : public CountButton {
public:
    using CountButton::CountButton;
    void setText(RowText* text) { text_ = text; }
    bool isLit() const;
    // Shows the row lit or not, as the pointer and the focus have it now.
    void light();
    void onStateChanged() override { light(); }
    void onFocusChanged(bool gained) override {
        CountButton::onFocusChanged(gained);
        light();
    }

private:
    WeakPtr<RowText> text_;
};

// The name and date beside the picture: a click there opens the task as one
// on the picture does, but it is no control of its own (no second stop for
// the keyboard, no second button of the same name for a screen reader); its
// texts read as labels after the row's button.
class RowText : public ButtonElement {
public:
    RowText(int32_t id, CommandHandler* handler, RowPicture* picture)
        : ButtonElement(id, handler, 0, true), picture_(picture) {}
    bool acceptsFocus() const override { return false; }
    AccessRole accessRole() const override { return AccessRole::kNone; }
    void onStateChanged() override {
        if (RowPicture* picture = picture_.get()) picture->light();
    }
    void paintBackground(Canvas& canvas) override {
        ButtonElement::paintBackground(canvas);
        RowPicture* picture = picture_.get();
        if (picture && picture->isLit())
            canvas.fillRect(getInnerRect(), static_cast<Color>(TasksPane::kLitRowColour));
    }

private:
    WeakPtr<RowPicture> picture_;
};

bool RowPicture::isLit() const {
    const RowText* text = text_.get();
    return hasFocus() || getState() == kHot || (text && text->getState() == kHot);
}

void RowPicture::light() {
    CountButton::onStateChanged();
    // Lit from its texts or by the focus, the picture shows its hot frame.
    if (getState() == kNormal && isLit()) face()->setFrame(kHot);
    if (RowText* text = text_.get()) text->invalidate(nullptr);
}

}  // namespace

bool TasksPane::Handler::dispatch(UiElement* source, const CommandEvent* event) {
    // A row's command may switch panes and release the home pane holding
    // this list while the new pane is being activated.
    RefPtr<TasksPane> hold(owner_->refCount() > 0 ? owner_ : nullptr);
    return CommandHandler::dispatch(source, event);
}

TasksPane::TasksPane(PhotoLibrary& library, PaneNavigator* navigator)
    : ContainerElement(0, true), library_(library), navigator_(navigator) {
    const auto mask = static_cast<int32_t>(kMaskKey);
    auto slider = makeRef<Slider>(kSliderId, kThumbTopBitmap, kThumbBottomBitmap,
                                  kThumbMiddleBitmap, kTrackBitmap, nullptr, mask, true);
    slider->setTooltipFromResource(kSliderTooltip);
    auto up = makeRef<ImageButton>(kUpButtonId, kUpButtonId, nullptr, 0, kFrames, mask);
    up->setTooltipFromResource(kUpTooltip);
    auto down = makeRef<ImageButton>(kDownButtonId, kDownButtonId, nullptr, 0, kFrames, mask);
    down->setTooltipFromResource(kDownTooltip);
    view_ = makeRef<ScrollView>(slider.get(), up.get(), down.get(), ScrollView::kOwnHeight, true);
    view_->setScrollUnit(kScrollUnit);
    addChild(view_.get());
}

TasksPane::~TasksPane() = default;

int32_t TasksPane::contentHeight() const {
    return list_ ? list_->getSize().height : 0;
}

bool TasksPane::rowTask(int32_t rowId, Uuid& taskId) const {
    auto it = rowTasks_.find(rowId);
    if (it == rowTasks_.end()) return false;
    taskId = it->second;
    return true;
}

RefPtr<Dib> TasksPane::makeRowPicture(const Picture& photo) {
    RefPtr<Dib> strip(new DibSection(kFrameSide * kFrames, kFrameSide, 3));
    RefPtr<Picture> fitted = photo.createScaled(kPhotoSide, kPhotoSide, false);
    for (int32_t i = 0; i < kFrames; ++i) {
        const int32_t left = i * kFrameSide;
        DibWalker frame(*strip, left, 0, kFrameSide, kFrameSide);
        frame.fill(i == kFrames - 1 ? kHotFrameColour : kFrameColour);
        if (i == kFrames - 1) {
            // The hot frame's corners keep the ground, so it looks rounded off.
            const int32_t last = kFrameSide - 1;
            for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
                frame.setPixel(kFrameColour, x, y);
        }
        if (!fitted || !fitted->getDib()) continue;
        Dib& image = *fitted->getDib();
        const DibSize size = image.size();
        // Centred in the inset square.
        const int32_t x = kPhotoInset + (kPhotoSide - size.width) / 2;
        const int32_t y = kPhotoInset + (kPhotoSide - size.height) / 2;
        DibWalker from(image);
        DibWalker to(*strip, left + x, y, size.width, size.height);
        to.copyRegion(from);
    }
    return strip;
}

void TasksPane::addRow(int32_t row, int32_t id, int32_t bitmap, const std::string& name,
                       const std::string& date, Picture* photo, int32_t count) {
    auto button = makeRef<RowPicture>(id, kBadgeBitmap, bitmap, &handler_, 0, kFrames,
                                      static_cast<int32_t>(kMaskKey));
    button->setCursor(resourceCursor(kHandCursor));
    if (photo) {
        try {
            button->setDib(*makeRowPicture(*photo), kFrames);
        } catch (const Exception&) {
        } catch (const Error&) {
        }
    }
    button->setCount(count);
    button->setAccessName(name);
    button->setTooltip(name);
    list_->addChildAt(button.get(), row, 0);

    // The tooltip holds the whole name where the row cuts it.
    auto text = makeRef<RowText>(id, &handler_, button.get());
    button->setText(text.get());
    text->setAlignment(kAlignStretch, kAlignStretch);
    text->setCursor(resourceCursor(kHandCursor));
    text->setTooltip(name);
    auto texts = makeRef<GridLayout>(2, 1, true);
    texts->setAlignment(kAlignStretch, kAlignStretch);
    // The texts lie over it in a window of their own: their clicks are its clicks.
    texts->setMouseDelegate(text.get());
    text->addChild(texts.get());
    auto nameLabel = makeLabel(name);
    nameLabel->setAlignment(kAlignLeft, kAlignBottom);
    nameLabel->setMargin(6, kSideLeft | kSideRight);
    nameLabel->setMargin(2, kSideBottom);
    texts->addChildAt(nameLabel.get(), 0, 0);
    if (!date.empty()) {
        auto dateLabel = makeLabel(date);
        dateLabel->setAlignment(kAlignLeft, kAlignTop);
        dateLabel->setMargin(6, kSideLeft | kSideRight);
        dateLabel->setMargin(2, kSideTop);
        texts->addChildAt(dateLabel.get(), 1, 0);
    }
    list_->addChildAt(text.get(), row, 1);
}

void TasksPane::rebuild() {
    if (list_) view_->removeChild(list_.get());
    rowTasks_.clear();
    list_ = makeRef<GridLayout>(1, 2, true);
    list_->setColumnSize(0, kButtonColumnWidth);
    list_->setColumnSize(1, GridLayout::kAuto);
    list_->setRowSize(0, kRowHeight);
    // A line between the rows as well: it makes every row one scroll unit
    // (70 + 1), so the scroll range reaches the last row.
    list_->setBorder(1, kLineColour, kSideColumnGap | kSideRowGap | kSideTop);
    list_->setAlignment(kAlignStretch, kAlignTop);
    list_->setLayoutBusy(true);

    const std::string datePicture = loadString(kDatePictureString);
    TaskList& tasks = library_.tasks();
    bool printsRow = false;
    struct Row {
        int32_t row, id, bitmap;
        std::string name, date;
        RefPtr<Picture> photo;
        int32_t count;
    };
    std::vector<Row> rows;
    for (int32_t index = 0; index < tasks.count(); ++index) {
        RefPtr<Task> task(tasks.at(index));
        if (!task) continue;
        // A task's file opened here is closed again at the end of the step:
        // a second mapping beside the one the library opens when the task is
        // bound would keep a free-block map of its own.
        RefPtr<ItemStore> own;
        ItemStore* store = nullptr;
        try {
            if (library_.isActiveTask(task.get())) {
                store = library_.collection(task->listID());
            } else if (Task::isValidFileName(task->fileName())) {
                own = RefPtr<ItemStore>(
                    new ItemStore(library_.dataFolder() + "/" + task->fileName() + ".vsq"));
                store = own.get();
            }
        } catch (const Exception&) {
        } catch (const Error&) {
        }
        if (!store) continue;
        const int32_t count = store->count();
        if (count == 0) continue;
        RefPtr<Picture> photo = firstThumbnail(library_, *store);

        const bool prints = task->listID() == kPrintsTray;
        int32_t row = 0;
        if (prints && !printsRow) {
            printsRow = true;
        } else {
            row = list_->addRow();
            list_->setRowSize(row, kRowHeight);
        }
        const int32_t id = kFirstRowId + index;
        rows.push_back({row, id, prints ? kPrintsRowBitmap : kTaskRowBitmap, task->name(),
                        DateFormat::userDefault().format(task->timestamp(), datePicture), photo,
                        count});
        rowTasks_[id] = task->id();
    }
    if (!printsRow)
        rows.push_back({0,
                        kExtraRowId,
                        kPrintsRowBitmap,
                        library_.collectionName(kPrintsTray),
                        {},
                        nullptr,
                        0});
    // Made top to bottom, so the keyboard visits the rows in the order they are read.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.row < b.row; });
    for (const Row& r : rows) addRow(r.row, r.id, r.bitmap, r.name, r.date, r.photo.get(), r.count);

    list_->setLayoutBusy(false);
    view_->addChild(list_.get());
    list_->layoutAll();
}

bool TasksPane::handleCommand(UiElement* sender, int32_t) {
    if (!sender) return true;
    const int32_t id = sender->getId();
    if (id == kExtraRowId) {
        openPrintsTray();
        return true;
    }
    // Rows name their task by its index at the last rebuild; the list may have
    // changed since (a task made for the prints tray comes first), so the
    // task is found again by the id the row stood for.
    Uuid taskId;
    Task* task = nullptr;
    if (rowTask(id, taskId)) {
        TaskList& tasks = library_.tasks();
        for (int32_t i = 0; i < tasks.count() && !task; ++i)
            if (tasks.at(i)->id() == taskId) task = tasks.at(i);
    }
    if (!task) {
        rebuild();
        return true;
    }
    const int32_t pane = library_.collectionPane(task->listID());
    library_.bindTask(task, true);
    switchTo(pane);
    return true;
}

void TasksPane::openPrintsTray() {
    ItemStore* store = nullptr;
    try {
        store = library_.collection(kPrintsTray, true);
    } catch (const Exception&) {
    } catch (const Error&) {
    }
    if (!store) return;
    if (store->count() == 0 && !library_.chooseSourceForTray(kPrintsTray)) return;
    if (Task* task = library_.activeTask(kPrintsTray)) task->setNew(false);
    switchTo(kOrderPrintsPane);
}

void TasksPane::switchTo(int32_t paneType) {
    if (PaneNavigator* navigator = navigator_.get()) navigator->switchTo(paneType, true, false);
}

}  // namespace lh
