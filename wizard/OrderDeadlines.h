#pragma once

#include <cstdint>

namespace lh {

// The time each step of an order run may take, in milliseconds: the one place
// they are set, so that tests can shorten them.
struct OrderDeadlines {
    int64_t beginTransaction = 60000;
    int64_t createOrder = 120000;
    int64_t uploadPerAsset = 300000;
    int64_t closeOrder = 60000;
    int64_t endTransaction = 60000;
    int64_t getApplicationConfig = 120000;
};

}  // namespace lh
