/*
 * Converts numbers to and from text, compares text regardless of case, and cuts it at white space
 * or line ends. The functions share no state. Case and space tests go through toLower and isSpace,
 * which turn a byte into an unsigned value first, because the C library functions are undefined
 * for a negative char.
 */
#include "framework/TextTools.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kestrion::TextTools {

char toLower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string toLower(std::string text) {
    for (char& c : text) c = toLower(c);
    return text;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    // The four-iterator form of std::equal also compares lengths, so "e4" and "e4x" differ and
    // neither view is read past its end.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return toLower(x) == toLower(y); });
}

std::string formatDouble(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // 300 is written 300.0 (the letters cover exponents, nan and inf).
    if (text.find_first_of(".enaI") == std::string::npos) text += ".0";
    return text;
}

// The result in out counts only after true: "12x" returns false but has already stored 12.
bool parseInt(std::string_view text, int& out) {
    // from_chars takes a minus sign but no plus sign.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::vector<std::string> splitWords(std::string_view text) {
    std::vector<std::string> words;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && isSpace(text[pos])) ++pos;
        const size_t start = pos;
        while (pos < text.size() && !isSpace(text[pos])) ++pos;
        // After trailing white space start equals pos, and the test keeps an empty word out of the
        // list.
        if (pos > start) words.emplace_back(text.substr(start, pos - start));
    }
    return words;
}

// The result is a view into the caller's characters, so they must outlive it.
std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::string normaliseLines(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 1);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        out.append(text.substr(pos, end - pos));
        out += '\n';
        // Steps over "\r\n" as one line end: in "a\r\nb" the first end is 1 and pos becomes 3, not
        // 2, which would add an empty line.
        pos = end + ((end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ? 2 : 1);
    }
    return out;
}

}  // namespace kestrion::TextTools
