#include "engines/book/OpeningBook.h"

#include <chrono>
#include <exception>

#include "framework/logging/Logger.h"

namespace kestrion {

namespace {

const Logger& logger() {
    static const Logger& logger =
        Logger::getLogger("tarnwell.kestrion.engines.kestrion.OpeningBook");
    return logger;
}

}  // namespace

OpeningBook::OpeningBook(std::vector<std::string> openings, EngineResources resources)
    : openings_(std::move(openings)),
      resources_(std::move(resources)),
      random_(static_cast<std::uint64_t>(
          std::chrono::high_resolution_clock::now().time_since_epoch().count())) {}

OpeningBook& OpeningBook::getInstance() {
    // A function-local static is initialised exactly once even when two threads ask first.
    static OpeningBook* instance = [] {
        auto* book = new OpeningBook();
        book->loadBook();
        return book;
    }();
    return *instance;
}

void OpeningBook::loadBook() {
    try {
        const std::string text = resources_.getEngineResource(BOOK_FILE);
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string::npos) end = text.size();
            if (end > pos) openings_.emplace_back(text, pos, end - pos);
            pos = end + 1;
        }
        logger().finer(std::to_string(openings_.size()) + " Openings loaded.");
    } catch (const std::exception& e) {
        logger().log(LogLevel::SEVERE, std::string("Openingbook not found") + e.what(),
                     std::current_exception());
    }
}

std::optional<std::string> OpeningBook::getOpeningLine(const std::string& playedPGN) {
    std::vector<const std::string*> candidates;
    for (const std::string& line : openings_) {
        if (playedPGN.empty() || (line.size() > playedPGN.size() && line.starts_with(playedPGN) &&
                                  line.find("O-O", 1) != std::string::npos)) {
            candidates.push_back(&line);
        }
    }
    logger().finer("Found opening variants: " + std::to_string(candidates.size()));
    if (candidates.empty()) return std::nullopt;
    std::lock_guard guard(randomLock_);
    std::uniform_int_distribution<size_t> pick(0, candidates.size() - 1);
    return *candidates[pick(random_)];
}

}  // namespace kestrion
