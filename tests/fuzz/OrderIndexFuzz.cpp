// A collection's display order file as a damaged disk may leave it: it opens
// or is refused, every position holds a key, and moves, insertions and
// removals keep the order consistent, also after opening it again.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "fuzz/FuzzSupport.h"
#include "library/OrderIndex.h"

using namespace lh;

namespace {

std::vector<Uuid> keys(const OrderIndex& index) {
    std::vector<Uuid> out;
    for (int32_t i = 0; i < index.count(); ++i) out.push_back(index.keyAt(i));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::Scratch::write("order.odr", data, size);
    std::vector<Uuid> expected;
    {
        RefPtr<OrderIndex> index;
        try {
            index = new OrderIndex(path);
        } catch (const Throwable&) {
            return 0;
        }
        fuzz::check(index->count() >= 0 && index->count() <= index->capacity(),
                    "the count fits the capacity");
        expected = keys(*index);
        for (int32_t i = 0; i < index->count(); ++i)
            fuzz::check(index->indexOf(expected[size_t(i)]) <= i,
                        "a key is found at or before its place");
        const Uuid fresh(0x6675707a, 0x7a7a, 0x7a7a, {8, 7, 6, 5, 4, 3, 2, 1});
        try {
            // A key the damaged index already holds is moved, as move() would.
            int32_t position = index->count() / 2;
            index->insertAt(position, fresh);
            auto old = std::find(expected.begin(), expected.end(), fresh);
            if (old != expected.end()) {
                if (old - expected.begin() < position) --position;
                expected.erase(old);
            }
            expected.insert(expected.begin() + position, fresh);
        } catch (const Throwable&) {
        }
        if (!expected.empty()) {
            const Uuid last = expected.back();
            const int32_t from = index->indexOf(last);
            const int32_t landed = index->move(last, 0, false);
            fuzz::check(landed >= 0, "a present key moves");
            expected.erase(expected.begin() + from);
            expected.insert(expected.begin() + landed, last);
            index->removeAt(index->count() - 1);
            expected.pop_back();
        }
        fuzz::check(keys(*index) == expected, "the order is what the changes made it");
    }
    RefPtr<OrderIndex> again;
    try {
        again = new OrderIndex(path);
    } catch (const Throwable&) {
        fuzz::check(false, "an index that opened opens again");
    }
    fuzz::check(keys(*again) == expected, "the order is kept in the file");
    return 0;
}
