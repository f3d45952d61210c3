#pragma once

#include <exception>

// Failures of the model and imaging code. Each holds a pointer to a constant
// English text (a string literal, never copied or freed), so throwing one can
// not fail for lack of memory. Thrown by value, caught by reference; user
// interface code catches them where a command started and shows its own text.
// what() is that text, so a handler of any std::exception sees it too.
namespace lh {

class Throwable : public std::exception {
public:
    explicit Throwable(const char* message) noexcept : message_(message) {}

    const char* message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_; }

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
