#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrion {

class Logger;

// The line loop a chess-engine protocol runs with its board program: reads a line, logs it,
// hands it to the command the protocol's table names, and answers bad input in the protocol's
// own form, until quit or the end of the input. No line ends the loop by failing: whatever a
// handler throws is reported and the next line is read. A protocol adds only its commands and
// how it answers.
//
// Threads: run() dispatches on the calling thread (the loop's thread) and reads the input on
// a thread of its own, which ends after the quit line or at the end of the input, so that
// another thread (an engine's) can hand the loop work between two lines with postTask(); send()
// may be called from any thread and writes each line whole under one lock.
class ProtocolLoop {
public:
    virtual ~ProtocolLoop() = default;
    ProtocolLoop(const ProtocolLoop&) = delete;
    ProtocolLoop& operator=(const ProtocolLoop&) = delete;

    // Starts the protocol (startProtocol), handles input lines until quit or the end of the
    // input, then ends it (endProtocol).
    void run();

    // Writes one whole line and flushes it.
    void send(const std::string& text);

    // Runs `task` on the loop's thread after the line being handled, in the order posted; may
    // be called from any thread. Tasks still waiting when the loop ends are dropped. A task
    // that fails is logged, like a line.
    void postTask(std::function<void()> task);

protected:
    // How a line finds its command.
    enum class Matching {
        // The line's first word is the command word; a blank line is passed over, and a line
        // whose first word is quit ends the loop (UCI).
        FIRST_WORD,
        // The first command of the table that begins the line; every line counts, and a line
        // that begins with quit ends the loop (XBoard).
        LINE_PREFIX,
    };

    // A handler of the protocol, given the whole line.
    using Handler = void (ProtocolLoop::*)(const std::string&);

    // One entry of a protocol's command table. A protocol's own member function is taken as
    // it is; no handler (nullptr) accepts the command and ignores it.
    struct Command {
        std::string_view word;
        Handler handler = nullptr;

        constexpr Command(std::string_view commandWord, std::nullptr_t) : word(commandWord) {}
        template <class Protocol>
        constexpr Command(std::string_view commandWord,
                          void (Protocol::*protocolHandler)(const std::string&))
            : word(commandWord), handler(static_cast<Handler>(protocolHandler)) {}
    };

    // `protocol` names the protocol in the log ("<==== From UCI: ..."); every line in and out
    // is logged to `log`, the protocol's own logger.
    ProtocolLoop(std::istream& in, std::ostream& out, const Logger& log, std::string_view protocol,
                 Matching matching);

    // The commands a line may name now, tested in this order.
    virtual std::span<const Command> getCommands() const = 0;
    // A line that no command takes.
    virtual void handleUnknown(const std::string& line) = 0;
    // A handler failed with `error` (called while it is being handled, so that
    // std::current_exception() is that error): true when it is the protocol's bad input, which
    // has then been answered in the protocol's form; false for anything else, which the loop
    // logs as unexpected before it calls answerFailure.
    virtual bool answerBadInput(const std::string& line, const std::exception& error) = 0;
    // Before a line is handed to its command (or handleUnknown).
    virtual void beforeLine(const std::string& line);
    // After an unexpected error has been logged: what the board program is told, if anything.
    virtual void answerFailure(const std::string& line);
    // Before the first line is read: the protocol's settings and its greeting, if it has one.
    virtual void startProtocol();
    // After quit or the end of the input: a computation still running is stopped.
    virtual void endProtocol();

private:
    // One thing for the loop: a line, a task, or (neither) the end of the input.
    struct Item {
        std::optional<std::string> line;
        std::function<void()> task;
    };

    // The reader's thread: lines until quit or the end of the input.
    void readInput();
    void push(Item item);
    Item next();
    void runTask(const std::function<void()>& task);
    bool isQuit(const std::string& line) const;
    bool isPassedOver(const std::string& line) const;
    void handleLine(const std::string& line);
    void dispatch(const std::string& line);

    std::istream& in_;
    std::ostream& out_;
    const Logger& log_;
    const std::string protocol_;
    const Matching matching_;
    std::mutex outputLock_;
    std::mutex queueLock_;
    std::condition_variable queued_;
    std::deque<Item> queue_;
};

}  // namespace kestrion
