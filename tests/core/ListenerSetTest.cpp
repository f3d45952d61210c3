/*
 * Checks ListenerSet, which counts how often each listener was added, keeps a single listener
 * inline and calls each listener once per notification in a chosen order. Listeners may change the
 * set, notify again or destroy its owner while a notification runs. The last tests cover the
 * reference counting of RefPtr and releaseRef, and ObserverHolder, which ties a subscription and a
 * reference to one scope.
 */
#include "core/ListenerSet.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/Counted.h"
#include "core/ObserverHolder.h"

namespace lh {
namespace {

struct Listener {
    virtual ~Listener() = default;
    virtual void onEvent(void* source, const int* code) = 0;
};

// Logs id * 100 + code, so 107 means listener 1 received code 7. The log must be set before the
// first event. The action runs after the entry is written, so the call shows up whatever the
// action does to the set.
struct Recorder : Listener {
    std::vector<int>* log = nullptr;
    int id = 0;
    std::function<void()> action;
    void onEvent(void*, const int* code) override {
        log->push_back(id * 100 + *code);
        if (action) action();
    }
};

struct Subject : Counted {
    ListenerSet<Listener>& listeners() { return set; }
    ListenerSet<Listener> set;
    ~Subject() override { ++*destroyed; }
    // Must be set before the object dies, since the destructor counts through it.
    int* destroyed = nullptr;
};

TEST(ListenerSet, CountsAddsAndFoldsBackToInline) {
    ListenerSet<Listener> set;
    Recorder a, b;
    set.add(&a);
    set.add(&a);
    set.remove(&a);
    EXPECT_EQ(set.count(&a), 1) << "added twice, removed once";
    set.add(&b);
    // Two different listeners do not fit inline. Removing one folds the set back, and the count of
    // the other has to survive the move.
    EXPECT_FALSE(set.isInline());
    set.remove(&b);
    EXPECT_TRUE(set.isInline());
    EXPECT_EQ(set.count(&a), 1);
    set.remove(&b);  // never added now: nothing changes
    EXPECT_EQ(set.count(&a), 1);
    set.remove(&a);
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(set.first(), nullptr);
}

TEST(ListenerSet, CallsEachListenerOnceInAddressOrder) {
    std::vector<int> log;
    Recorder r[3];
    for (int i = 0; i < 3; ++i) r[i].log = &log, r[i].id = i + 1;
    ListenerSet<Listener> set;
    set.add(&r[2]);
    set.add(&r[0]);
    set.add(&r[0]);
    set.add(&r[1]);
    set.notify(nullptr, 7);
    // The order of adding was 3, 1, 1, 2. Addresses decide the order of calls, and the doubly
    // added listener is still called once.
    EXPECT_EQ(log, (std::vector<int>{107, 207, 307}));
}

TEST(ListenerSet, FirstAndNextWithOneListener) {
    ListenerSet<Listener> set;
    Recorder a;
    set.add(&a);
    EXPECT_EQ(set.first(), &a);
    EXPECT_EQ(set.next(), nullptr);
}

struct ByPriority {
    bool operator()(Listener* a, Listener* b) const {
        int pa = static_cast<Recorder*>(a)->id, pb = static_cast<Recorder*>(b)->id;
        // The address breaks ties. Without it two listeners with the same id would count as equal
        // keys and share one entry.
        return pa != pb ? pa > pb : a < b;
    }
};

TEST(ListenerSet, OrderIsAParameter) {
    std::vector<int> log;
    Recorder r[3];
    for (int i = 0; i < 3; ++i) r[i].log = &log, r[i].id = i + 1;
    ListenerSet<Listener, ByPriority> set;
    for (auto& x : r) set.add(&x);
    set.notify(nullptr, 0);
    EXPECT_EQ(log, (std::vector<int>{300, 200, 100}));
}

// The outer call logs 100. Its action leaves listeners 1 and 4 in the set, so the nested call logs
// 101 and 401. The outer loop then has to find nothing after the first listener, although the set
// changed its storage under it.
TEST(ListenerSet, ChangesDuringNotificationAreSafe) {
    std::vector<int> log;
    Recorder r[4];  // array elements lie in ascending address order
    for (int i = 0; i < 4; ++i) r[i].log = &log, r[i].id = i + 1;
    ListenerSet<Listener> set;
    set.add(&r[0]);
    set.add(&r[1]);
    set.add(&r[2]);
    // The first listener removes the two after it, adds and removes a fourth
    // and starts a nested notification after the map folded back to inline.
    r[0].action = [&] {
        r[0].action = nullptr;
        set.remove(&r[1]);
        set.remove(&r[2]);
        set.add(&r[3]);
        set.notify(nullptr, 1);
        set.remove(&r[3]);
    };
    set.notify(nullptr, 0);
    EXPECT_EQ(log, (std::vector<int>{100, 101, 401})) << "removed listeners are not called";
    EXPECT_TRUE(set.isInline());
    log.clear();
    set.notify(nullptr, 2);
    EXPECT_EQ(log, (std::vector<int>{102}));
}

// The set is a member of the subject, so it dies inside its own notify(), which must then stop
// without calling the other listener. Either listener may come first, as the addresses of a and b
// are not fixed, so only the number of calls is checked.
TEST(ListenerSet, OwnerDestroyedDuringNotification) {
    int destroyed = 0;
    std::vector<int> log;
    auto* subject = new Subject;
    subject->destroyed = &destroyed;
    Recorder a, b;
    a.log = b.log = &log;
    a.id = 1, b.id = 2;
    a.action = b.action = [&] {
        delete subject;
        subject = nullptr;
        a.action = b.action = nullptr;
    };
    subject->set.add(&a);
    subject->set.add(&b);
    subject->set.notify(subject, 5);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(log.size(), 1u);
}

// A new Subject starts with no references: two RefPtr make the count 2, and the last one to let go
// deletes it. releaseRef() answers the count that is left, and 0 means the object is gone.
TEST(RefPtr, CountsTargets) {
    int destroyed = 0;
    auto* s = new Subject;
    s->destroyed = &destroyed;
    {
        RefPtr<Subject> p(s);
        RefPtr<Subject> q = p;
        EXPECT_EQ(s->refCount(), 2);
        q.assign(s);
        EXPECT_EQ(s->refCount(), 2) << "assigning the held pointer changes nothing";
        q = nullptr;
        EXPECT_EQ(s->refCount(), 1);
    }
    EXPECT_EQ(destroyed, 1);

    auto* t = new Subject;
    t->destroyed = &destroyed;
    t->addRef();
    t->addRef();
    EXPECT_EQ(releaseRef(t), 1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(releaseRef(t), 0);
    EXPECT_EQ(destroyed, 2);
}

TEST(ObserverHolder, SubscribesOnceWhileHolding) {
    int destroyed = 0;
    auto* s = new Subject;
    s->destroyed = &destroyed;
    // Keeps the subject alive after the holder lets go, so its count and its set can still be
    // examined.
    RefPtr<Subject> keep(s);
    Recorder listener;
    {
        ObserverHolder<Subject, Listener> holder(&listener);
        holder.attach(s);
        holder.attach(s);
        // One reference from keep and one from the holder; the second attach of the same subject
        // adds neither a reference nor a subscription.
        EXPECT_EQ(s->refCount(), 2);
        EXPECT_EQ(s->set.count(&listener), 1);
    }
    EXPECT_EQ(s->refCount(), 1);
    EXPECT_TRUE(s->set.empty());
}

}  // namespace
}  // namespace lh
