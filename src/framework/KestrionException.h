#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace kestrion {

// Base of every error the program raises itself: a message text and, optionally, the error
// that caused it. Each area of the program derives its own class (BoardException, ...).
class KestrionException : public std::runtime_error {
public:
    explicit KestrionException(const std::string& message, std::exception_ptr cause = nullptr)
        : std::runtime_error(message), cause_(std::move(cause)) {}

    const std::exception_ptr& getCause() const noexcept { return cause_; }

private:
    std::exception_ptr cause_;
};

}  // namespace kestrion

// Declares an area's exception class in one line, so the many small classes stay uniform.
#define KESTRION_DECLARE_EXCEPTION(Name, Base)                                        \
    class Name : public Base {                                                        \
    public:                                                                           \
        explicit Name(const std::string& message, std::exception_ptr cause = nullptr) \
            : Base(message, std::move(cause)) {}                                      \
    }
