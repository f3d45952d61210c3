#pragma once

// Failures of the model and imaging code. Each holds a pointer to a constant
// English text (a string literal, never copied or freed), so throwing one can
// not fail for lack of memory. Thrown by value, caught by reference; user
// interface code catches them where a command started and shows its own text.
namespace lh {

class Throwable {
public:
    explicit Throwable(const char* message) noexcept : message_(message) {}
    virtual ~Throwable() = default;

    const char* message() const noexcept { return message_; }

private:
    const char* message_;
};

// A recoverable failure of the model: "Cannot open database", "Invalid UUID string", ...
class Exception : public Throwable {
public:
    using Throwable::Throwable;
};

// A failure of an underlying library, such as the JPEG codec's.
class Error : public Throwable {
public:
    using Throwable::Throwable;
};

}  // namespace lh
