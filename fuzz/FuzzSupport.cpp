/*
 * Sets up the process in which fuzz targets run and supplies the small helpers they share. The
 * first call of prepareProcess creates a temporary home directory and then silences logging; the
 * directory is held in a static object until the process exits. Registering the scripted engine
 * stores a factory under a class name, and each engine it makes answers from the legal move list
 * without searching. A broken property ends in fail, which prints and aborts.
 */
#include "FuzzSupport.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "control/player/PlayerEngine.h"
#include "engines/Engine.h"
#include "engines/EngineException.h"
#include "engines/EngineTimer.h"
#include "framework/logging/Logging.h"
#include "model/chess/Chess.h"

namespace kestrion::fuzz {

namespace {

// The temporary home lives as long as the process; libFuzzer ends the process with exit(),
// which runs this destructor and removes the directory.
class TemporaryHome {
public:
    TemporaryHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrion-fuzz-XXXXXX");
        // mkdtemp replaces the XXXXXX in the string's own buffer, so the final name can be copied
        // only after this call.
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        path_ = pattern;
        setenv("HOME", path_.c_str(), 1);
    }
    ~TemporaryHome() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

private:
    std::filesystem::path path_;
};

class ScriptedEngine : public Engine {
public:
    explicit ScriptedEngine(bool reportsIteration) : reportsIteration_(reportsIteration) {}

    std::string getEngineName() const override { return "Scripted Engine"; }

    EngineResult computeNextMove(const SearchRequest&, const Game& game) override {
        std::vector<MoveInput> legal =
            Chess::generateLegalMovesList(game.getCurrentBoard(), game.getCurrentColorToMove());
        // Must come before legal.front(), which is undefined on an empty list.
        if (legal.empty()) throw EngineException("No legal move to play");
        for (MoveInput& move : legal) move.setScore(0);
        const EngineResult result(legal.front(), legal, 1, "", 1, 0, 1, 1);
        if (reportsIteration_) notifyComputeNextMoveDepthFinished(result);
        return result;
    }

private:
    const bool reportsIteration_;
};

}  // namespace

void registerScriptedEngine(const std::string& className, bool reportsIteration) {
    // The flag is captured by value because the factory outlives this call.
    PlayerTools::registerEngineClass(className, [reportsIteration] {
        return std::make_shared<ScriptedEngine>(reportsIteration);
    });
}

bool isCoordinateMove(const std::string& text) {
    if (text.size() != 4 && text.size() != 5) return false;
    const auto square = [&](std::size_t at) {
        return text[at] >= 'a' && text[at] <= 'h' && text[at + 1] >= '1' && text[at + 1] <= '8';
    };
    // The size check above keeps these reads in range: "e7e8q" passes, while "e7e8Q" and "e7e9" do
    // not.
    return square(0) && square(2) &&
           (text.size() == 4 || std::string("qrbn").find(text[4]) != std::string::npos);
}

void prepareProcess() {
    static const bool prepared = [] {
        static TemporaryHome home;
        Logging::reset();
        Logging::setLevel(LogLevel::OFF);
        return true;
    }();
    (void)prepared;
}

void fail(std::string_view what, std::string_view detail) {
    // A string_view need not end in a null byte, so its length is passed as the precision.
    std::fprintf(stderr, "FUZZ PROPERTY BROKEN: %.*s\n  %.*s\n", static_cast<int>(what.size()),
                 what.data(), static_cast<int>(detail.size()), detail.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace kestrion::fuzz
