#include "model/game/TimeControl.h"

#include <charconv>
#include <string_view>

namespace kestrion {

namespace {

// Whole seconds are enough for a clock; a week is more than any game needs, and bounding it
// keeps the milliseconds far from overflowing.
constexpr long long MAX_SECONDS = 7 * 24 * 3600;
constexpr int MAX_MOVES = 1000;

std::optional<long long> readNumber(std::string_view text, long long max) {
    long long value = 0;
    if (text.empty()) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > max) {
        return std::nullopt;
    }
    return value;
}

std::optional<TimeControl::Period> readPeriod(std::string_view text) {
    TimeControl::Period period;
    if (const std::size_t slash = text.find('/'); slash != std::string_view::npos) {
        const std::optional<long long> moves = readNumber(text.substr(0, slash), MAX_MOVES);
        if (!moves || *moves == 0) return std::nullopt;
        period.moves = static_cast<int>(*moves);
        text.remove_prefix(slash + 1);
    }
    std::string_view seconds = text;
    if (const std::size_t plus = text.find('+'); plus != std::string_view::npos) {
        const std::optional<long long> increment = readNumber(text.substr(plus + 1), MAX_SECONDS);
        if (!increment) return std::nullopt;
        period.incrementMillis = *increment * 1000;
        seconds = text.substr(0, plus);
    }
    const std::optional<long long> base = readNumber(seconds, MAX_SECONDS);
    if (!base) return std::nullopt;
    period.millis = *base * 1000;
    // A clock that starts at zero with nothing added falls at once.
    if (period.millis == 0 && period.incrementMillis == 0) return std::nullopt;
    return period;
}

}  // namespace

std::optional<TimeControl> TimeControl::parse(const std::string& text) {
    TimeControl control;
    if (text == "-" || text == "?") return control;
    std::string_view rest = text;
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::optional<Period> period = readPeriod(rest.substr(0, colon));
        if (!period) return std::nullopt;
        control.periods_.push_back(*period);
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    // A period of so many moves followed by nothing repeats; one for the rest of the game
    // ends the list, so that nothing after it could ever apply.
    for (std::size_t i = 0; i + 1 < control.periods_.size(); ++i) {
        if (control.periods_[i].moves == 0) return std::nullopt;
    }
    return control;
}

std::string TimeControl::toString() const {
    if (periods_.empty()) return "-";
    std::string text;
    for (const Period& period : periods_) {
        if (!text.empty()) text += ':';
        if (period.moves > 0) text += std::to_string(period.moves) + "/";
        text += std::to_string(period.millis / 1000);
        if (period.incrementMillis > 0) text += "+" + std::to_string(period.incrementMillis / 1000);
    }
    return text;
}

int TimeControl::periodAfter(int movesMade) const {
    int start = 0;
    for (int i = 0; i < static_cast<int>(periods_.size()); ++i) {
        const Period& period = periods_[i];
        if (period.moves == 0 || movesMade < start + period.moves) return i;
        start += period.moves;
    }
    return static_cast<int>(periods_.size()) - 1;
}

int TimeControl::movesToGo(int movesMade) const {
    if (periods_.empty()) return 0;
    int start = 0;
    for (const Period& period : periods_) {
        if (period.moves == 0) return 0;
        if (movesMade < start + period.moves) return start + period.moves - movesMade;
        start += period.moves;
    }
    // The last period repeats.
    const int last = periods_.back().moves;
    return last - (movesMade - start) % last;
}

}  // namespace kestrion
