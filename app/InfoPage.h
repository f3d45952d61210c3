#pragma once

#include <cstdint>
#include <memory>

#include "app/PreferencesSheet.h"
#include "platform/qt/Color.h"

namespace lh {

class HtmlView;

// The information page: the program's information page of the resource
// library on white, its links opening only web addresses.
class InfoPage : public PreferencesPage {
public:
    static constexpr int32_t kDialogId = 298;
    static constexpr uint32_t kHelpTopic = 1053;
    static constexpr uint32_t kHtmlPage = 758;
    // The control the page is shown over.
    static constexpr int32_t kViewArea = 760;
    // The page's text colour, RGB(51, 102, 153); page 758 is written in it.
    static constexpr Color kTextColor = rgb(51, 102, 153);
    static constexpr Color kBackground = rgb(255, 255, 255);

    explicit InfoPage(const PreferencesServices& services);
    ~InfoPage() override;

    // The view; null while the page has not been opened.
    HtmlView* view() const { return view_.get(); }

protected:
    void onInitDialog() override;
    void onApplyValues() override {}
    void onDestroy() override;

private:
    std::unique_ptr<HtmlView> view_;
};

}  // namespace lh
