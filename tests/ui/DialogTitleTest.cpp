// The resource library's dialog layouts against the titles they carry: a
// window narrower than its title has the title cut by the window manager.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "platform/qt/TitleBar.h"
#include "platform/qt/UiApplication.h"
#include "testsupport/Files.h"

namespace lh {
namespace {

std::string unescapeXml(std::string text) {
    // The ampersand comes last: decoded first, "&amp;lt;" would become "&lt;" and then "<", though
    // the text means a literal "&lt;".
    const std::pair<const char*, const char*> entities[] = {
        {"&apos;", "'"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities)
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at))
            text.replace(at, std::string(entity).size(), plain);
    return text;
}

TEST(DialogLayouts, EveryDialogIsWideEnoughForItsTitle) {
    ensureApplication();
    std::ifstream list(std::string(LH_SOURCE_DIR) + "/resources/resources.list");
    const std::regex width(R"(<width>(\d+)</width>)");
    // Stopping at the next "<" is enough, as XML text holds that character only in escaped form.
    const std::regex title(R"re(name="windowTitle">\s*<string>([^<]*)</string>)re");
    int checked = 0;
    for (std::string line; std::getline(list, line);) {
        std::istringstream fields(line);
        std::string kind, number, file;
        fields >> kind >> number >> file;
        // An entry is read as kind, number and file name; other kinds of resource have no title to
        // measure.
        if (kind != "DIALOG") continue;
        const std::string layout = readFile(std::string(LH_SOURCE_DIR) + "/resources/" + file);
        std::smatch w, t;
        ASSERT_TRUE(std::regex_search(layout, w, width)) << file;  // the window's own comes first
        // A dialog without a title passes and is not counted as checked.
        if (!std::regex_search(layout, t, title)) continue;
        const std::string text = unescapeXml(t[1]);
        EXPECT_GE(std::stoi(w[1]), titleBarWidth(text))
            << "dialog " << number << " \"" << text << "\"";
        ++checked;
    }
    // Guards against an empty run: if the list could not be opened, the loop would do nothing and
    // the test would pass without having looked at a dialog.
    EXPECT_GT(checked, 30);
}

}  // namespace
}  // namespace lh
