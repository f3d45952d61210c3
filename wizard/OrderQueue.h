#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/Counted.h"
#include "wizard/QueuedOrder.h"

namespace lh {

// The orders the wizard has yet to run, in the order they were added; no two
// of them have order files whose paths are equal ignoring case.
// User-interface thread only.
class OrderQueue {
public:
    using List = std::vector<RefPtr<QueuedOrder>>;

    // Appends the order unless it is null or its path is queued already.
    void add(const RefPtr<QueuedOrder>& order);
    // The first order whose path equals `path` ignoring case; null when none.
    QueuedOrder* find(const std::string& path) const;
    bool contains(const std::string& path) const { return find(path) != nullptr; }
    // Appends to `out`, in queue order, every order due after `lower` and not
    // after `upper` (local OLE dates): lower < scheduled time <= upper.
    void collectDue(List& out, double lower, double upper) const;
    // Takes every entry holding `order` out of the queue.
    void remove(const QueuedOrder* order);

    size_t count() const { return orders_.size(); }
    bool empty() const { return orders_.empty(); }
    const List& orders() const { return orders_; }

private:
    List orders_;
};

}  // namespace lh
