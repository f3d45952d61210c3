// The progress dialog of an order run on its own: what each progress message
// shows, the time estimate, the connection report and the hand-over of posts
// at the end of a run.
#include "wizard/program/TransactionProgressDialog.h"

#include <gtest/gtest.h>

#include <thread>

#include "../OrderFileKit.h"
#include "WizardProgramKit.h"
#include "wizard/OrderTransaction.h"
#include "wizard/program/WizardText.h"
#include "wizard/program/WizardTransactionHost.h"

namespace lh {
namespace {

using namespace test;

// Packs a message parameter the way the run does. In these tests the low half carries a position
// or a range, the high half the kind of step: 1 for a plain step, 3 for a file step.
constexpr uint32_t makeLong(uint32_t low, uint32_t high) {
    return OrderTransaction::makeLong(low, high);
}

// Records the messages the dialog has handled, as opposed to those merely posted. It registers
// itself for its own lifetime. The destructor sets null and does not bring back an earlier
// observer, so two of these must not overlap.
class Counting : public TransactionProgressDialog::Observer {
public:
    Counting() { TransactionProgressDialog::setObserver(this); }
    ~Counting() override { TransactionProgressDialog::setObserver(nullptr); }
    void progressHandled(TransactionProgressDialog&, uint32_t message, uint32_t) override {
        handled.push_back(message);
    }
    std::vector<uint32_t> handled;
};

// The members stand in order of need: the dialog takes the transaction by reference, so the
// transaction is built before it and destroyed after it.
class ProgressDialog : public ::testing::Test {
protected:
    std::string title() {
        QWidget* window = BoxWitness::progressWindow();
        // The placeholder keeps a missing window apart from a window with an empty title.
        return window ? window->windowTitle().toStdString() : std::string("(not shown)");
    }
    std::string controlText(int32_t id) { return dialog.dialog().controlText(id); }
    bool shown(int32_t id) { return dialog.dialog().isControlShown(id); }

    OrderTransaction transaction{OrderTransaction::Environment{}};
    // The 3 is the file total the counter shows until a file step announces another.
    TransactionProgressDialog dialog{nullptr, nullptr, transaction, 3};
    BoxWitness boxes;
};

TEST_F(ProgressDialog, TheEstimateTakesTheFourRates) {
    // One amount gives four durations, one for each rate, from the longest to the shortest. The
    // last falls below a minute and gets a phrase of its own instead of a zero.
    dialog.setTimeEstimate(3003608);
    EXPECT_EQ(
        controlText(TransactionProgressDialog::kEstimate),
        fillText(text(1097), {"18 minute(s)", "9 minute(s)", "2 minute(s)", "Less than a minute"}));
}

TEST_F(ProgressDialog, StepsMoveTheBarAndTheTitleAndFilesShowTheirNumber) {
    dialog.show();
    EXPECT_FALSE(shown(TransactionProgressDialog::kFileCounter));
    const std::string starting = "Connecting";
    dialog.onProgress(OrderTransaction::kMsgCommand, 6, nullptr);
    // The low half, 12, becomes the bar's range, and the text goes to the status line.
    dialog.onProgress(OrderTransaction::kMsgStep, makeLong(12, 1), &starting);
    EXPECT_EQ(controlText(TransactionProgressDialog::kStatusText), starting);
    EXPECT_EQ(dialog.dialog().progressHigh(TransactionProgressDialog::kProgressBar), 12);
    const std::string sending = "Sending";
    dialog.onProgress(OrderTransaction::kMsgStatus, makeLong(2, 1), &sending);
    // 2 of 12 is 16.67 percent and shows as 17, so the fraction is not simply cut off.
    EXPECT_EQ(title(), fillText(text(1108), {"17"}));
    EXPECT_EQ(dialog.dialog().progressPos(TransactionProgressDialog::kProgressBar), 2);

    // The files of the whole order: numbered from the first file step.
    const std::string file = "Uploading IMG_2.JPG";
    // The bar's position is already 5 here, yet this is file 1; position 6 is then file 2 of 3.
    // The percentage still follows the bar: 6 of 12 is 50.
    dialog.onProgress(OrderTransaction::kMsgStatus, makeLong(5, 3), &file);
    dialog.onProgress(OrderTransaction::kMsgStatus, makeLong(6, 3), &file);
    EXPECT_EQ(controlText(TransactionProgressDialog::kFileCounter),
              fillText(text(805), {"2", "3"}));
    EXPECT_TRUE(shown(TransactionProgressDialog::kFileCounter));
    EXPECT_EQ(controlText(TransactionProgressDialog::kFileName), file);
    EXPECT_TRUE(shown(TransactionProgressDialog::kFileName));
    EXPECT_EQ(controlText(TransactionProgressDialog::kStatusText), sending) << "kept";
    EXPECT_EQ(title(), fillText(text(1108), {"50"}));
    dialog.onProgress(OrderTransaction::kMsgStatus, makeLong(7, 3), nullptr);
    EXPECT_FALSE(shown(TransactionProgressDialog::kFileName)) << "no name: hidden";

    const std::string closing = "Closing";
    // Going back to kind 1 ends the file display: the counter is hidden, the name emptied, and the
    // text goes to the status line again.
    dialog.onProgress(OrderTransaction::kMsgStatus, makeLong(9, 1), &closing);
    EXPECT_FALSE(shown(TransactionProgressDialog::kFileCounter));
    EXPECT_EQ(controlText(TransactionProgressDialog::kFileName), "");
    EXPECT_EQ(controlText(TransactionProgressDialog::kStatusText), closing);

    // A file phase that announces its total counts as announced.
    const std::string missing = "Uploading the photos still missing";
    // The announced 2 replaces the total of 3 and the count restarts at 0, so position 1 is file 1
    // of 2, or 50 percent.
    dialog.onProgress(OrderTransaction::kMsgStep, makeLong(2, 3), &missing);
    EXPECT_EQ(controlText(TransactionProgressDialog::kFileCounter),
              fillText(text(805), {"0", "2"}));
    EXPECT_TRUE(shown(TransactionProgressDialog::kFileCounter));
    dialog.onProgress(OrderTransaction::kMsgStatus, makeLong(1, 3), &file);
    EXPECT_EQ(controlText(TransactionProgressDialog::kFileCounter),
              fillText(text(805), {"1", "2"}));
    EXPECT_EQ(title(), fillText(text(1108), {"50"}));

    // A step of a range of nothing is all done.
    dialog.onProgress(OrderTransaction::kMsgStep, makeLong(0, 1), nullptr);
    // Position and range are both zero, so a plain division would have no result; the title must
    // still come out as 100.
    dialog.onProgress(OrderTransaction::kMsgStatus, makeLong(0, 1), nullptr);
    EXPECT_EQ(title(), fillText(text(1108), {"100"}));

    const std::string retry = "Retrying upload for file: IMG_2.JPG";
    dialog.onProgress(OrderTransaction::kMsgLine, 0, &retry);
    EXPECT_EQ(controlText(TransactionProgressDialog::kStatusText), retry);
}

TEST_F(ProgressDialog, TheConnectionReportShowsItsBoxAndAnswersTheFlag) {
    struct Case {
        uint32_t flag;
        uint32_t text;
        uint32_t answer;
    };
    // The 7 shows that the flag is not taken as a plain true or false: 1 alone gives text 1061 and
    // the answer 1, while another nonzero value is answered like 0.
    for (const Case& c : {Case{1, 1061, 1}, Case{0, 1062, 0}, Case{7, 1062, 0}}) {
        // The witness keeps adding boxes, so without this the count of one would fail from the
        // second case on.
        boxes.boxes.clear();
        EXPECT_EQ(dialog.onProgress(TransactionProgressDialog::kMsgConnection, c.flag, nullptr),
                  c.answer);
        // Stops the test here if no box came, since the lines below read the first entry.
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, text(c.text));
        EXPECT_EQ(boxes.boxes[0].caption, text(1121));
        // The mask checks that both flags are set and leaves other bits, such as the buttons, out
        // of the comparison.
        EXPECT_EQ(boxes.boxes[0].flags & (kMbSystemModal | kMbSetForeground),
                  kMbSystemModal | kMbSetForeground);
    }
}

TEST_F(ProgressDialog, TheConnectionReportPostedFromAnotherThreadReachesTheDialog) {
    QtDispatcher dispatcher;
    WizardTransactionHost host(dispatcher, nullptr);
    host.attach(&dialog);
    // The join blocks the UI thread until the post has returned, so post must not wait for the
    // dialog to handle the message, or both threads would hang. The box can appear once the loop
    // runs below.
    std::thread([&] { host.post(TransactionProgressDialog::kMsgConnection, 1, nullptr); }).join();
    EXPECT_TRUE(runUntil([&] { return boxes.boxes.size() == 1; }));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{text(1061)});
    EXPECT_TRUE(boxes.boxes[0].onUiThread);
    host.detach();
}

