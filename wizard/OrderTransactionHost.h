#pragma once

#include <cstdint>
#include <string>

namespace lh {

// What an order run asks of the program: progress posts to its progress
// window (never blocking; the text is the receiver's copy), message boxes
// (the program shows them on its user-interface thread) and the texts of the
// resource library. Called from the transaction's worker and waiting threads.
class OrderTransactionHost {
public:
    virtual ~OrderTransactionHost() = default;
    virtual void post(uint32_t message, uint32_t wParam, const std::string* text) = 0;
    virtual void messageBox(const std::string& caption, const std::string& text) = 0;
    virtual std::string text(uint32_t id);  // the resource library's string
};

}  // namespace lh
