#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "clients/protocol/ProtocolController.h"

// Shared by every fuzz target and by the replay program that runs the committed corpus as a
// test: a quiet, private process and one way to report a broken property; for the protocol
// targets, an engine that answers at once and the check of a move's text.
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

// Registers, under `className`, an engine that answers at once with the first legal move
// (scored 0), so that a protocol target tests its handler rather than a search. With
// `reportsIteration` it reports that move as one finished iteration first.
void registerScriptedEngine(const std::string& className, bool reportsIteration);

// The run of an input that both protocol targets share. Once per process: prepareProcess,
// and the protocol controller's settings name the scripted engine, so that every handler the
// target makes plays with it. Then `session` gets the input as text, unless it is longer than
// 2000 bytes: a longer session only runs slower.
template <class Controller, class Settings>
int runProtocolSession(ProtocolController<Controller, Settings>& controller, bool reportsIteration,
                       void (*session)(const std::string& input), const std::uint8_t* data,
                       std::size_t size) {
    static const bool prepared = [&] {
        prepareProcess();
        const std::string engine = "fuzz.ScriptedEngine";
        registerScriptedEngine(engine, reportsIteration);
        auto settings = std::make_shared<Settings>();
        settings->setString(Settings::ENGINE, engine);
        controller.setSettings(settings);
        return true;
    }();
    (void)prepared;
    if (size <= 2000) session(toText(data, size));
    return 0;
}

// A move as both protocols write it: from and to square, and a promotion piece in lower case.
bool isCoordinateMove(const std::string& text);

}  // namespace kestrion::fuzz

// A property the fuzz target checks for every input.
#define FUZZ_CHECK(condition, detail)                                   \
    do {                                                                \
        if (!(condition)) ::kestrion::fuzz::fail(#condition, (detail)); \
    } while (false)
