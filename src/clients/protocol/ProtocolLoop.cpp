#include "clients/protocol/ProtocolLoop.h"

#include <istream>
#include <ostream>
#include <thread>
#include <vector>

#include "framework/TextTools.h"
#include "framework/logging/Logger.h"

namespace kestrion {

ProtocolLoop::ProtocolLoop(std::istream& in, std::ostream& out, const Logger& log,
                           std::string_view protocol, Matching matching)
    : in_(in), out_(out), log_(log), protocol_(protocol), matching_(matching) {
    // Output is flushed line by line under its own lock; a read must not flush it from the
    // loop thread behind that lock's back.
    in_.tie(nullptr);
}

void ProtocolLoop::run() {
    startProtocol();
    // Joined when run() returns, however it returns: the reader stops after the quit line, and
    // the end of the input ends it.
    std::jthread reader([this] { readInput(); });
    bool quit = false;
    while (true) {
        Item item = next();
        if (item.task) {
            runTask(item.task);
            continue;
        }
        if (!item.line) break;
        const std::string& line = *item.line;
        log_.info("<==== From " + protocol_ + ": " + line);
        if (isQuit(line)) {
            quit = true;
            break;
        }
        if (!isPassedOver(line)) handleLine(line);
    }
    if (!quit) log_.info("End of input, leaving " + protocol_ + " mode.");
    endProtocol();
}

// Nothing after quit is read: the board program may keep its end of the input open.
void ProtocolLoop::readInput() {
    std::string line;
    while (std::getline(in_, line)) {
        // A board program on another platform may end its lines with CR LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const bool quit = isQuit(line);
        push(Item{line, nullptr});
        if (quit) return;
    }
    push(Item{});
}

void ProtocolLoop::push(Item item) {
    {
        std::lock_guard<std::mutex> guard(queueLock_);
        queue_.push_back(std::move(item));
    }
    queued_.notify_all();
}

ProtocolLoop::Item ProtocolLoop::next() {
    std::unique_lock<std::mutex> lock(queueLock_);
    queued_.wait(lock, [this] { return !queue_.empty(); });
    Item item = std::move(queue_.front());
    queue_.pop_front();
    return item;
}

void ProtocolLoop::postTask(std::function<void()> task) {
    push(Item{std::nullopt, std::move(task)});
}

void ProtocolLoop::runTask(const std::function<void()>& task) {
    try {
        task();
    } catch (const std::exception&) {
        // The loop must survive every task as it does every line.
        log_.log(LogLevel::SEVERE, "Unexpected Error: ", std::current_exception());
    }
}

bool ProtocolLoop::isQuit(const std::string& line) const {
    if (matching_ == Matching::LINE_PREFIX) return line.starts_with("quit");
    const std::vector<std::string> words = TextTools::splitWords(line);
    return !words.empty() && words.front() == "quit";
}

bool ProtocolLoop::isPassedOver(const std::string& line) const {
    return matching_ == Matching::FIRST_WORD && TextTools::splitWords(line).empty();
}

void ProtocolLoop::handleLine(const std::string& line) {
    try {
        beforeLine(line);
        dispatch(line);
    } catch (const std::exception& error) {
        if (answerBadInput(line, error)) return;
        // The loop must survive every line.
        log_.log(LogLevel::SEVERE, "Unexpected Error: ", std::current_exception());
        answerFailure(line);
    }
}

void ProtocolLoop::dispatch(const std::string& line) {
    const std::string word =
        matching_ == Matching::FIRST_WORD ? TextTools::splitWords(line).front() : std::string();
    for (const Command& command : getCommands()) {
        const bool named = matching_ == Matching::FIRST_WORD ? word == command.word
                                                             : line.starts_with(command.word);
        if (!named) continue;
        if (command.handler != nullptr) (this->*command.handler)(line);
        return;
    }
    handleUnknown(line);
}

void ProtocolLoop::beforeLine(const std::string&) {}

void ProtocolLoop::answerFailure(const std::string&) {}

void ProtocolLoop::startProtocol() {}

void ProtocolLoop::endProtocol() {}

void ProtocolLoop::send(const std::string& text) {
    std::lock_guard<std::mutex> guard(outputLock_);
    log_.info("====> To " + protocol_ + ": " + text);
    out_ << text << '\n' << std::flush;
}

}  // namespace kestrion
