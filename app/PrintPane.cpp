/*
 * Joins the tray's view and the options panel to printing at home. Commands from the panel arrive
 * in handleCommand(); print() and preview() then take the collection shown and the panel's
 * settings at that moment and hand them to a short-lived PrintAtHome. Only a finished print
 * changes anything: the tray's task is discarded, the user is told where the photos went, and the
 * pane gives way to the organise pane.
 */
#include "app/PrintPane.h"

#include "app/CollectionView.h"
#include "app/PrintAtHome.h"
#include "core/TextHelpers.h"
#include "library/PhotoLibrary.h"
#include "library/Task.h"
#include "library/UserCollection.h"
#include "resources/ResourceLibrary.h"
#include "ui/EditBox.h"
#include "views/PaneNavigator.h"

namespace lh {

PrintPane::PrintPane(PaneNavigator* navigator, PhotoLibrary& library, const AppServices& services,
                     SettingsAccess* settings)
    : PaneBase(navigator),
      TrayTaskPane(navigator, library, services, settings, kTray, kTitleBitmap) {
    // The panel gets this pane's handler as its owner, which is how its print and preview commands
    // get here.
    panel_ = makeRef<PrintOptionsPanel>(commandHandler());
    placePanel(panel_.get());
    focus_.add(panel_->copiesEdit());
    focus_.add(this);  // then every other control of the pane, in order
}

PrintPane::~PrintPane() = default;

void PrintPane::onActivate() {
    showTray();
    checkLargePhotos();
}

bool PrintPane::onKeyDown(uint32_t key, bool shift, bool ctrl, bool alt, bool frameHasFocus) {
    return keyDownWithHelp(key, shift, ctrl, alt, frameHasFocus, kHelpTopic);
}

bool PrintPane::handleCommand(UiElement* sender, int32_t code) {
    // A command without a sender counts as id 0 and goes to BrowsePane with the others not handled
    // here.
    switch (sender ? sender->getId() : 0) {
        case PrintOptionsPanel::kPrintButton:
            print();
            return true;
        case PrintOptionsPanel::kPreviewButton:
            preview();
            return true;
        case kHelpCommand:
            showHelpTopic(kHelpTopic);
            return true;
        default:
            return BrowsePane::handleCommand(sender, code);
    }
}

void PrintPane::print() {
    // Editing ends before the collection is taken, so the print does not start with an edit still
    // open.
    view()->endEditing();
    // Held for the whole print: the view may let go of it meanwhile.
    RefPtr<ItemCollection> shown(view()->shownView());
    // The id is read once and used for both page layout and frame width, so the two can't
    // disagree.
    const int32_t layout = panel_->selectedLayout();
    PrintAtHome printing(services());
    printing.onDialogShown = onPrintDialogShown;
    const PrintAtHome::Result result =
        printing.print(shown.get(), PrintOptionsPanel::layoutFor(layout), panel_->copies(),
                       PrintOptionsPanel::frameWidthFor(layout), services().ui->mainWindow());
    // After a cancelled or failed print the task and its photos stay in the tray, ready for
    // another try.
    if (result != PrintAtHome::Result::kPrinted) return;
    if (Task* task = library().activeTask(kTray)) library().discardTask(task);
    // The tray's photos leave with the task: the user is told where they went.
    services().ui->messageBox(formatText(services().resources->string(PrintAtHome::kPrintedString),
                                         {printing.printedTo()}));
    // Comes last, after the message has been shown, and is left out when the pane has no
    // navigator.
    if (PaneNavigator* nav = navigator()) nav->switchTo(kOrganisePane, false, false);
}

// Uses the same collection and settings as print(), but leaves the task alone and stays on this
// pane. The temporary PrintAtHome lives until the call returns.
void PrintPane::preview() {
    view()->endEditing();
    RefPtr<ItemCollection> shown(view()->shownView());
    const int32_t layout = panel_->selectedLayout();
    PrintAtHome(services())
        .preview(shown.get(), PrintOptionsPanel::layoutFor(layout), panel_->copies(),
                 PrintOptionsPanel::frameWidthFor(layout), services().ui->mainWindow());
}

}  // namespace lh
