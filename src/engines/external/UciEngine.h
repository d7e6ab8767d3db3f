#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engines/Engine.h"
#include "engines/external/EngineOption.h"
#include "engines/external/EngineProcess.h"
#include "engines/external/UciEngineLines.h"

namespace kestrion {

// An engine program in another process that speaks UCI, played as one more Engine. It is
// started on the first search (or by start()): "uci" until "uciok", the chosen option values,
// "isready" until "readyok", each within the handshake timeout. A search sends "position" and
// "go" from the request and reads until "bestmove"; a stop request sends "stop" once and the
// engine's best move after it is taken. The engine keeps its own clock. Nothing the engine
// writes is trusted: its best move must be legal in the game's position, and an engine that
// ends, or stays silent too long after "stop", fails the search with an EngineException.
//
// Thread rules: start and the destructor run on the owner's thread while no search runs; the
// search runs on the engine's thread; getEngineName and getOptions may be called from any
// thread.
class UciEngine : public Engine {
public:
    // How long one read waits before the search looks at its stop request again.
    static constexpr std::chrono::milliseconds POLL_INTERVAL{20};
    // How long an engine may take to send its best move after "stop", unless set otherwise.
    static constexpr std::chrono::milliseconds STOP_WAIT{5000};
    // How long the engine has to end by itself after "quit".
    static constexpr std::chrono::milliseconds QUIT_GRACE{1000};

    // `optionValues`: option name to value, sent after the handshake to the options of those
    // names the engine announces (UCI names match in any case).
    UciEngine(std::filesystem::path program, std::vector<std::string> arguments,
              std::chrono::milliseconds handshakeTimeout,
              std::map<std::string, std::string> optionValues = {});
    ~UciEngine() override;

    // Starts the process and shakes hands, unless that was done; an EngineException naming the
    // program and what went wrong, and no process left, when it fails.
    void start();
    // Where the program runs (our own working directory when empty); before start only.
    void setWorkingDirectory(std::filesystem::path directory) {
        workingDirectory_ = std::move(directory);
    }
    bool isStarted() const;
    // How long the engine may take to send its best move after "stop"; between searches only.
    void setStopWait(std::chrono::milliseconds wait) { stopWait_ = wait; }
    // The process id while the engine runs; -1 otherwise.
    pid_t processId() const;

    // The engine's "id name"; the program's file name before the handshake.
    std::string getEngineName() const override;
    // The options the engine announced, in its order; none before the handshake.
    std::vector<EngineOption> getOptions() const;

    EngineResult computeNextMove(const SearchRequest& request, const Game& game) override;

protected:
    bool managesItsTime() const override { return true; }
    void clearForNewGame() override { newGamePending_ = true; }

private:
    struct SearchState;

    void handshake();
    void readUntil(UciEngineLines::Kind kind, const std::string& command);
    void sendOptions();
    void send(const std::string& line);
    [[noreturn]] void throwEnded(const std::string& when);
    [[noreturn]] void throwNoBestMove();
    void readInfo(const UciEngineLines::Info& info, SearchState& state);
    EngineResult createResult(const SearchState& state, const MoveInput& move,
                              const std::vector<std::string>& pv) const;
    MoveInput checkBestMove(const UciEngineLines::Line& line, const Game& game) const;
    void quit();

    const std::filesystem::path program_;
    const std::vector<std::string> arguments_;
    std::filesystem::path workingDirectory_;
    const std::chrono::milliseconds handshakeTimeout_;
    const std::map<std::string, std::string> optionValues_;

    std::chrono::milliseconds stopWait_ = STOP_WAIT;
    std::unique_ptr<EngineProcess> process_;
    bool newGamePending_ = true;

    mutable std::mutex infoLock_;
    std::string name_;
    std::vector<EngineOption> options_;
};

}  // namespace kestrion
