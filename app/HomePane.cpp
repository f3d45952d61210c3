/*
 * Builds the element tree of the start pane once, in the constructor, and afterwards only resizes
 * and refills it. Activation leads through refreshPreview to a decoded picture in preview_, which
 * layoutPreview scales and places; a change of the preview area's geometry runs layoutPreview
 * again on the same picture. The task column follows a second path, in which fitTasksSection
 * derives the section's height from the rebuilt list and the pane's height. Button commands arrive
 * in handleCommand by element id and end in a dialog, a help topic, the launcher or, when it
 * answers false, outside the pane.
 */
#include "app/HomePane.h"

#include <algorithm>
#include <utility>

#include "app/DiscardTasksDialog.h"
#include "app/NewTaskDialog.h"
#include "app/TasksPane.h"
#include "core/Exception.h"
#include "imaging/Dib.h"
#include "imaging/Picture.h"
#include "library/ImageFile.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/SortedItemView.h"
#include "library/TaskList.h"
#include "platform/Launcher.h"
#include "platform/qt/Color.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Keys.h"
#include "platform/qt/Window.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/GridLayout.h"
#include "ui/ImageButton.h"
#include "ui/ImageElement.h"
#include "ui/ResourceCursors.h"
#include "views/PaneNavigator.h"

namespace lh {

namespace {

constexpr int32_t kMask = static_cast<int32_t>(kMaskKey);
constexpr int32_t kNoMask = -1;

// The whole picture of `photo`, decoded no larger than needed for a box of
// `limits` (0, 0: full size); null when the file gives none.
RefPtr<Picture> loadPicture(PhotoItem* photo, Size limits) {
    // A null photo and a source that is not an ImageFile both end here as a null file, so callers
    // may pass the result of a store lookup unchecked.
    auto* file = photo ? dynamic_cast<ImageFile*>(photo->source()) : nullptr;
    if (!file) return {};
    try {
        // The height goes first, the reverse of the order in Size.
        return file->picture(limits.height, limits.width, false);
    } catch (const std::exception&) {
        // A file that fails to decode counts as one without a picture, which lets showNewestPhoto
        // try the next photo.
        return {};
    }
}

// The size the preview image had the first time a layout ran without a
// picture: kNoPreviewBitmap's, unless a photo was shown before.
Size& emptyPreviewSize() {
    // One value for all panes of the process; the negative width marks it as not yet measured.
    static Size size{-1, -1};
    return size;
}

}  // namespace

// Elements are created from the outside in, each one configured and then added to its parent. The
// RefPtr members keep them reachable for the later layout code, which relies on all of them being
// set once the constructor is done.
HomePane::HomePane(PaneNavigator* navigator, PhotoLibrary& library, const AppServices& services,
                   std::function<std::string()> homePage)
    : PaneBase(navigator), library_(library), services_(services), homePage_(std::move(homePage)) {
    background_ = makeRef<ImageElement>(kBackgroundBitmap, 1, kNoMask, ImageElement::kTile);
    background_->setAlignment(kAlignStretch, kAlignStretch);
    addChild(background_.get());

    // Two rows: the header at its fixed height, and below it the row that takes the rest, which
    // gridD_ splits into preview and tasks.
    gridA_ = makeRef<GridLayout>(2, 1, true);
    gridA_->setAlignment(kAlignStretch, kAlignStretch);
    gridA_->setRowSize(0, kHeaderHeight);
    gridA_->setRowSize(1, GridLayout::kAuto);
    gridA_->setColumnSize(0, GridLayout::kAuto);
    addChild(gridA_.get());

    // The header: the logo, then preferences and help on the right.
    gridB_ = makeRef<GridLayout>(1, 3, false);
    gridB_->setBackgroundColor(rgb(255, 255, 255));
    gridB_->setAlignment(kAlignStretch, kAlignStretch);
    gridB_->setColumnSize(0, GridLayout::kFitChild);
    gridB_->setColumnSize(1, GridLayout::kAuto);
    gridB_->setColumnSize(2, 140);
    gridA_->addChildAt(gridB_.get(), 0, 0);
    logo_ = makeButton(kHomePageCommand, kLogoBitmap, 1, kMask);
    logo_->setCursor(resourceCursor(kHandCursor));
    gridB_->addChildAt(logo_.get(), 0, 0);
    gridC_ = makeRef<GridLayout>(1, 2, true);
    gridC_->setAlignment(kAlignStretch, kAlignStretch);
    gridC_->setColumnSize(0, GridLayout::kFitChild);
    gridC_->setColumnSize(1, GridLayout::kFitChild);
    gridB_->addChildAt(gridC_.get(), 0, 2);
    preferences_ = makeButton(kPreferencesCommand, kPreferencesCommand, 3, kNoMask);
    preferences_->setAlignment(kAlignKeep, kAlignTop);
    preferences_->setMargin(12, kSideTop);
    preferences_->setMargin(10, kSideRight);
    gridC_->addChildAt(preferences_.get(), 0, 0);
    help_ = makeButton(kHelpCommand, kHelpCommand, 3, kNoMask);
    help_->setAlignment(kAlignKeep, kAlignTop);
    help_->setMargin(12, kSideTop);
    help_->setMargin(20, kSideRight);
    gridC_->addChildAt(help_.get(), 0, 1);

    gridD_ = makeRef<GridLayout>(1, 2, true);
    gridD_->setAlignment(kAlignStretch, kAlignStretch);
    gridD_->setColumnSize(0, GridLayout::kAuto);
    // Only the starting width; onSizeChanged replaces it with taskColumnWidth of the real pane
    // width.
    gridD_->setColumnSize(1, kTaskColumnWidth);
    gridD_->setRowSize(0, GridLayout::kAuto);
    gridA_->addChildAt(gridD_.get(), 1, 0);

    // The preview area: its children are placed by layoutPreview alone.
    previewArea_ = makeRef<ContainerElement>(0, true);
    previewArea_->setAlignment(kAlignStretch, kAlignStretch);
    previewArea_->setMargin(20, kSideLeft | kSideRight);
    previewArea_->setMargin(40, kSideTop | kSideBottom);
    previewArea_->addCommandHandler(commandHandler());
    gridD_->addChildAt(previewArea_.get(), 0, 0);
    frame_ = makeRef<ImageElement>(kFrameBitmap, 1, kNoMask, ImageElement::kSkinTiled);
    frame_->setAlignment(kAlignUnset, kAlignUnset);
    previewArea_->addChild(frame_.get());
    libraryButton_ =
        makeRef<ImageButton>(kLibraryCommand, kLibraryButtonBitmap, commandHandler(), 0, 3, kMask);
    libraryButton_->setTooltipFromResource(kLibraryCommand);
    libraryButton_->setCursor(resourceCursor(kHandCursor));
    libraryButton_->setAlignment(kAlignUnset, kAlignUnset);
    previewArea_->addChild(libraryButton_.get());
    image_ = makeRef<ImageElement>(kNoPreviewBitmap, 1, kNoMask, ImageElement::kNatural);
    // The image carries the library button's id, so handleCommand treats a command from either of
    // them alike.
    image_->setId(kLibraryCommand);
    image_->setTooltipFromResource(kPreviewTooltip);
    image_->setCursor(resourceCursor(kHandCursor));
    image_->setAlignment(kAlignUnset, kAlignUnset);
    previewArea_->addChild(image_.get());
    // Registered once the frame, the button and the image exist, because a geometry event makes
    // layoutPreview use all three.
    previewArea_->changeListeners().add(this);

    // The task section: its height comes from fitTasksSection.
    section_ = makeRef<ContainerElement>(0, true);
    section_->setAlignment(kAlignStretch, kAlignTop);
    // Clear of the window's edge, so its rounded border shows whole.
    section_->setMargin(kSectionRightMargin, kSideRight);
    gridD_->addChildAt(section_.get(), 0, 1);
    sectionGround_ = makeRef<ImageElement>(kSectionBitmap, 1, kNoMask, ImageElement::kSkinTiled);
    sectionGround_->setAlignment(kAlignStretch, kAlignStretch);
    section_->addChild(sectionGround_.get());
    taskGrid_ = makeRef<GridLayout>(3, 1, true);
    taskGrid_->setAlignment(kAlignStretch, kAlignStretch);
    taskGrid_->setMargin(22, kSideTop);
    taskGrid_->setMargin(10, kSideLeft);
    taskGrid_->setMargin(22, kSideRight);
    taskGrid_->setRowSize(0, GridLayout::kFitChild);
    taskGrid_->setRowSize(1, GridLayout::kAuto);
    taskGrid_->setRowSize(2, GridLayout::kFitChild);
    taskGrid_->setColumnSize(0, GridLayout::kAuto);
    section_->addChild(taskGrid_.get());
    tasksHeading_ = makeRef<ImageElement>(kTasksHeadingBitmap, 1, kNoMask, ImageElement::kNatural);
    tasksHeading_->setAlignment(kAlignLeft, kAlignCenter);
    taskGrid_->addChildAt(tasksHeading_.get(), 0, 0);
    tasks_ = makeRef<TasksPane>(library_, navigator);
    tasks_->setAlignment(kAlignStretch, kAlignStretch);
    taskGrid_->addChildAt(tasks_.get(), 1, 0);
    gridF_ = makeRef<GridLayout>(1, 2, true);
    gridF_->setAlignment(kAlignStretch, kAlignBottom);
    gridF_->setRowSize(0, GridLayout::kFitChild);
    gridF_->setColumnSize(0, GridLayout::kAuto);
    gridF_->setColumnSize(1, GridLayout::kAuto);
    gridF_->setMargin(42, kSideBottom);
    taskGrid_->addChildAt(gridF_.get(), 2, 0);
    newTask_ = makeButton(kNewTaskCommand, kNewTaskCommand, 3, kMask);
    newTask_->setMargin(10, kSideTop);
    newTask_->setAlignment(kAlignCenter, kAlignCenter);
    gridF_->addChildAt(newTask_.get(), 0, 0);
    discard_ = makeButton(kDiscardCommand, kDiscardCommand, 4, kMask);
    discard_->setMargin(10, kSideTop);
    discard_->setAlignment(kAlignLeft, kAlignCenter);
    gridF_->addChildAt(discard_.get(), 0, 1);
}

// The listener list was given a plain pointer to this pane, and the area is reference counted, so
// it may live longer than the pane. The entry has to go before the members do.
HomePane::~HomePane() {
    previewArea_->changeListeners().remove(this);
}

// The id serves as both command and tooltip resource, so a new button needs a tooltip under its
// command number.
RefPtr<ImageButton> HomePane::makeButton(int32_t id, int32_t bitmapId, int32_t frames,
                                         int32_t mask) {
    auto button = makeRef<ImageButton>(id, bitmapId, commandHandler(), 0, frames, mask);
    button->setTooltipFromResource(id);
    return button;
}

// Looks through the six buttons by their element id and gives null for an unknown one. It
// dereferences each member, so it can be used only after the constructor has made them all. The
// preview image shares the library id but is not in the list.
ImageButton* HomePane::button(int32_t id) const {
    for (ImageButton* b : {logo_.get(), preferences_.get(), help_.get(), newTask_.get(),
                           discard_.get(), libraryButton_.get()})
        if (b->getId() == id) return b;
    return nullptr;
}

void HomePane::onActivate() {
    refreshPreview();
    if (tasks_) refreshTasks();
}

bool HomePane::onKeyDown(uint32_t key, bool shift, bool ctrl, bool alt, bool frameHasFocus) {
    if (key == kVkF1) {
        if (PaneNavigator* n = navigator()) n->showHelp(kHelpTopic);
        return true;
    }
    return PaneBase::onKeyDown(key, shift, ctrl, alt, frameHasFocus);
}

// True ends the command here; false leaves it to be handled outside the pane. The preferences
// command has no case of its own and goes that way through the default branch.
bool HomePane::handleCommand(UiElement* sender, int32_t) {
    if (!sender) return false;
    switch (sender->getId()) {
        case kNewTaskCommand:
            newTask();
            return true;
        case kDiscardCommand:
            discardTasks();
            return true;
        case kHelpCommand:
            if (PaneNavigator* n = navigator()) n->showHelp(kHelpTopic);
            return true;
        case kHomePageCommand:
            openHomePage();
            return true;
        case kLibraryCommand:
            // The button names the library: the organise pane opens on it, not
            // on the folder or collection it showed last. The navigator switches.
            SettingsAccess().writeDword(kViewListSetting, PhotoLibrary::kLibraryId);
            return false;
        default:
            return false;
    }
}

// The product is taken before the division, so no precision is lost to an early rounding. A width
// of 800 gives 240 and is raised to 251, 1000 gives 300, and 1400 gives 420 and is cut to 400.
int32_t HomePane::taskColumnWidth(int32_t paneWidth) {
    return std::clamp(paneWidth * 3 / 10, kTaskColumnWidth, kWideTaskColumnWidth);
}

void HomePane::onSizeChanged() {
    // The task list widens with the window, so that task names are cut less;
    // the preview keeps the larger share.
    if (gridD_) gridD_->setColumnSize(1, static_cast<float>(taskColumnWidth(getSize().width)));
    // The column width is set before the base class handles the new size, and the section is
    // fitted last, because fitTasksSection reads row heights and a section width that the resize
    // may change.
    PaneBase::onSizeChanged();
    fitTasksSection();
}

// Events from other elements, events without a code and other codes are ignored; only a moved or
// resized preview area needs its children placed again.
void HomePane::onEvent(UiElement* source, const int32_t* code) {
    if (source == previewArea_.get() && code && *code == kElementGeometry) layoutPreview();
}

// The purge comes first, so that a photo whose file is gone is not picked as the newest.
void HomePane::refreshPreview() {
    library_.purgeMissingFiles(PhotoLibrary::kLibraryId);
    showNewestPhoto();
}

// Leaves the records alone and only chooses and decodes, so it can also be called after a purge
// has just run. With no collection, no photos or no readable picture, preview_ stays null and the
// layout still runs.
void HomePane::showNewestPhoto() {
    preview_.reset();
    // Decoded no larger than the photo can be shown: the codec's reduced
    // sizes make this far cheaper than a full decode of a large photo.
    Size limits;
    const Rect inner = previewArea_->getInnerRect();
    // An area without a size yet leaves the limits at 0, 0, which asks for a full decode. The
    // whole inner rectangle is used, not the smaller previewBox, so the decoded picture can still
    // fill the box.
    if (!inner.isEmpty()) limits = {inner.width(), inner.height()};
    if (ItemStore* store = library_.collection(PhotoLibrary::kLibraryId, false)) {
        // The two newest are all a view on "timestamp", newest first, would be
        // asked for; they are picked from the records without sorting them all.
        const std::vector<Uuid> newest =
            SortedItemView::leadingKeys(*store, {"timestamp", false}, 2);
        if (!newest.empty()) {
            RefPtr<Picture> picture = loadPicture(store->get(newest[0]).get(), limits);
            // The second photo is only a fallback for a first one that cannot be read; if both
            // fail, no older photo is tried.
            if (!picture && newest.size() > 1)
                picture = loadPicture(store->get(newest[1]).get(), limits);
            preview_ = picture;
        }
    }
    layoutPreview();
}

// The margins hold the frame that placePreview draws around the image: it reaches 16 out on the
// left and top and 34 on the right, which leaves 10 free on those sides. An inner rectangle of 0,
// 0, 800, 600 with a button 40 high gives the box 26, 26, 756, 509. A small area can give an empty
// box, which layoutPreview checks before scaling.
Rect HomePane::previewBox(const Rect& inner, int32_t buttonHeight) {
    return Rect{inner.left + 26, inner.top + 26, inner.right - 44,
                inner.bottom - (buttonHeight + 51)};
}

// Centres the image in the box and derives the frame and the button from it. In the box 26, 26,
// 756, 509, an image of 600 by 400 and a button of 200 by 40 give x = 26 + 130 / 2 = 91 and y = 26
// + 83 / 2 = 67. The frame is then 75, 51, 725, 568 and the button starts at 291, 495.
HomePane::PreviewPlaces HomePane::placePreview(const Rect& box, Size imageSize, Size buttonSize) {
    PreviewPlaces places;
    const int32_t x = box.left + (box.width() - imageSize.width) / 2;
    const int32_t y = box.top + (box.height() - imageSize.height) / 2;
    places.image = Rect::fromSize(x, y, imageSize.width, imageSize.height);
    const int32_t h = buttonSize.height;
    places.frame =
        Rect{x - 16, y - 16, x + imageSize.width + 34, y + imageSize.height + h / 2 + h + 41};
    // The frame reaches 18 further out on the right of the image than on the left; taking those 18
    // off centres the button under the image, not under the frame. In the example above both
    // centres lie at x = 391.
    places.button = Point{
        (places.frame.right - places.frame.left - buttonSize.width - 18) / 2 + places.frame.left,
        places.frame.bottom - h - 33};
    return places;
}

// The flag laying_ turns away a nested call, which a geometry event raised during the placing
// could cause. An area without a size leaves everything where it was.
void HomePane::layoutPreview() {
    if (laying_) return;
    const Rect inner = previewArea_->getInnerRect();
    if (inner.isEmpty()) return;
    laying_ = true;
    const Size buttonSize = libraryButton_->getSize();
    const Rect box = previewBox(inner, buttonSize.height);
    // This size stands when there is a picture but it cannot be scaled: the element is then placed
    // again at the size it has.
    Size imageSize = image_->getSize();
    bool shown = false;
    if (preview_ && !box.isEmpty()) {
        try {
            // Each layout scales from preview_, not from the image last shown, so repeated
            // resizing does not add up losses.
            RefPtr<Picture> scaled = preview_->createScaled(box.width(), box.height(), false);
            if (scaled && scaled->getDib()) {
                image_->setDib(*scaled->getDib(), 1, ImageElement::kNatural);
                imageSize = image_->frameSize();
                shown = true;
            }
        } catch (const std::exception&) {
            // A picture that cannot be scaled leaves the element as it is.
        }
    }
    if (!shown && !preview_) {
        // Measured in the first layout without a picture and kept, so later layouts without one do
        // not depend on a size the element got from a photo.
        Size& empty = emptyPreviewSize();
        if (empty.width < 0) empty = image_->getSize();
        imageSize = empty;
    }
    const PreviewPlaces places = placePreview(box, imageSize, buttonSize);
    image_->setRect(places.image);
    frame_->setRect(places.frame);
    libraryButton_->moveTo(places.button.x, places.button.y);
    laying_ = false;
}

// Limits the section to what the list needs or to the whole rows that fit, whichever is less. With
// a height of 800 and outer rows of 40 and 60, 590 remain, cut to 568 for eight rows of 71; a list
// of three rows needs only 213, so the section becomes 213 + 40 + 60 + 22 = 335 high.
void HomePane::fitTasksSection() {
    const int32_t height = getSize().height;
    if (height == 0 || !tasks_) return;
    const int32_t r0 = taskGrid_->rowHeight(0);
    const int32_t r2 = taskGrid_->rowHeight(2);
    int32_t avail = height - r0 - r2 - 110;
    // The remainder takes the sign of avail, so a negative value is rounded towards zero: -30
    // becomes 0 and -100 becomes -71. The lower bound of 0 below takes care of the rest.
    avail -= avail % kTaskRow;
    // A pane too low for one row leaves the list no room, never less.
    const int32_t rows = std::max(0, std::min(tasks_->contentHeight(), avail));
    section_->setSize(section_->getSize().width, rows + r0 + r2 + 22);
}

// The list is rebuilt first, because fitTasksSection asks it for its content height.
void HomePane::refreshTasks() {
    if (!tasks_) return;
    tasks_->rebuild();
    fitTasksSection();
    discard_->enable(library_.tasks().count() > 0);
}

// Runs the dialog until it is cancelled or a usable choice is made. Only a tray chosen as its own
// source brings the same dialog up again; a task that fails to start gives a message and ends the
// command.
void HomePane::newTask() {
    NewTaskDialog dialog(library_, SettingsAccess().readString(kViewFolderSetting));
    SettingsAccess settings;
    for (;;) {
        dialog.requestSave(settings);
        if (dialog.run(Window::activeWindow()) != Dialog::kOk) return;
        const bool fromFolder = dialog.choice() == PhotoSourceDialog::kChoiceFolder;
        // With a folder as the source the collection id does not count, so equal ids are no
        // conflict then.
        if (dialog.trayId() == dialog.collectionId() && !fromFolder) {
            services_.ui->messageBoxId(kTrayIsSourceString);
            continue;
        }
        // Named copies, because the library is given their addresses; a null folder address makes
        // the collection the source.
        const std::string folder = dialog.getFolder();
        const std::string name = dialog.taskName();
        if (library_.startTaskFromSource(dialog.trayId(), &name, dialog.collectionId(),
                                         fromFolder ? &folder : nullptr, dialog.includeSubfolders(),
                                         true))
            refreshTasks();
        else
            services_.ui->messageBoxId(kTaskFailedString);
        return;
    }
}

void HomePane::discardTasks() {
    DiscardTasksDialog dialog(library_);
    // The dialog works on the library itself, so after OK only the list, the section and the
    // discard button have to follow.
    if (dialog.run(Window::activeWindow()) == Dialog::kOk) refreshTasks();
}

void HomePane::openHomePage() {
    // Calling an empty std::function throws, so the address is asked for only when a callback was
    // given.
    const std::string uri = homePage_ ? homePage_() : std::string();
    // The address comes with the ordering service's configuration: only a
    // web address is opened, never a program or a local file.
    if (!Launcher::isWebUrl(uri)) return;
    services_.launcher->openUrl(uri);
}

}  // namespace lh