TEST_F(ProgressDialog, PostsOnTheirWayWhenARunEndsAreHandledThenNoneArrives) {
    QtDispatcher dispatcher;
    WizardTransactionHost host(dispatcher, nullptr);
    Counting counting;
    host.attach(&dialog);
    const std::string text = "Sending";
    std::thread([&] {
        host.post(OrderTransaction::kMsgCommand, 6, nullptr);
        host.post(OrderTransaction::kMsgStep, makeLong(12, 1), &text);
        host.post(OrderTransaction::kMsgStatus, makeLong(2, 1), &text);
    }).join();
    // The join proves that all three posts were made, so an empty list means they are still
    // waiting for the UI thread.
    EXPECT_TRUE(counting.handled.empty()) << "nothing handled before the loop ran";
    // Detaching has to deliver the three waiting posts before it returns, because the count is
    // checked without running the loop again.
    host.detach();
    EXPECT_EQ(counting.handled.size(), 3u);
    std::thread([&] { host.post(OrderTransaction::kMsgStatus, makeLong(3, 1), &text); }).join();
    // Runs the loop so that a message wrongly let through after the detach would have its chance
    // to be counted.
    settle();
    EXPECT_EQ(counting.handled.size(), 3u) << "a post after the run reached the dialog";
}

TEST_F(ProgressDialog, CancelHoldsTheRunWhileItAsks) {
    int32_t stateWhileAsking = -1;
    boxes.hook = [&](const BoxWitness::Box&) {
        // The hook runs while a box is open. The -1 marks that nothing is stored yet, so the state
        // seen at the first question is kept and later boxes do not overwrite it.
        if (stateWhileAsking < 0) stateWhileAsking = static_cast<int32_t>(transaction.state());
    };
    boxes.answers = {kIdNo};
    dialog.dialog().clickControl(Dialog::kCancel);
    EXPECT_EQ(stateWhileAsking, 1) << "held while the question is open";
    // Answering No lets the held run go on, with no second box.
    EXPECT_EQ(transaction.state(), CancelState::kRunning);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{text(1106)});

    boxes.boxes.clear();
    boxes.answers = {kIdYes};
    dialog.dialog().requestClose();  // the close box asks the same
    EXPECT_TRUE(transaction.isCancelRequested());
    // Yes brings a second box after the question, where No brought none.
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{text(1106), text(1107)}));
}

}  // namespace
}  // namespace lh
