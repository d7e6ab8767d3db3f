#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Shared by every fuzz target and by the replay program that runs the committed corpus as a
// test: a quiet, private process and one way to report a broken property.
namespace kestrion::fuzz {

// Once per process: HOME points at a fresh temporary directory (nothing touches the user's
// settings or logs) and logging has no outputs, so that thousands of runs a second stay
// silent.
void prepareProcess();

// Reports a property that does not hold, with the input that broke it, and aborts: libFuzzer
// keeps the input as a crash file, the replay test fails.
[[noreturn]] void fail(std::string_view what, std::string_view detail = {});

// The input as text.
inline std::string toText(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace kestrion::fuzz

// A property the fuzz target checks for every input.
#define FUZZ_CHECK(condition, detail)                                   \
    do {                                                                \
        if (!(condition)) ::kestrion::fuzz::fail(#condition, (detail)); \
    } while (false)
