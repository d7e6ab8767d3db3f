#include "lib/TextTools.h"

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

bool parseInt(std::string_view text, int& out) {
    // from_chars takes a minus sign but no plus sign.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

}  // namespace kestrion::TextTools
