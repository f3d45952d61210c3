// Dialog fields as a screen reader reads them: a field shows no text that
// says what it is, so it takes its name from the label beside it on the form.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/Dialog.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowImpl.h"
#include "testsupport/AccessTree.h"
#include "testsupport/Files.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

struct NoOp : DialogHandler {
    bool dialogProc(Dialog&, const DialogMessage&) override { return false; }
};

std::string rect(int x, int y, int w, int h) {
    return "<property name=\"geometry\"><rect><x>" + std::to_string(x) + "</x><y>" +
           std::to_string(y) + "</y><width>" + std::to_string(w) + "</width><height>" +
           std::to_string(h) + "</height></rect></property>";
}

std::string widget(const char* cls, const char* name, const std::string& geometry,
                   const std::string& text = {}) {
    std::string out = std::string("<widget class=\"") + cls + "\" name=\"" + name + "\">" + geometry;
    if (!text.empty()) out += "<property name=\"text\"><string>" + text + "</string></property>";
    return out + "</widget>";
}

std::string form(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ui version=\"4.0\"><class>F</class>"
           "<widget class=\"QWidget\" name=\"F\">" +
           rect(0, 0, 500, 400) + body + "</widget></ui>";
}

QWidget* controlOf(Dialog& dialog, int32_t id) {
    return dialog.window()->impl()->widget->findChild<QWidget*>(QString::number(id));
}

std::string nameOfControl(Dialog& dialog, int32_t id) {
    return test::nameOf(QAccessible::queryAccessibleInterface(controlOf(dialog, id)));
}

TEST(DialogFieldNames, EachFieldReadsAsTheLabelBesideIt) {
    ensureApplication();
    const std::string layout = form(
        // A label on the left of its field, on the same row.
        widget("QLabel", "1", rect(16, 20, 100, 20), "First name:") +
        widget("QLineEdit", "11", rect(120, 18, 180, 24)) +
        // The nearer of two labels on the left wins.
        widget("QLabel", "2", rect(16, 50, 60, 20), "Expires:") +
        widget("QComboBox", "12", rect(120, 48, 60, 24)) +
        widget("QComboBox", "13", rect(190, 48, 80, 24)) +
        // A label just above its field.
        widget("QLabel", "3", rect(16, 90, 200, 20), "Instructions for the lab") +
        widget("QPlainTextEdit", "14", rect(16, 112, 300, 60)) +
        // A label far above names nothing.
        widget("QLabel", "4", rect(330, 90, 100, 20), "Unrelated") +
        widget("QListWidget", "15", rect(330, 200, 150, 100)) +
        // An ampersand stays a character: the field is named, the label gets no buddy.
        widget("QLabel", "5", rect(16, 190, 100, 20), "Terms &amp; prices:") +
        widget("QLineEdit", "16", rect(120, 188, 180, 24)));
    NoOp handler;
    Dialog dialog(&handler, layout, nullptr);
    ASSERT_TRUE(dialog.isValid());
    struct Case {
        int32_t id;
        const char* name;
    };
    const Case cases[] = {
        {11, "First name:"},
        {12, "Expires:"},
        {13, "Expires:"},  // its left neighbour is a field; the label beyond still names it
        {14, "Instructions for the lab"},
        {15, ""},
        {16, "Terms & prices:"},
    };
    for (const Case& c : cases) EXPECT_EQ(nameOfControl(dialog, c.id), c.name) << c.id;
    auto* terms = qobject_cast<QLabel*>(controlOf(dialog, 5));
    ASSERT_NE(terms, nullptr);
    EXPECT_EQ(terms->buddy(), nullptr) << "no mnemonic made of the ampersand";
    auto* first = qobject_cast<QLabel*>(controlOf(dialog, 1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->buddy(), controlOf(dialog, 11));
    // The buddy's name follows the label's text.
    first->setText("Given name:");
    EXPECT_EQ(nameOfControl(dialog, 11), "Given name:");
}

// Every dialog and page the programs show: each field, list and button a
// screen reader meets has a name.
TEST(DialogFieldNames, EveryControlOfEveryDialogHasAName) {
    ensureApplication();
    std::vector<std::string> files;
    for (const char* folder : {"resources/dialogs", "setup/dialogs"})
        for (const auto& entry : fs::directory_iterator(std::string(LH_SOURCE_DIR) + "/" + folder))
            if (entry.path().extension() == ".ui") files.push_back(entry.path().string());
    ASSERT_GT(files.size(), 40u);
    std::vector<std::string> unnamed;
    NoOp handler;
    for (const std::string& file : files) {
        Dialog dialog(&handler, readFile(file), nullptr);
        ASSERT_TRUE(dialog.isValid()) << file;
        test::walk(test::accessOf(dialog.window()), [&](QAccessibleInterface* node) {
            switch (node->role()) {
                case QAccessible::EditableText:
                case QAccessible::ComboBox:
                case QAccessible::List:
                case QAccessible::SpinBox:
                case QAccessible::Slider:
                case QAccessible::ProgressBar:
                case QAccessible::Button:
                case QAccessible::CheckBox:
                case QAccessible::RadioButton:
                    if (test::nameOf(node).empty())
                        unnamed.push_back(fs::path(file).filename().string() + " " +
                                          (node->object() ? node->object()->objectName()
                                                                .toStdString()
                                                          : std::string("?")));
                    break;
                default:
                    break;
            }
            return false;
        });
    }
    EXPECT_EQ(unnamed, std::vector<std::string>{});
}

}  // namespace
}  // namespace lh
