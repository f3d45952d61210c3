#include "app/InfoPage.h"

#include "platform/Launcher.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/HtmlView.h"
#include "resources/ResourceLibrary.h"

namespace lh {

InfoPage::InfoPage(const PreferencesServices& services)
    : PreferencesPage(kDialogId, kHelpTopic, services) {}

InfoPage::~InfoPage() = default;

void InfoPage::onInitDialog() {
    Dialog& d = *dialog();
    d.setBackgroundColor(kBackground);
    view_ = std::make_unique<HtmlView>(d.window(), *services().app.launcher);
    // The page keeps its layout's size, so the view is placed once.
    view_->setRect(d.controlRect(kViewArea));
    view_->showHtml(resources().html(kHtmlPage));
}

void InfoPage::onDestroy() {
    view_.reset();
}

}  // namespace lh
