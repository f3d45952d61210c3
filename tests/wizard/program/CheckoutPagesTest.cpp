// The checkout sheet on the offscreen platform, driven by typed text and
// clicks: the address page's field checks, the sender page, the review
// page's prices, the payment page's card check, help, Cancel and the price
// information dialog.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <set>

#include "CheckoutPagesKit.h"
#include "ordering/DiscountUsageList.h"
#include "ordering/PriceInfo.h"
#include "platform/qt/HelpViewer.h"
#include "platform/qt/HtmlView.h"
#include "platform/qt/KeyHook.h"
#include "platform/qt/Keys.h"
#include "platform/qt/ScreenQuery.h"
#include "platform/qt/TooltipControl.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowImpl.h"
#include "platform/qt/WizardSheet.h"
#include "shared/soap/SOAPParamBool.h"
#include "testsupport/AccessTree.h"
#include "ui/ContainerElement.h"
#include "ui/ImageButton.h"
#include "wizard/program/CheckoutDialogs.h"
#include "wizard/program/WizardPriceDialog.h"

namespace lh {
namespace {

using namespace test;

// ---- the address page

TEST_F(CheckoutPages, TheAddressPageRefusesEachFieldWithItsOwnMessageAndFocus) {
    storeAddresses();
    struct Case {
        int32_t control;
        std::string refused;
        std::string accepted;
    };
    // The rows run from top to bottom on one open page. Each row first types a value that must be
    // refused and then leaves an accepted one behind, so the next row fails on its own field and
    // not on a leftover. Control 926 takes three rows: letters, four digits, and five digits with
    // a broken extension. Its last accepted value, 98501, is the one the billing record is checked
    // for at the end.
    const Case cases[] = {
        {917, "", "Ann"},
        {919, "   ", "Lee"},
        {921, "", "1 Main St"},
        {923, "", "Olympia"},
        {926, "ABCDE", "98501-1234"},
        {926, "9850", "98501"},
        {926, "98501-12", "98501"},
        {933, "", "Bo"},
        {935, "", "Lee"},
        {936, "", "2 Side St"},
        {940, " ", "Tacoma"},
        {942, "K1A 0B1", "98402"},
    };
    auto order = newOrder("UPLOAD");
    auto controller = controllerFor(*order);
    // The handler runs while runWizard below has the sheet open, so it must be registered before
    // that call, and what it captures by reference must live until the call returns. A failing
    // ASSERT inside it leaves the lambda, not the test.
    modals.onSheet([&](Sheet& s) {
        Dialog& d = page(s);
        ASSERT_EQ(d.number(), BillingShippingPage::kDialogId);
        // Box 943 has to be off. When it is on, Next copies the billing fields over the shipping
        // fields, and the rows from 933 on could not fail by themselves.
        ASSERT_FALSE(d.isChecked(943));
        for (const Case& c : cases) {
            // The count is taken before each Next so that exactly one new message can be demanded.
            // A page that went on checking after the first bad field would add a second box and
            // fail here.
            const size_t before = boxes.boxes().size();
            retype(d, c.control, c.refused);
            s.clickButton(SheetButton::Next);
            EXPECT_EQ(s.currentPage(), 0) << c.control;
            ASSERT_EQ(boxes.boxes().size(), before + 1) << c.control;
            // The message has the same number as the control it refuses, so control 926 is
            // answered with string 926. One number in a row therefore gives the field, the
            // expected text and the expected focus.
            EXPECT_EQ(lastBox(), wizardString(c.control)) << c.control;
            EXPECT_EQ(boxes.boxes().back().caption, wizardString(1121));
            EXPECT_EQ(d.focusedControl(), c.control);
            retype(d, c.control, c.accepted);
        }
        // Spaces around a name are trimmed and written back; the city is not trimmed.
        retype(d, 917, "  Ann  ");
        s.clickButton(SheetButton::Next);
        EXPECT_EQ(s.currentPage(), 1) << lastBox();
        EXPECT_EQ(d.controlText(917), "Ann");
        s.clickButton(SheetButton::Cancel);
    });
    // runWizard returns 2 when the user leaves the sheet. The records still hold what the accepted
    // Next took over from the page, although the order itself is thrown away.
    EXPECT_EQ(controller->runWizard(), 2);
    EXPECT_EQ(controller->billingInfo().zip(), "98501");
    EXPECT_EQ(controller->shippingInfo().address1(), "2 Side St");
    EXPECT_EQ(controller->shippingInfo().zip(), "98402");
    EXPECT_FALSE(orderFileExists()) << "Cancel discards the order";
}

TEST_F(CheckoutPages, ACanadianAddressNeedsACanadianPostalCode) {
    storeAddresses();
    auto order = newOrder("UPLOAD");
    auto controller = controllerFor(*order);
    modals.onSheet([&](Sheet& s) {
        Dialog& d = page(s);
        // The postal code stays 98501 while the country changes, so the same text that passed as a
        // United States code must now fail. The rule follows the country of its own address block:
        // the test above refuses K1A 0B1 for a shipping address in the United States.
        d.chooseComboItem(946, comboIndex(d, 946, "Canada"));
        std::vector<std::string> codes;
        std::string canada = "Canada";
        config.listSubdivisionCodes(codes, canada);
        ASSERT_FALSE(codes.empty());
        // The expected list comes from the same configuration the page reads, and the whole list
        // is compared in order, so states left over from the United States would show up as a
        // difference.
        EXPECT_EQ(comboItems(d, 924), codes) << "a country change refills the states";
        // Billing and shipping have separate state lists. The shipping country was not touched, so
        // WA must still be found in list 941; an index of 0 or more means found.
        EXPECT_GE(comboIndex(d, 941, "WA"), 0) << "the shipping states stay";
        s.clickButton(SheetButton::Next);
        EXPECT_EQ(lastBox(), wizardString(926)) << "98501 is no Canadian code";
        retype(d, 926, "K1A 0B1");
        s.clickButton(SheetButton::Next);
        EXPECT_EQ(s.currentPage(), 1) << lastBox();
        s.clickButton(SheetButton::Cancel);
    });
    controller->runWizard();
    EXPECT_EQ(controller->billingInfo().country(), "Canada");
    EXPECT_EQ(controller->billingInfo().zip(), "K1A 0B1");
}

TEST_F(CheckoutPages, SameAsBillingCopiesAndLocksTheShippingFields) {
    storeAddresses();
    auto order = newOrder("UPLOAD");
    auto controller = controllerFor(*order);
    modals.onSheet([&](Sheet& s) {
        Dialog& d = page(s);
        // The click must run the page's own handler, because the copying and locking are checked
        // at once, before any Next.
        d.clickControl(943);
        EXPECT_EQ(d.controlText(933), "Ann");
        for (int32_t control : {933, 935, 936, 938, 940, 941, 1036, 942})
            EXPECT_FALSE(d.isControlEnabled(control)) << control;
        // A shipping field cannot fail alone: Next copies the billing fields again.
        d.setControlText(936, "");
        // The name is changed after the copy was made. The shipping side can therefore end up with
        // Cy only if Next copies again, and the blanked street 936 must be overwritten by the same
        // copy.
        retype(d, 917, "Cy");
        s.clickButton(SheetButton::Next);
        EXPECT_EQ(s.currentPage(), 1) << lastBox();
        s.clickButton(SheetButton::Back);
        Dialog& back = page(s);
        EXPECT_TRUE(back.isChecked(943));
        // Clearing the box has to give back the same eight fields that ticking it locked. A field
        // missing from one of the two lists would stay locked for good or stay open during the
        // copy.
        back.clickControl(943);
        for (int32_t control : {933, 935, 936, 938, 940, 941, 1036, 942})
            EXPECT_TRUE(back.isControlEnabled(control)) << control;
        s.clickButton(SheetButton::Cancel);
    });
    controller->runWizard();
    // The stored recipient is Bo, so Cy can only come from the billing side. The street shows that
    // the text blanked in 936 did not reach the record.
    EXPECT_EQ(controller->shippingInfo().firstName(), "Cy");
    EXPECT_EQ(controller->shippingInfo().address1(), "1 Main St");
    // The box was cleared after going back, but the sheet was then cancelled without another Next.
    // The controller and the setting therefore still hold the choice taken over by the first Next.
    EXPECT_TRUE(controller->recipientSameAsCustomer());
    EXPECT_TRUE(settings.readBool("ShipSameAsBill"));
}

// The same, read and worked through the accessibility bus: the fields read
// as their labels, and the check box toggled there tells the page as a
// click does.
TEST_F(CheckoutPages, TheAddressPageWorksFromAScreenReader) {
    storeAddresses();
    auto order = newOrder("UPLOAD");
    auto controller = controllerFor(*order);
    modals.onSheet([&](Sheet& s) {
        QAccessibleInterface* top = test::accessOf(s.window());
        std::vector<QAccessibleInterface*> firstNames;
        // Returning false lets the walk go on through the whole tree, so both fields with this
        // label are collected. They come in tree order, which is why index 1 below is the shipping
        // field.
        test::walk(top, [&](QAccessibleInterface* n) {
            if (n->role() == QAccessible::EditableText && test::nameOf(n) == "First name:")
                firstNames.push_back(n);
            return false;
        });
        ASSERT_EQ(firstNames.size(), 2u) << "billing, then shipping";
        EXPECT_FALSE(firstNames[1]->state().disabled);
        QAccessibleInterface* same =
            test::findNode(top, QAccessible::CheckBox, "Ship to my billing address");
        // The box is toggled through its accessibility action, without a click on the page. The
        // copied name and the disabled state that follow show that the page heard of the change.
        ASSERT_TRUE(test::act(same, QAccessibleActionInterface::toggleAction()));
        EXPECT_TRUE(same->state().checked);
        EXPECT_EQ(firstNames[1]->text(QAccessible::Value).toStdString(), "Ann");
        EXPECT_TRUE(firstNames[1]->state().disabled) << "copied and locked";
        s.clickButton(SheetButton::Cancel);
    });
    controller->runWizard();
}

TEST_F(CheckoutPages, AnEmptyStatePassesTheFieldRulesButNotTheCompletenessCheck) {
    usePricing(PricingConfig());  // Mexico has no states
    storeAddresses();
    auto order = newOrder("UPLOAD");
    auto controller = controllerFor(*order);
    modals.onSheet([&](Sheet& s) {
        Dialog& d = page(s);
        d.chooseComboItem(946, comboIndex(d, 946, "Mexico"));
        // With no states to choose from, list 924 is empty and no rule for a single field can
        // refuse it. The completeness check that follows is what stops the page.
        EXPECT_EQ(d.comboCount(924), 0);
        s.clickButton(SheetButton::Next);
        EXPECT_EQ(s.currentPage(), 0);
        // The whole list of boxes is compared, so a second message would fail the test. It has to
        // happen before Cancel, which adds its own question to the same list.
        EXPECT_EQ(boxTexts(), std::vector<std::string>{wizardString(837)}) << "837 alone";
        s.clickButton(SheetButton::Cancel);
    });
    controller->runWizard();
    // Next was refused, and yet the record holds Mexico with an empty state. A refused page may
    // thus already have changed the controller's address, so code that reads the record must not
    // take it for a complete one.
    EXPECT_EQ(controller->billingInfo().country(), "Mexico");
    EXPECT_EQ(controller->billingInfo().state(), "");
}

TEST_F(CheckoutPages, EveryPageSetsItsButtonsAndTopicGoingForwardAndBack) {
    storeAddresses();
    storeCard();
    auto order = newOrder("UPLOAD");
    auto controller = controllerFor(*order);
    std::vector<int32_t> topics;
    modals.onSheet([&](Sheet& s) {
        auto& wizard = static_cast<WizardSheet&>(s);
        topics.push_back(controller->helpTopic());
        // The button mask is compared as a whole, not bit by bit, so a Back button left over from
        // another page would be noticed as well as a missing Next.
        EXPECT_EQ(wizard.buttons(), uint32_t{kWizNext});
        s.clickButton(SheetButton::Next);
        topics.push_back(controller->helpTopic());
        EXPECT_EQ(wizard.buttons(), uint32_t{kWizBack | kWizNext});
        s.clickButton(SheetButton::Next);
        topics.push_back(controller->helpTopic());
        EXPECT_EQ(wizard.buttons(), uint32_t{kWizBack | kWizFinish});
        EXPECT_TRUE(s.isButtonShown(SheetButton::Finish));
        s.clickButton(SheetButton::Back);
        topics.push_back(controller->helpTopic());
        // The address page is filled again from the records when it comes back.
        controller->billingInfo().setCity("Lacey");
        s.clickButton(SheetButton::Back);
        topics.push_back(controller->helpTopic());
        EXPECT_EQ(page(s).controlText(923), "Lacey");
        EXPECT_FALSE(s.isButtonEnabled(SheetButton::Back));
        s.clickButton(SheetButton::Cancel);
    });
    controller->runWizard();
    // Three pages forward and two back give five topics, and the way back must mirror the way
    // there. A page that set its topic when first created, and not on each activation, would leave
    // 1102 standing after Back.
    EXPECT_EQ(topics, (std::vector<int32_t>{1100, 1101, 1102, 1101, 1100}));
    ASSERT_FALSE(modals.seen().empty());
    EXPECT_EQ(modals.seen()[0].title, wizardString(1121));
}

TEST_F(CheckoutPages, TheHeaderOfTheFirstPageCarriesTheTips) {
    storeAddresses();
    auto order = newOrder("UPLOAD");
    auto controller = controllerFor(*order);
    modals.onSheet([&](Sheet& s) {
        // Two handles are in use here: sheet->page(i) gives the wizard's page object with its
        // header, while page(s) gives the dialog that is showing, with its controls.
        PageHeader* first = sheet->page(0)->header();
        ASSERT_NE(first, nullptr);
        TooltipControl* tips = first->element()->ownTooltipControl();
        ASSERT_NE(tips, nullptr);
        EXPECT_EQ(tips->autoPopDelay(), 20000u);
        const auto& own = first->pricesButton()->tooltips();
        ASSERT_FALSE(own.empty());
        EXPECT_EQ(own.begin()->second.text, "See what prints, photo CDs and shipping cost");
        // The help label sits beside the buttons.
        const Rect moved = page(s).controlRect(1041);
        EXPECT_EQ(moved.left, 560);
        EXPECT_EQ(moved.top, 7);
        s.clickButton(SheetButton::Next);
        EXPECT_EQ(sheet->page(1)->header()->element()->ownTooltipControl(), nullptr)
            << "only the first page's header has tips";
        s.clickButton(SheetButton::Cancel);
    });
    controller->runWizard();
}

TEST_F(CheckoutPages, WithoutAnOwnerTheSheetIsCentredInTheWorkArea) {
    storeAddresses();
    ScreenInfo screen;
    screen.width = 1600;
    screen.height = 1000;
    screen.depth = 24;
    // The expected centre is that of the work area: (100 + 1500) / 2 = 800 across and (40 + 960) /
    // 2 = 500 down. The tolerance of 1 below allows for a sheet of odd width or height, whose
    // middle falls between two pixels.
    screen.workArea = Rect{100, 40, 1500, 960};
    FixedScreen fixed(screen);
    // The query receives the address of a local object, so it has to be installed before the sheet
    // is placed and taken out again before the test ends. Otherwise a later test would ask a
    // screen that is gone.
    ScreenQuery::install(&fixed);
    auto order = newOrder("UPLOAD");
    auto controller = controllerFor(*order);
    Rect placed;
    modals.onSheet([&](Sheet& s) {
        placed = s.window()->rect();
        EXPECT_NE(sheet->tooltips(), nullptr) << "the sheet's tooltip control";
        s.clickButton(SheetButton::Cancel);
    });
    controller->runWizard();
    ScreenQuery::install(nullptr);
    // An empty rectangle would mean that the handler did not run or the window had no size.
    // Checking it first keeps the two comparisons below from reporting a misleading position.
    ASSERT_FALSE(placed.isEmpty());
    EXPECT_NEAR((placed.left + placed.right) / 2.0, 800.0, 1.0);
    EXPECT_NEAR((placed.top + placed.bottom) / 2.0, 500.0, 1.0);
}

// Cancel, Escape and the close box ask first: No keeps the page as it was,
// Yes throws the order away (its file deleted), on every page.
TEST_F(CheckoutPages, LeavingAnyPageAsksBeforeTheOrderIsThrownAway) {
    storeAddresses();
    storeCard();
    using Leave = std::function<void(Sheet&)>;
    // The three ways enter at different places: a button of the sheet, a key pressed in the
    // current page's dialog, and the close of the Qt widget itself. Each must arrive at the same
    // question and the same result.
    const std::pair<const char*, Leave> ways[] = {
        {"Cancel", [](Sheet& s) { s.clickButton(SheetButton::Cancel); }},
        {"Escape", [](Sheet& s) { s.pageDialog(s.currentPage())->pressKey(kVkEscape); }},
        {"the close box", [](Sheet& s) { s.window()->impl()->widget->close(); }},
    };
    for (const auto& [how, leave] : ways) {
        for (const char* type : {"UPLOAD", "EMAIL"}) {
            // The e-mail order has a single page and the upload order three, so each way of
            // leaving is tried on four pages, twelve runs in all.
            const int pages = std::string(type) == "EMAIL" ? 1 : 3;
            for (int pageIndex = 0; pageIndex < pages; ++pageIndex) {
                SCOPED_TRACE(std::string(how) + ", " + type + " page " + std::to_string(pageIndex));
                // Every run needs a fresh order and controller, since the Yes at its end deletes
                // the order file. The second argument pairs a product id with a quantity: product
                // 10 for the e-mail order and product 2 for the upload order, one of each.
                auto order = newOrder(type, {{type[0] == 'E' ? "10" : "2", "1"}});
                auto controller = controllerFor(*order);
                modals.onSheet([&](Sheet& s) {
                    for (int i = 0; i < pageIndex; ++i) s.clickButton(SheetButton::Next);
                    // Next moves on only if the page before is complete, so the stored addresses
                    // and card are what make the later pages reachable. The last box is printed
                    // because it names the field that held the sheet back.
                    ASSERT_EQ(s.currentPage(), pageIndex) << lastBox();
                    const size_t before = boxes.boxes().size();
                    // The answer must be queued before leaving, because the question opens and is
                    // answered inside the call. The same way is then used a second time with Yes,
                    // which also shows that a No does not wear it out.
                    boxes.queueAnswer(kIdNo);
                    leave(s);
                    ASSERT_EQ(boxes.boxes().size(), before + 1);
                    const auto& question = boxes.boxes().back();
                    EXPECT_EQ(question.text, wizardString(CheckoutSheet::kDiscardQuestion));
                    EXPECT_EQ(question.caption, wizardString(1121));
                    // The low four bits of the flags hold the set of buttons. The mask drops the
                    // other bits, such as the default button, which is tested separately on the
                    // next line.
                    EXPECT_EQ(question.flags & 0xF, kMbYesNo);
                    EXPECT_NE(question.flags & kMbDefButton2, 0u) << "No is the default";
                    EXPECT_FALSE(s.isEnded());
                    EXPECT_EQ(s.currentPage(), pageIndex);
                    EXPECT_TRUE(orderFileExists());
                    boxes.queueAnswer(kIdYes);
                    leave(s);
                    EXPECT_TRUE(s.isEnded());
                });
                EXPECT_EQ(controller->runWizard(), 2);
                EXPECT_FALSE(orderFileExists());
            }
        }
    }
}

// ---- the keyboard and a screen reader

// Every page of both sheets walked with Tab alone, as a keyboard user does:
// each control a screen reader finds (the header's prices and help buttons
// too) has a name and is reached within one round; of a group of radio
// buttons Tab reaches one, the arrow keys the others. Space on the header's
// buttons does what their click does.
TEST_F(CheckoutPages, TabReachesEveryNamedControlOfEveryPage) {
    storeAddresses();
    storeCard();
    for (const char* type : {"UPLOAD", "EMAIL"}) {
        auto order = newOrder(type, {{type[0] == 'E' ? "10" : "2", "1"}});
        auto controller = controllerFor(*order);
        modals.onSheet([&](Sheet& s) {
            const int pages = std::string(type) == "EMAIL" ? 1 : 3;
            for (int pageIndex = 0; pageIndex < pages; ++pageIndex) {
                SCOPED_TRACE(std::string(type) + " page " + std::to_string(pageIndex));
                if (pageIndex > 0) s.clickButton(SheetButton::Next);
                ASSERT_EQ(s.currentPage(), pageIndex) << lastBox();
                QWidget* top = s.window()->impl()->widget;
                top->activateWindow();
                // QApplication::focusWidget() gives a widget only while its window is the active
                // one. The offscreen platform has no user to click the window, so it is activated
                // by hand and the pending events are run before the first stop is read.
                QApplication::setActiveWindow(top);
                QApplication::processEvents();
                // The controls as a screen reader lists them.
                std::vector<std::pair<QWidget*, std::string>> controls;
                test::walk(test::accessOf(s.window()), [&](QAccessibleInterface* n) {
                    const QAccessible::State st = n->state();
                    auto* w = qobject_cast<QWidget*>(n->object());
                    const bool control = n->role() == QAccessible::Button ||
                                         n->role() == QAccessible::CheckBox ||
                                         n->role() == QAccessible::RadioButton ||
                                         n->role() == QAccessible::ComboBox ||
                                         n->role() == QAccessible::EditableText;
                    // Disabled and hidden controls are left out because Tab rightly skips them.
                    // Without this filter the locked logon fields, for example, would count as not
                    // reached.
                    if (control && w && w->isVisible() && !st.disabled && !st.invisible)
                        controls.emplace_back(w, test::nameOf(n));
                    return false;
                });
                // A minimum count guards against an empty list, with which the loop over the
                // controls below would pass without checking anything.
                EXPECT_GT(controls.size(), 3u);
                // One round of Tab from the page's first stop.
                std::set<QWidget*> reached;
                QWidget* first = QApplication::focusWidget();
                ASSERT_NE(first, nullptr);
                // The round ends when the focus comes back to where it began. On the first pass
                // the current widget is that starting one, hence the test for i > 0. The limit of
                // 200 stops a walk that gets caught in a smaller circle and would not return to
                // the start.
                for (int i = 0; i < 200; ++i) {
                    QWidget* now = QApplication::focusWidget();
                    if (!now || (i > 0 && now == first)) break;
                    reached.insert(now);
                    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                    // sendEvent delivers the key at once, so the focus has already moved when the
                    // loop asks for it again.
                    QApplication::sendEvent(now, &tab);
                }
                // The focus may sit on a composite widget or on a proxy and not on the part a
                // screen reader lists, so the parents and their proxies count too. A widget
                // without a proxy gives null, which is harmless here: the walk above stops on null
                // and does not insert it.
                auto isReached = [&](QWidget* widget) {
                    for (QWidget* w = widget; w; w = w->parentWidget())
                        if (reached.count(w) > 0 || reached.count(w->focusProxy()) > 0) return true;
                    return false;
                };
                for (const auto& [widget, name] : controls) {
                    EXPECT_FALSE(name.empty()) << widget->metaObject()->className();
                    bool hit = isReached(widget);
                    // Tab stops at one button of a radio group only. Any enabled radio button with
                    // the same parent therefore counts for its neighbours; without this the
                    // unselected ones would be reported as unreachable.
                    if (qobject_cast<QRadioButton*>(widget))
                        for (QObject* o : widget->parent()->children())
                            if (auto* radio = qobject_cast<QRadioButton*>(o))
                                hit = hit || (radio->isEnabled() && reached.count(radio) > 0);
                    EXPECT_TRUE(hit) << "not reached with Tab: " << name;
                }
                PageHeader* header = sheet->page(pageIndex)->header();
                ASSERT_NE(header, nullptr);
                // The header's buttons are checked by name as well, so the test still fails if
                // they drop out of the accessibility tree and are missing from the list above.
                for (ImageButton* b : {header->pricesButton(), header->helpButton()})
                    EXPECT_TRUE(isReached(b->getWindow()->impl()->widget)) << b->getId();
            }
            // Space on the focused header buttons: the price information and the help.
            PageHeader* header = sheet->page(s.currentPage())->header();
            int pricesShown = 0;
            modals.onDialog([&](Dialog& d) {
                pricesShown += d.number() == WizardPriceDialog::kDialogId;
                // The price dialog is modal, so the Space key sent below returns only after the
                // dialog has been closed. The handler must end it each time.
                d.clickControl(Dialog::kCancel);
            });
            // There is one help viewer for the whole program, and an earlier test may have left it
            // open. Hiding it first means that a visible window afterwards can only come from the
            // Space key.
            HelpViewer::instance().window()->show(false);
            for (ImageButton* b : {header->pricesButton(), header->helpButton()}) {
                QWidget* w = b->getWindow()->impl()->widget;
                w->setFocus(Qt::TabFocusReason);
                QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
                QApplication::sendEvent(w, &space);
            }
            // The loop presses Space on both buttons, yet the dialog may open once only. A count
            // of 2 would mean that the help button opens the prices too.
            EXPECT_EQ(pricesShown, 1);
            EXPECT_TRUE(HelpViewer::instance().window()->isVisible());
            HelpViewer::instance().window()->show(false);
            // Escape there still asks before the order is thrown away.
            const size_t before = boxes.boxes().size();
            // No is queued so that Escape leaves the sheet open. The Cancel that follows needs its
            // own question and its own Yes to end it.
            boxes.queueAnswer(kIdNo);
            QWidget* prices = header->pricesButton()->getWindow()->impl()->widget;
            prices->setFocus(Qt::TabFocusReason);
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(prices, &escape);
            ASSERT_EQ(boxes.boxes().size(), before + 1);
            EXPECT_EQ(lastBox(), wizardString(CheckoutSheet::kDiscardQuestion));
            boxes.queueAnswer(kIdYes);
            s.clickButton(SheetButton::Cancel);
        });
        controller->runWizard();
    }
}

// ---- the sender page

class SenderPage : public CheckoutPages {
protected:
    // Fills the sender page with `values` and presses Finish; the send-now
    // question is answered with Cancel, which throws the order away.
    struct Result {
        std::vector<std::string> boxes;
        int32_t focus = 0;
        bool closed = false;
    };
    // Each call builds its own order and sheet, lets `values` fill the page, presses Finish and
    // reports the boxes, the focus and whether the sheet closed. Settings are shared between
    // calls, so what an accepted call stored can already be in the fields of the next one, and
    // `values` must type everything its case depends on.
    Result finish(const std::function<void(Dialog&)>& values) {
        Result result;
        auto order = newOrder("EMAIL", {{"10", "1"}});
        auto controller = controllerFor(*order);
        // This handler is reached only when Finish has passed the checks. A refused Finish opens
        // no send-now question, and the handler then goes unused.
        modals.onDialog([](Dialog& d) {
            EXPECT_EQ(d.number(), UploadTimingDialog::kDialogId);
            d.clickControl(Dialog::kCancel);
        });
        modals.onSheet([&](Sheet& s) {
            Dialog& d = page(s);
            EXPECT_EQ(d.number(), CustomerInfoPage::kDialogId);
            values(d);
            const size_t before = boxes.boxes().size();
            s.clickButton(SheetButton::Finish);
            // Only boxes raised by Finish itself are copied. The results must be gathered before
            // the Cancel below, because on a refused page that Cancel asks the discard question,
            // which would otherwise be taken for a message of the checks.
            for (size_t i = before; i < boxes.boxes().size(); ++i)
                result.boxes.push_back(boxes.boxes()[i].text);
            result.focus = d.focusedControl();
            result.closed = s.isEnded();
            if (!s.isEnded()) s.clickButton(SheetButton::Cancel);
        });
        controller->runWizard();
        return result;
    }
};

TEST_F(SenderPage, OnlyTheEmailAddressIsNeeded) {
    struct Case {
        const char* what;
        std::function<void(Dialog&)> values;
        std::vector<std::string> boxes;
        int32_t focus;  // 0: not checked
    };
    // Controls 951 and 954 are the address and its confirmation. Both are typed in every case,
    // since a stored address would otherwise fill them and hide what an empty or wrong one does.
    auto email = [](Dialog& d, const std::string& a, const std::string& b) {
        retype(d, 951, a);
        retype(d, 954, b);
    };
    const std::vector<std::string> none;
    // An empty list of boxes means that Finish is accepted. The pairs of cases mark the borders:
    // an empty postal code passes but ABC does not, and a confirmation may differ in case but not
    // in its letters.
    const Case cases[] = {
        {"all optional fields empty",
         [&](Dialog& d) { email(d, "ann@example.com", "ann@example.com"); }, none, 0},
        {"an empty postal code",
         [&](Dialog& d) {
             retype(d, 917, "Ann");
             d.setControlText(926, "");
             email(d, "ann@example.com", "ann@example.com");
         },
         none, 0},
        {"a postal code ABC",
         [&](Dialog& d) {
             retype(d, 926, "ABC");
             email(d, "ann@example.com", "ann@example.com");
         },
         {wizardString(926)},
         926},
        {"no e-mail address", [&](Dialog& d) { email(d, "", ""); }, {wizardString(951)}, 951},
        {"a wrong form",
         [&](Dialog& d) { email(d, "ann.example.com", "ann.example.com"); },
         {wizardString(951)},
         951},
        {"a different confirmation",
         [&](Dialog& d) { email(d, "ann@example.com", "bo@example.com"); },
         {wizardString(842)},
         0},
        {"a confirmation differing in case",
         [&](Dialog& d) { email(d, "ann@example.com", "ANN@Example.COM"); }, none, 0},
        {"an account without a name",
         [&](Dialog& d) {
             email(d, "ann@example.com", "ann@example.com");
             // The account option has to be chosen before the logon fields are filled, because
             // name field 958 is disabled while option 949 is selected.
             d.clickControl(961);
             d.setControlText(958, "");
             retype(d, 963, "pw");
         },
         {wizardString(958)},
         958},
        {"an account without a password",
         [&](Dialog& d) {
             email(d, "ann@example.com", "ann@example.com");
             d.clickControl(961);
             retype(d, 958, "ann");
             d.setControlText(963, "");
         },
         {wizardString(963)},
         963},
        {"an account without either",
         [&](Dialog& d) {
             // With both values missing the message is the one for the password, 963, while a
             // missing name alone gives 958. This fixes the order of the two checks: password
             // first, then name.
             email(d, "ann@example.com", "ann@example.com");
             d.clickControl(961);
             d.setControlText(958, "");
             d.setControlText(963, "");
         },
         {wizardString(963)},
         963},
    };
    for (const Case& c : cases) {
        const Result r = finish(c.values);
        EXPECT_EQ(r.boxes, c.boxes) << c.what;
        if (c.focus) {
            EXPECT_EQ(r.focus, c.focus) << c.what;
        }
        // Passing every check goes on to the send-now question, whose Cancel
        // throws the order away and closes the sheet.
        EXPECT_EQ(r.closed, c.boxes.empty()) << c.what;
    }
    // The settings are read after the last case, which was refused. They still hold the address
    // from the accepted ones, so a refused Finish has not overwritten it.
    EXPECT_EQ(settings.readString("CustEmail"), "ann@example.com");
}

TEST_F(SenderPage, StoredAccountFillsTheLogonAndFinishKeepsTheChoice) {
    storeAddresses("sam@example.com");
    storeLogon("sam", "secret");
    // This setting stands for the ticked box 1033. The test clears the box before Finish and
    // expects the setting to follow.
    settings.writeBool("StoreUserInfo", true);
    auto order = newOrder("ALBUM", {{"9", "1"}});
    auto controller = controllerFor(*order);
    modals.onDialog([](Dialog& d) { d.clickControl(Dialog::kCancel); });
    modals.onSheet([&](Sheet& s) {
        Dialog& d = page(s);
        EXPECT_EQ(d.controlText(951), "sam@example.com");
        EXPECT_EQ(d.controlText(954), "sam@example.com");
        EXPECT_TRUE(d.isChecked(961));
        EXPECT_EQ(d.controlText(958), "sam");
        EXPECT_EQ(d.controlText(963), "secret");
        EXPECT_EQ(comboCurrent(d, 946), "United States");
        EXPECT_EQ(comboCurrent(d, 924), "WA");
        // Options 949 and 961 exclude each other, and the name field follows them. Going to 949
        // and back also checks that the stored name survives being disabled, since the logon must
        // still hold sam after Finish.
        d.clickControl(949);
        EXPECT_FALSE(d.isControlEnabled(958));
        d.clickControl(961);
        EXPECT_TRUE(d.isControlEnabled(958));
        d.setChecked(1033, false);
        s.clickButton(SheetButton::Finish);
    });
    controller->runWizard();
    EXPECT_EQ(controller->logon().logonName, "sam");
    EXPECT_TRUE(controller->logon().useAccount);
    EXPECT_FALSE(settings.readBool("StoreUserInfo"));
    EXPECT_FALSE(controller->storeUserInfo());
    EXPECT_TRUE(controller->recipientSameAsCustomer());
}

// ---- the review page

class ReviewPage : public CheckoutPages {
protected:
    // SetUp fills the price data but does not put it into use. Each test changes `pricing` as it
    // needs and then calls usePricing; changes made after that call are not what these tests rely
    // on.
    void SetUp() override {
        CheckoutPages::SetUp();
        // Washington taxes 10 %, Oregon nothing (its note replaces the amount).
        pricing.setTaxes(
            "SHIPTO", PricingConfig::taxCountry(
                          "US", 0.0, "Sales tax",
                          PricingConfig::taxSubdivision("WA", 0.10, "WA tax") +
                              PricingConfig::taxSubdivision("OR", 0.0, "No sales tax in Oregon")));
    }
    PricingConfig pricing;
};

TEST_F(ReviewPage, ShowsTheHandCheckedPricesOfTheOrder) {
    pricing.products.erase(pricing.products.begin() + 2);  // no 8x10 prints in this catalogue
    usePricing(pricing);
    storeAddresses();
    // Ten 4x6 prints at 0.29 and one 5x7 at 0.99: 3.89; First-Class Mail 1.99;
    // Washington's 10 % of 5.88 is 0.588.
    auto order = newOrder("UPLOAD", {{"2", "10"}, {"3", "1"}});
    auto controller = controllerFor(*order);
    modals.onSheet([&](Sheet& s) {
        s.clickButton(SheetButton::Next);
        Dialog& d = page(s);
        ASSERT_EQ(d.number(), OrderReviewPage::kDialogId) << lastBox();
        // Sample amounts by hand: 10 x 0.29 = 2.90 for the first product, and 2.90 + 0.99 = 3.89
        // for both. With 1.99 for shipping this gives the 5.88 of control 987.
        EXPECT_EQ(d.controlText(973), "P46");
        EXPECT_EQ(d.controlText(980), "$0.29");
        EXPECT_EQ(d.controlText(976), "10");
        EXPECT_EQ(d.controlText(983), "$2.90");
        EXPECT_EQ(d.controlText(985), "$0.99");
        for (int32_t control : {975, 982, 979, 986})
            EXPECT_FALSE(d.isControlShown(control)) << "no 8x10 product: " << control;
        EXPECT_TRUE(d.isControlShown(1004));
        EXPECT_EQ(d.controlText(998), "0") << "no photo CD ordered";
        EXPECT_EQ(comboItems(d, 1035), std::vector<std::string>{"First-Class Mail"});
        EXPECT_EQ(d.controlText(988), "$1.99");
        EXPECT_EQ(d.controlText(987), "$5.88");
        EXPECT_EQ(d.controlText(991), "$0.00");
        EXPECT_TRUE(d.isControlShown(989));
        // The tax of 0.588 is rounded for display only. The total is 5.88 + 0.588 = 6.468, shown
        // as $6.47.
        EXPECT_EQ(d.controlText(989), "$0.59");
        EXPECT_EQ(d.controlText(990), "$6.47");
        EXPECT_EQ(d.controlText(1000), fillText(wizardString(1098), {"No", "No"}));
        // An empty second address line leaves no empty line, and no part a double blank.
        EXPECT_EQ(d.controlText(955),
                  "Ann Lee\n1 Main St\nOlympia, WA 98501\n360-555-0101\nUnited States");
        EXPECT_EQ(d.controlText(960), "Bo Lee\n1 Main St\nOlympia, WA 98501\nUnited States");
        s.clickButton(SheetButton::Cancel);
    });
    controller->runWizard();
}

TEST_F(ReviewPage, RecomputesOnAStateChangeButNotOnAStreetChange) {
    usePricing(pricing);
    storeAddresses();
    auto order = newOrder("UPLOAD", {{"2", "10"}});
    auto controller = controllerFor(*order);
    modals.onSheet([&](Sheet& s) {
        s.clickButton(SheetButton::Next);
        // The page object and its dialog stay alive while the sheet is open, even when another
        // page is showing. The test depends on this: `review` and `d` are used again after Back
        // and Next, and the pricing count runs on over the visits.
        auto* review = dynamic_cast<OrderReviewPage*>(sheet->page(1));
        ASSERT_NE(review, nullptr);
        EXPECT_EQ(review->pricingCount(), 1);
        Dialog& d = page(s);
        EXPECT_TRUE(d.isControlShown(989));
        // The text is copied here, because it serves as the yardstick for two later visits:
        // unchanged after the street, different after the state.
        const std::string total = d.controlText(990);

        // A new street: only the summaries change.
        s.clickButton(SheetButton::Back);
        Dialog& first = page(s);
        retype(first, 936, "9 Elm St");
        retype(first, 938, "Apt 4");
        s.clickButton(SheetButton::Next);
        // The new street must still reach the summary in control 960 although nothing is priced
        // again. Skipping the whole refresh of the page would pass this line and fail the summary
        // check below.
        EXPECT_EQ(review->pricingCount(), 1) << "a street change computes nothing";
        EXPECT_EQ(d.controlText(990), total);
        EXPECT_NE(d.controlText(960).find("9 Elm St\nApt 4\nOlympia, WA"), std::string::npos)
            << d.controlText(960);

        // A new state: Oregon's note hides the tax amount and the total drops.
        s.clickButton(SheetButton::Back);
        first.chooseComboItem(941, comboIndex(first, 941, "OR"));
        s.clickButton(SheetButton::Next);
        EXPECT_EQ(review->pricingCount(), 2) << "a state change prices again";
        EXPECT_FALSE(d.isControlShown(989)) << "the tax note hides the amount";
        EXPECT_TRUE(d.isControlShown(1050));
        EXPECT_NE(d.controlText(990), total);
        // Two things are compared here: the total has changed, and the page shows the figure the
        // controller holds now, formatted by the same money function. A page that priced again but
        // did not refresh would fail.
        EXPECT_EQ(d.controlText(990), wizardMoneyText(controller->pricing().grandTotal()));
        s.clickButton(SheetButton::Cancel);
    });
    controller->runWizard();
    EXPECT_NEAR(controller->pricing().tax(), 0.0, 1e-9);
}

TEST_F(ReviewPage, TheConnectionReportReachesThePageUntilTheSheetCloses) {
    usePricing(pricing);
    storeAddresses();
    auto order = newOrder("UPLOAD");
    auto controller = controllerFor(*order);
    modals.onSheet([&](Sheet& s) {
        s.clickButton(SheetButton::Next);
        ASSERT_NE(ui.receiver, nullptr) << "the review page receives the reports";
        // The return value 1 says that the page took the report. A flag of 1 must give text 1124
        // under caption 1120, and a flag of 0 text 1125 under caption 1121, as checked after the
        // run.
        EXPECT_EQ(ui.receiver->onProgress(OrderReviewPage::kMsgProgressFlag, 1, nullptr), 1u);
        EXPECT_EQ(ui.receiver->onProgress(OrderReviewPage::kMsgProgressFlag, 0, nullptr), 1u);
    });
    controller->runWizard();
    // The handler presses no button at all, and the sheet still closes when it returns. Exactly
    // two boxes show that this way of closing asks no discard question.
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text, wizardString(1124));
    EXPECT_EQ(boxes.boxes()[0].caption, wizardString(1120));
    EXPECT_EQ(boxes.boxes()[1].text, wizardString(1125));
    EXPECT_EQ(boxes.boxes()[1].caption, wizardString(1121));
    // The page must take itself out as receiver when it goes. If it did not, the next connection
    // report would call an object that no longer exists.
    EXPECT_EQ(ui.receiver, nullptr) << "let go when the page went";
}

TEST_F(ReviewPage, NoShipOptionForTheAddressRefusesNext) {
    pricing.domesticOptions = "";
    usePricing(pricing);
    storeAddresses();
    auto order = newOrder("UPLOAD");
    auto controller = controllerFor(*order);
    modals.onSheet([&](Sheet& s) {
        s.clickButton(SheetButton::Next);
        Dialog& d = page(s);
        // The review page still opens when no shipping method fits the address. The refusal comes
        // only on leaving it, so the user can see the empty list and go back to change the
        // address.
        EXPECT_EQ(d.comboCount(1035), 0) << "the empty method list";
        s.clickButton(SheetButton::Next);
        EXPECT_EQ(s.currentPage(), 1);
        EXPECT_EQ(lastBox(), wizardString(1160));
        s.clickButton(SheetButton::Cancel);
    });
    controller->runWizard();
}

// ---- the payment page

class PaymentPageTest : public CheckoutPages {
protected:
    // Runs the sheet to the payment page and hands it to `act`.
    void onPaymentPage(QueuedOrder& order,
                       const std::function<void(Sheet&, Dialog&, PaymentPage&)>& act) {
        // The controller is kept in a member so that `act` can reach its card while the sheet is
        // open.
        controller = controllerFor(order);
        modals.onSheet([&](Sheet& s) {
            // The two presses pass the address page and the review page, so the test calling this
            // must have stored complete addresses first. Otherwise the sheet stays on an earlier
            // page and the ASSERT prints the message that stopped it.
            s.clickButton(SheetButton::Next);
            s.clickButton(SheetButton::Next);
            ASSERT_EQ(page(s).number(), PaymentPage::kDialogId) << lastBox();
            auto* payment = dynamic_cast<PaymentPage*>(sheet->page(2));
            ASSERT_NE(payment, nullptr);
            act(s, page(s), *payment);
            if (!s.isEnded()) s.clickButton(SheetButton::Cancel);
        });
        controller->runWizard();
        // The controller works on an order that belongs to the calling test. As a member of the
        // fixture it would outlive that order if it were not released here.
        controller.reset();  // before the order goes
    }
    std::unique_ptr<OrderCompletionController> controller;
};

TEST_F(PaymentPageTest, FillsFromTheRecordsAndTheConfiguration) {
    storeAddresses();
    CustomerInfo billing = address("WA", "United States");
    billing.setFirstName(std::string(40, 'f'));
    billing.setLastName(std::string(40, 'l'));
    billing.setEmail("ann@example.com");
    billing.saveBilling();
    storeCard("MAST", "5555555555554444", "03", "2027");
    auto order = newOrder("UPLOAD");
    onPaymentPage(*order, [&](Sheet&, Dialog& d, PaymentPage&) {
        EXPECT_EQ(d.controlText(1039), maskCardNumber("5555555555554444"));
        EXPECT_NE(d.controlText(1039).find('*'), std::string::npos);
        // Each of the two names is 40 characters long and is cut on its own, the first to 31 and
        // the last to 32. With the blank between them this makes 31 + 1 + 32 = 64 characters.
        EXPECT_EQ(d.controlText(1046), std::string(31, 'f') + " " + std::string(32, 'l'));
        EXPECT_EQ(comboCurrent(d, 1038), "MasterCard");
        // The list shows names while the record holds short codes: the stored MAST must select
        // MasterCard. The order of the entries is part of the check.
        EXPECT_EQ(comboItems(d, 1038),
                  (std::vector<std::string>{"Visa", "MasterCard", "American Express", "Discover"}));
        EXPECT_EQ(comboCurrent(d, 1048), "03");
        EXPECT_EQ(comboCurrent(d, 947), "2027");
        EXPECT_EQ(d.comboCount(1048), 12);
        EXPECT_EQ(d.comboText(1048, 0), "01");
        const std::vector<std::string> years = comboItems(d, 947);
        // The ten years start with the year of the clock: 2025 + 9 = 2034. With the system clock
        // in place of the injected one, this test would start failing when the year changes.
        ASSERT_EQ(years.size(), 10u);
        EXPECT_EQ(years.front(), "2025") << "the injected clock's year";
        EXPECT_EQ(years.back(), "2034");
        EXPECT_EQ(d.controlText(951), "ann@example.com");
        EXPECT_TRUE(d.isChecked(949));
        EXPECT_FALSE(d.isControlEnabled(958));
    });
}

TEST_F(PaymentPageTest, PreselectsTheLastCardTypeWithoutAStoredCard) {
    storeAddresses();
    // This setting holds the name shown in the list, not the short code kept with a stored card,
    // so it can be looked up in the list directly.
    settings.writeString("LastCreditCardType", "Discover");
    auto order = newOrder("UPLOAD");
    onPaymentPage(*order, [&](Sheet&, Dialog& d, PaymentPage& payment) {
        EXPECT_EQ(comboCurrent(d, 1038), "Discover");
        EXPECT_EQ(d.controlText(1039), "");
        EXPECT_EQ(d.controlText(1046), "Ann Lee");
        // No stored expiry: the injected clock's month, December 2025, which
        // a card typed in without touching the lists passes with.
        EXPECT_EQ(comboCurrent(d, 1048), "12");
        EXPECT_EQ(comboCurrent(d, 947), "2025");
        retype(d, 1039, withCheckDigit("601100000000000"));
        EXPECT_TRUE(payment.checkCard(d)) << lastBox();
    });
}

TEST_F(PaymentPageTest, TheCardCheckTable) {
    storeAddresses();
    storeCard();
    struct Case {
        const char* what;
        std::string type, number, name, month, year;
        uint32_t message;  // 0: accepted
        int32_t focus;
        std::string stored;  // the number the card holds afterwards
    };
    const std::string visa16 = "4111111111111111";
    // The helper adds one digit to what it is given, so these strings are one digit shorter than
    // the numbers they stand for: 12 digits become 13 here, and 18 become 19 on the next line.
    const std::string visa13 = withCheckDigit("422222222222");
    const std::string disc19 = withCheckDigit("601100000000000000");
    // The clock stands at December 2025, so 11/2025 is expired while 12/2025 still passes: a card
    // is good through its month. An empty `stored` means that the held number is not compared. The
    // masked number must leave the real one in place, and blanks and dashes must be gone from the
    // number that is kept.
    const Case cases[] = {
        {"the masked stored number", "Visa", maskCardNumber(visa16), "Ann Lee", "07", "2031", 0, 0,
         visa16},
        {"a new number under 10 characters", "Visa", "411111111", "Ann Lee", "07", "2031", 1273,
         1039, visa16},
        {"no name on the card", "Visa", visa16, "", "07", "2031", 1274, 1046, visa16},
        {"an expired card", "Visa", visa16, "Ann Lee", "11", "2025", 1095, 1048, visa16},
        {"no month", "Visa", visa16, "Ann Lee", "", "2031", 1095, 1048, visa16},
        {"16 digits beginning with 4", "Visa", visa16, "Ann Lee", "12", "2025", 0, 0, visa16},
        {"13 digits beginning with 4", "Visa", visa13, "Ann Lee", "07", "2031", 0, 0, visa13},
        {"the last digit changed", "Visa", "4111111111111112", "Ann Lee", "07", "2031", 11530, 0,
         ""},
        {"15 digits", "Visa", withCheckDigit("41111111111111"), "Ann Lee", "07", "2031", 11530, 0,
         ""},
        {"beginning with 5", "Visa", "5555555555554444", "Ann Lee", "07", "2031", 11530, 0, ""},
        {"19 digits of a type allowing 19", "Discover", disc19, "Ann Lee", "07", "2031", 0, 0,
         disc19},
        {"groups of digits", "Visa", "4111 1111-1111 1111", "Ann Lee", "07", "2031", 0, 0, visa16},
        {"a MasterCard", "MasterCard", "5555555555554444", "Ann Lee", "07", "2031", 0, 0,
         "5555555555554444"},
        {"an American Express card", "American Express", "378282246310005", "Ann Lee", "07", "2031",
         0, 0, "378282246310005"},
    };
    auto order = newOrder("UPLOAD");
    onPaymentPage(*order, [&](Sheet&, Dialog& d, PaymentPage& payment) {
        for (const Case& c : cases) {
            PaymentCard& card = controller->paymentCard();
            // An accepted row replaces the number in the card, so number and type are put back
            // before each row. Otherwise the masked number and the refused rows would be compared
            // with what an earlier row left.
            card.setNumber(visa16);
            card.setTypeCode("VISA");
            d.chooseComboItem(1038, comboIndex(d, 1038, c.type));
            retype(d, 1039, c.number);
            d.setControlText(1046, c.name);
            // The row without a month looks up an empty text, which is no entry of the list, so
            // nothing is selected. The other rows select the entry they name.
            d.comboSelect(1048, comboIndex(d, 1048, c.month));
            d.chooseComboItem(947, comboIndex(d, 947, c.year));
            // The focus is parked on a field that the card check does not deal with. For rows with
            // focus 0 it must still be there afterwards, which proves that the message moved
            // nothing.
            d.focusControl(951);
            const size_t before = boxes.boxes().size();
            const bool passed = payment.checkCard(d);
            EXPECT_EQ(passed, c.message == 0) << c.what;
            if (c.message) {
                ASSERT_EQ(boxes.boxes().size(), before + 1) << c.what;
                EXPECT_EQ(lastBox(), wizardString(c.message)) << c.what;
                EXPECT_EQ(d.focusedControl(), c.focus ? c.focus : 951) << c.what;
            } else {
                EXPECT_EQ(boxes.boxes().size(), before) << c.what << ": " << lastBox();
                // An accepted card leaves its type behind as the choice for next time, under the
                // name shown in the list. The check itself does this, as no Finish is pressed in
                // this test.
                EXPECT_EQ(settings.readString("LastCreditCardType"), c.type) << c.what;
            }
            if (!c.stored.empty()) {
                EXPECT_EQ(card.number(), c.stored) << c.what;
            }
        }
    });
}

TEST_F(PaymentPageTest, TheFinishOrderStoresOnlyWhatTheUserAllows) {
    storeAddresses();
    storeCard();
    storeLogon("ann", "pw", "K-ann");
    auto order = newOrder("UPLOAD");
    Stored during;
    modals.onDialog([&](Dialog& d) {
        EXPECT_EQ(d.number(), UploadTimingDialog::kDialogId);
        // The credential file is read while the send-now question is open, which is after Finish
        // has stored its values and before Cancel throws the order away.
        during = storedRecord();
        d.clickControl(Dialog::kCancel);
    });
    onPaymentPage(*order, [&](Sheet& s, Dialog& d, PaymentPage&) {
        EXPECT_TRUE(d.isChecked(961)) << "a stored logon name";
        // Errors come in the checks' fixed order, and no focus moves.
        retype(d, 954, "other@example.com");
        s.clickButton(SheetButton::Finish);
        EXPECT_EQ(lastBox(), wizardString(842));
        // The confirmation differs from the address in case only, which the check must accept here
        // just as on the sender page.
        retype(d, 954, "ANN@example.com");
        d.setChecked(952, false);
        s.clickButton(SheetButton::Finish);
        EXPECT_TRUE(s.isEnded()) << lastBox();
    });
    // storeCard had put a card into the file before the sheet opened. Clearing box 952 must
    // therefore remove an existing card and not merely skip writing a new one, while the logon in
    // the same record stays.
    EXPECT_EQ(during.cardNumber, "") << "the card left the credential file";
    EXPECT_EQ(during.cardType, "");
    EXPECT_EQ(during.logonName, "ann") << "the logon values stay";
    EXPECT_EQ(during.authenticationKey, "K-ann");
    EXPECT_FALSE(settings.readBool("StoreCCInfo"));
    EXPECT_FALSE(settings.readBool("ShowLogin"));
    // Throwing the order away does not undo what Finish stored: the addresses and the e-mail
    // address remain in the settings.
    EXPECT_EQ(settings.readString("CustEmail"), "ann@example.com");
    EXPECT_EQ(settings.readString("ShipFName"), "Bo");
    EXPECT_FALSE(orderFileExists()) << "Cancel of the send-now question";
}

TEST_F(PaymentPageTest, KeepingTheCardWritesItIntoTheCredentialFile) {
    storeAddresses();
    auto order = newOrder("UPLOAD");
    Stored during;
    modals.onDialog([&](Dialog& d) {
        during = storedRecord();
        d.clickControl(Dialog::kCancel);
    });
    onPaymentPage(*order, [&](Sheet& s, Dialog& d, PaymentPage&) {
        d.chooseComboItem(1038, comboIndex(d, 1038, "Visa"));
        retype(d, 1039, "4111-1111-1111-1111");
        d.chooseComboItem(1048, comboIndex(d, 1048, "09"));
        d.chooseComboItem(947, comboIndex(d, 947, "2028"));
        d.setChecked(952, true);
        s.clickButton(SheetButton::Finish);
        EXPECT_TRUE(s.isEnded()) << lastBox();
    });
    // The number is stored without its dashes, and the expiry is put together from the two lists
    // as month, slash and year. The file takes the code VISA, while the setting below takes the
    // name Visa.
    EXPECT_EQ(during.cardNumber, "4111111111111111");
    EXPECT_EQ(during.cardExpiry, "09/2028");
    EXPECT_EQ(during.cardType, "VISA");
    EXPECT_TRUE(settings.readBool("StoreCCInfo"));
    EXPECT_EQ(settings.readString("LastCreditCardType"), "Visa");
}

TEST_F(PaymentPageTest, BackTrimsTheFieldsAndStoresNothing) {
    storeAddresses();
    auto order = newOrder("UPLOAD");
    onPaymentPage(*order, [&](Sheet& s, Dialog& d, PaymentPage&) {
        retype(d, 951, "  new@example.com ");
        retype(d, 1046, " Ann Lee  ");
        s.clickButton(SheetButton::Back);
        EXPECT_EQ(s.currentPage(), 1);
        // The dialog of the payment page can still be read while the review page is showing, so
        // the trimmed texts are visible without going forward again.
        EXPECT_EQ(d.controlText(951), "new@example.com");
        EXPECT_EQ(d.controlText(1046), "Ann Lee");
        s.clickButton(SheetButton::Next);
        EXPECT_EQ(d.controlText(951), "new@example.com") << "the page keeps what was typed";
    });
    EXPECT_EQ(settings.readString("CustEmail"), "ann@example.com") << "nothing stored";
}

TEST_F(PaymentPageTest, ThePasswordBoxesNeverShowTheirText) {
    storeAddresses();
    storeLogon("ann", "hunter2");
    settings.writeBool("StoreUserInfo", true);
    auto order = newOrder("UPLOAD");
    onPaymentPage(*order, [&](Sheet&, Dialog& d, PaymentPage&) {
        EXPECT_EQ(d.controlText(963), "hunter2");
        // The Qt widget of a control carries the control's number as its object name, which is how
        // the edit is found. The Qt widget is needed because controlText gives the plain password;
        // what the user sees is in displayText.
        auto* edit = d.window()->impl()->widget->findChild<QLineEdit*>("963");
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(edit->displayText().toStdString().find("hunter2"), std::string::npos);
    });
    // The sender page's box too.
    auto mail = newOrder("EMAIL", {{"10", "1"}});
    auto sender = controllerFor(*mail);
    modals.onSheet([&](Sheet& s) {
        auto* edit = page(s).window()->impl()->widget->findChild<QLineEdit*>("963");
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        s.clickButton(SheetButton::Cancel);
    });
    sender->runWizard();
}

TEST_F(PaymentPageTest, HelpOpensThePageTopicOrSaysTheFileIsMissing) {
    storeAddresses();
    auto order = newOrder("UPLOAD");
    onPaymentPage(*order, [&](Sheet&, Dialog&, PaymentPage& payment) {
        payment.header()->helpButton()->fireCommand();
        HtmlView& view = HelpViewer::instance().view();
        EXPECT_EQ(view.file(), wizardHelpFile());
        EXPECT_GT(view.anchorTop("topic-1102"), 0);
        // A topic close to the end cannot be scrolled to the top of the view, so the expected
        // position is the smaller of the anchor and the furthest possible scroll.
        EXPECT_EQ(view.scrollTop(), std::min(view.anchorTop("topic-1102"), view.maxScrollTop()));
        EXPECT_TRUE(boxes.boxes().empty());

        TempDir empty;
        // From here on the help is looked for in an empty folder, so the file cannot be found. The
        // check that no box appeared had to come before this, since the missing file is reported
        // with one.
        setWizardHelpFolder(empty.path());
        payment.header()->helpButton()->fireCommand();
        EXPECT_EQ(lastBox(), wizardString(1110));
    });
    HelpViewer::instance().window()->show(false);
}

// F1 on each page opens the help at that page's topic, as the header's help
// button does; the e-mail order's single page too.
TEST_F(PaymentPageTest, F1OpensTheHelpAtEachPagesTopic) {
    storeAddresses();
    HtmlView& view = HelpViewer::instance().view();
    // The viewer is hidden before each key, because it is shared and stays open. Without this, F1
    // on the second page would seem to work even if it did nothing. The anchor must be above 0 so
    // that a topic that was not found is not taken for the top of the text.
    const auto pressF1At = [&](Sheet& s, int32_t topic) {
        SCOPED_TRACE(topic);
        HelpViewer::instance().window()->show(false);
        KeyHook::press(page(s).window(), kVkF1);
        ASSERT_TRUE(HelpViewer::instance().window()->isVisible());
        EXPECT_EQ(view.file(), wizardHelpFile());
        const int32_t anchor = view.anchorTop("topic-" + std::to_string(topic));
        EXPECT_GT(anchor, 0);
        EXPECT_EQ(view.scrollTop(), std::min(anchor, view.maxScrollTop()));
    };
    auto order = newOrder("UPLOAD");
    // The pages are visited from last to first, as the helper hands over the sheet on the payment
    // page. F1 must therefore follow the page after Back too, not just on the way forward.
    onPaymentPage(*order, [&](Sheet& s, Dialog&, PaymentPage&) {
        pressF1At(s, 1102);
        s.clickButton(SheetButton::Back);
        pressF1At(s, 1101);
        s.clickButton(SheetButton::Back);
        pressF1At(s, 1100);
    });
    auto mail = newOrder("EMAIL", {{"10", "1"}});
    auto sender = controllerFor(*mail);
    modals.onSheet([&](Sheet& s) {
        pressF1At(s, 1103);
        s.clickButton(SheetButton::Cancel);
    });
    sender->runWizard();
    // Only the question Cancel asks on leaving each of the two sheets: F1
    // shows no box.
    EXPECT_EQ(boxes.boxes().size(), 2u) << lastBox();
    for (const auto& box : boxes.boxes())
        EXPECT_EQ(box.text, wizardString(CheckoutSheet::kDiscardQuestion));
    HelpViewer::instance().window()->show(false);
}

// ---- the price information dialog

class PriceDialog : public CheckoutPages {
protected:
    // Opens dialog 841 from the first page's prices button and hands it to `look`.
    void open(const std::function<void(Dialog&)>& look) {
        auto order = newOrder("UPLOAD");
        auto controller = controllerFor(*order);
        // The test's usage in place of what the settings and the configuration gave.
        controller->discounts().entries() = discounts.entries();
        // The flag proves that the dialog came up. Without it a button that does nothing would
        // pass, as none of the checks in `look` would run.
        bool opened = false;
        modals.onDialog([&](Dialog& d) {
            opened = true;
            EXPECT_EQ(d.number(), WizardPriceDialog::kDialogId);
            look(d);
        });
        modals.onSheet([&](Sheet&) {
            auto* first = dynamic_cast<BillingShippingPage*>(sheet->page(0));
            ASSERT_NE(first, nullptr);
            first->header()->pricesButton()->fireCommand();
            EXPECT_TRUE(opened) << "the prices button opens dialog 841";
        });
        controller->runWizard();
    }
    DiscountUsageList discounts;
};

TEST_F(PriceDialog, ShowsTheCatalogueAndAtMostFourShipRows) {
    PricingConfig pricing;
    pricing.products.erase(pricing.products.begin() + 3);  // no photo CD
    pricing.domesticOptions = "";
    // Six options are offered but the dialog has four rows. The prices are 1.00 to 6.00 in order,
    // so rows 1010 to 1013 must show the first four, with $1.00 to $4.00 in 1014 to 1017.
    for (int i = 1; i <= 6; ++i)
        pricing.domesticOptions +=
            PricingConfig::shipOption("M" + std::to_string(i), 0, 100, {{0, 1.0 * i}});
    usePricing(pricing);
    CustomerInfo shipping = address("", "");  // no stored state: prices for "WA"
    shipping.saveShipping(nullptr, false);
    open([&](Dialog& d) {
        EXPECT_EQ(d.controlText(973), "P46");
        EXPECT_EQ(d.controlText(980), config.price4x6Text());
        EXPECT_FALSE(d.isControlShown(977));
        EXPECT_FALSE(d.isControlShown(984));
        for (int k = 0; k < 4; ++k) {
            EXPECT_TRUE(d.isControlShown(1010 + k)) << k;
            EXPECT_EQ(d.controlText(1014 + k), "$" + std::to_string(k + 1) + ".00") << k;
        }
        EXPECT_EQ(d.controlText(4010), wizardString(57667));
        d.end(Dialog::kOk);
    });
    EXPECT_EQ(CustomerInfo().state(), "");
    // The address is read again from the settings into a new object. The state WA serves the
    // display only, and storing it would give the customer an address they did not enter.
    CustomerInfo after;
    after.loadShipping(nullptr, false);
    EXPECT_EQ(after.state(), "") << "the display's state is not stored";
}

TEST_F(PriceDialog, TwoShipOptionsLeaveTheLastRowsHidden) {
    PricingConfig pricing;
    pricing.domesticOptions = PricingConfig::shipOption("FIRST", 0, 100, {{0, 1.99}}) +
                              PricingConfig::shipOption("PRIO", 0, 100, {{0, 4.50}});
    usePricing(pricing);
    storeAddresses();
    open([&](Dialog& d) {
        EXPECT_TRUE(d.isControlShown(977)) << "the photo CD is in this catalogue";
        EXPECT_EQ(d.controlText(1010), "First-Class Mail");
        EXPECT_EQ(d.controlText(1014), "$1.99");
        EXPECT_EQ(d.controlText(1015), "$4.50");
        // The last two rows are hidden in both columns, names 1012 and 1013 and prices 1016 and
        // 1017. Hiding only the names would leave stray prices on the page.
        for (int32_t control : {1012, 1013, 1016, 1017}) EXPECT_FALSE(d.isControlShown(control));
        d.end(Dialog::kOk);
    });
}

TEST_F(PriceDialog, AnOptionWithoutAWeightRangeShowsNoPrice) {
    PricingConfig pricing;
    pricing.domesticOptions = PricingConfig::shipOption("FIRST", 0, 100, {{0, 1.99}}) +
                              PricingConfig::shipOption("PRIO", 0, 100, {});
    // The second option has no price steps at all. It must keep its row with an empty price, so
    // that it neither shows a made-up amount nor vanishes from the list.
    usePricing(pricing);
    storeAddresses();
    open([&](Dialog& d) {
        EXPECT_EQ(d.controlText(1010), "First-Class Mail");
        EXPECT_EQ(d.controlText(1014), "$1.99");
        EXPECT_TRUE(d.isControlShown(1011)) << "the second option has its row";
        EXPECT_EQ(d.controlText(1015), "");
        d.end(Dialog::kOk);
    });
}

TEST_F(PriceDialog, ADiscountNoteAlreadyInTheTextIsNotRepeated) {
    storeAddresses();
    const std::string already = config.resourceText17();
    ASSERT_FALSE(already.empty());
    // One note the text holds already, one new, one not usable any more.
    auto entry = [](const std::string& code, const std::string& text, bool usable) {
        DiscountUsage usage;
        usage.code = code;
        usage.longText = text;
        usage.usable = usable;
        return usage;
    };
    // The first half of the existing text is used as the note, so it is certain to be contained in
    // it, whatever the configuration says. Of the three notes only NEW may be added, after an
    // empty line and with a star in front; USED is left out because it is no longer usable.
    discounts.addUnique(entry("OLD", already.substr(0, already.size() / 2), true));
    discounts.addUnique(entry("NEW", "Every tenth print free.", true));
    discounts.addUnique(entry("USED", "Free shipping once.", false));
    open([&](Dialog& d) {
        // The edit shows each CR LF pair of the note as one line break.
        EXPECT_EQ(d.controlText(932), already + "\n\n* Every tenth print free.");
        EXPECT_EQ(d.controlText(863), config.resourceText15());
        EXPECT_EQ(d.focusedControl(), 932);
        d.end(Dialog::kOk);
    });
}

TEST_F(PriceDialog, ItsButtonSitsCentredFiftyPixelsAboveTheBottom) {
    storeAddresses();
    auto order = newOrder("UPLOAD");
    OrderCompletionController controller(*order, properties, ui, services);
    // The dialog is built directly on a controller here, without a sheet around it, so that the
    // test can reach its button. The order and the controller are declared before it and so
    // outlive it.
    WizardPriceDialog prices(controller);
    modals.onDialog([&](Dialog& d) {
        ASSERT_NE(prices.okButton(), nullptr);
        const Rect client = d.window()->clientRect();
        const Rect strip = d.controlRect(WizardPriceDialog::kHost);
        const Rect button = prices.okButton()->getRect();
        // The button's rectangle is relative to the strip that hosts it, so the strip's offset is
        // added before comparing with the client area. The same holds for the horizontal middle,
        // where a difference of 1 is allowed for odd widths.
        EXPECT_EQ(strip.top + button.top, client.height() - 50);
        EXPECT_NEAR(strip.left + (button.left + button.right) / 2.0, client.width() / 2.0, 1.0);
        // Pressing the button must end the dialog with the OK result, which run then returns
        // below.
        prices.okButton()->fireCommand();
        EXPECT_TRUE(d.isEnded());
    });
    EXPECT_EQ(prices.run(nullptr), Dialog::kOk);
}

}  // namespace
}  // namespace lh
