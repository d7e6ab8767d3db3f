#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engines/Engine.h"
#include "engines/external/EngineOption.h"
#include "engines/external/EngineProcess.h"
#include "engines/external/XBoardEngineLines.h"

namespace kestrion {

// An engine in another process that speaks XBoard, seen by the rest of the program as one more
// Engine. The process starts with the first search (or start()), and every search gives it the
// whole game again (new, force, setboard, the moves), so that the engine object can be reused
// from move to move and game to game without keeping the engine's idea of the board in step.
// What the engine says is never trusted: its move must be legal in the search's position, and
// any line it sends is read with a bounded wait, so that a stop request is seen within
// POLL_WAIT. Every failure is an EngineException saying what the engine did; the caller
// decides what that means for the game. Every line in and out is logged at FINE.
class XBoardEngine : public Engine {
public:
    // How long one read waits before the stop request is looked at again.
    static constexpr std::chrono::milliseconds POLL_WAIT{50};
    // How long an engine has to move after "?".
    static constexpr std::chrono::milliseconds MOVE_NOW_WAIT{5000};
    // How long an engine has to leave after "quit" before it is ended.
    static constexpr std::chrono::milliseconds QUIT_GRACE{1000};
    // An engine that says done=0 wants more time for its start-up: it gets this many handshake
    // timeouts in all, so that even a slow engine's wait has an end.
    static constexpr int DONE_ZERO_TIMEOUTS = 30;

    // The engine `program` (a path) with `arguments`; `handshakeTimeout` bounds the wait for its
    // features, and for a protocol-1 engine, which sends none, is how long it takes to find out.
    // `optionValues` (name, value) are sent as "option NAME=VALUE" after the start-up.
    XBoardEngine(std::filesystem::path program, std::vector<std::string> arguments,
                 std::chrono::milliseconds handshakeTimeout,
                 std::vector<std::pair<std::string, std::string>> optionValues = {});
    // Says quit, gives the engine QUIT_GRACE and then ends it.
    ~XBoardEngine() override;

    // Starts the engine and waits for its features, unless it already runs. Between searches
    // only. An EngineException naming the program when it cannot be started, ends during its
    // start-up, or does not answer a ping.
    void start();
    // Where the program runs (our own working directory when empty); before start only.
    void setWorkingDirectory(std::filesystem::path directory) {
        workingDirectory_ = std::move(directory);
    }
    // The options the engine announced (empty before the start).
    std::vector<EngineOption> getOptions() const;
    // The engine's myname, or the program's file name until it gives one.
    std::string getEngineName() const override;
    EngineResult computeNextMove(const SearchRequest& request, const Game& game) override;

protected:
    // The engine gets the clocks and keeps its own time; "?" reaches it on a stop request.
    bool managesItsTime() const override { return true; }

private:
    // What a search has seen of the engine's thinking so far.
    struct Search;

    void startLocked();
    void readFeatures();
    void sendOptionValues();
    void synchronize(std::chrono::milliseconds timeout);
    void setUpSearch(const SearchRequest& request);
    std::string awaitMove(const Game& game, Search& search);
    void takeThinking(const XBoardEngineLines::Thinking& thinking, const Game& game,
                      Search& search);
    EngineResult createResult(const std::string& move, const Game& game,
                              const Search& search) const;
    void send(const std::string& line);
    EngineProcess::ReadResult readLine(std::chrono::milliseconds timeout);
    // The EngineException for an engine that has ended, with how it ended; the process is
    // dropped so that the next search starts it anew.
    [[noreturn]] void failEnded(const std::string& when);
    // The EngineException `message`; `dropProcess` ends a process that can no longer be relied
    // on, so that the next search starts it anew.
    [[noreturn]] void fail(const std::string& message, bool dropProcess);
    void endProcess(std::chrono::milliseconds grace);
    std::string describe() const;

    const std::filesystem::path program_;
    const std::vector<std::string> arguments_;
    std::filesystem::path workingDirectory_;
    const std::chrono::milliseconds handshakeTimeout_;
    const std::vector<std::pair<std::string, std::string>> optionValues_;

    // The process and what it announced; held by start and by a search.
    std::mutex processLock_;
    std::unique_ptr<EngineProcess> process_;
    XBoardEngineLines::Features features_;
    long long pingNumber_ = 0;

    // Copies for other threads.
    mutable std::mutex infoLock_;
    std::string name_;
    std::vector<EngineOption> options_;
};

}  // namespace kestrion
