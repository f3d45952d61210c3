/*
 * Keeps the waiting orders in a vector searched from the front; entries are shared references, so
 * a list filled by collectDue stays usable while orders are removed here.
 */
#include "wizard/OrderQueue.h"

#include <strings.h>

#include <algorithm>

namespace lh {

void OrderQueue::add(const RefPtr<QueuedOrder>& order) {
    if (!order || find(order->path())) return;
    orders_.push_back(order);
}

QueuedOrder* OrderQueue::find(const std::string& path) const {
    for (const RefPtr<QueuedOrder>& order : orders_)
        if (::strcasecmp(order->path().c_str(), path.c_str()) == 0) return order.get();
    return nullptr;
}

void OrderQueue::collectDue(List& out, double lower, double upper) const {
    for (const RefPtr<QueuedOrder>& order : orders_) {
        const double due = order->scheduledTime();
        // Open below and closed above, so consecutive windows can share a bound without collecting
        // an order twice.
        if (due > lower && due <= upper) out.push_back(order);
    }
}

void OrderQueue::remove(const QueuedOrder* order) {
    orders_.erase(
        std::remove_if(orders_.begin(), orders_.end(),
                       [order](const RefPtr<QueuedOrder>& o) { return o.get() == order; }),
        orders_.end());
}

}  // namespace lh
