#include "ui/CommandHandler.h"

#include <gtest/gtest.h>

#include <memory>

#include "UiTestSupport.h"

namespace lh {
namespace {

// Takes the commands of one sender id and notes everything it is offered.
class Link : public CommandHandler {
public:
    explicit Link(int32_t takes) : takes_(takes) {}
    bool handleCommand(UiElement* sender, int32_t code) override {
        seen.push_back({sender ? sender->getId() : -1, code});
        return sender && sender->getId() == takes_;
    }
    std::vector<std::pair<int32_t, int32_t>> seen;

private:
    int32_t takes_;
};

TEST(CommandHandler, CommandsClimbTheChainUntilOneHandlesThem) {
    auto element = makeRef<test::HookLog>(20);
    auto other = makeRef<test::HookLog>(30);
    Link panel(10), pane(20), app(-1);
    panel.setNext(&pane);
    pane.setNext(&app);
    element->addCommandHandler(&panel);
    other->addCommandHandler(&panel);

    element->fireCommand();
    EXPECT_EQ(panel.seen.size(), 1u);
    EXPECT_EQ(pane.seen.size(), 1u);
    EXPECT_TRUE(app.seen.empty());  // the pane took it

    other->raiseCommand(7, other.get());
    EXPECT_EQ(app.seen.back(), (std::pair<int32_t, int32_t>{30, 7}));
    CommandEvent event{1, other.get()};
    EXPECT_FALSE(panel.dispatch(other.get(), &event));  // the end of the chain had nothing to say
}

TEST(CommandHandler, DestroyedNextHandlerEndsTheChain) {
    auto element = makeRef<test::HookLog>(5);
    Link first(0);
    auto second = std::make_unique<Link>(0);
    first.setNext(second.get());
    element->addCommandHandler(&first);
    second.reset();
    EXPECT_EQ(first.next(), nullptr);
    element->fireCommand();  // must not reach the freed handler
    EXPECT_EQ(first.seen.size(), 1u);
}

TEST(CommandHandler, DestroyedHandlerLeavesItsElementsAndElementsLeaveTheirHandlers) {
    auto element = makeRef<test::HookLog>(5);
    {
        Link doomed(5);
        element->addCommandHandler(&doomed);
        element->addCommandHandler(&doomed);
        EXPECT_EQ(element->commandListeners().count(&doomed), 2);
    }
    EXPECT_TRUE(element->commandListeners().empty());
    element->fireCommand();

    Link survivor(0);
    element->addCommandHandler(&survivor);
    element.reset();  // survivor must not try to leave the freed element later
}

}  // namespace
}  // namespace lh
