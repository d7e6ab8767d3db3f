#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrion {

// Small text helpers shared by the notation readers, the settings files and the command lines.
namespace TextTools {

// ASCII lower case; other bytes (UTF-8 included) stay as they are.
char toLower(char c);
std::string toLower(std::string text);

// Equal when compared letter by letter without regard to ASCII case ("E4" and "e4").
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// The shortest decimal text that reads back as the same double, kept recognisable as a
// double: 7.412, 0.1, 300.0, 1e-07.
std::string formatDouble(double value);

// A decimal int: an optional sign and digits, nothing else. False when the text is not
// exactly such a number or does not fit an int.
bool parseInt(std::string_view text, int& out);

// ASCII white space as the C locale knows it (blank, tab, line ends, vertical tab, form feed).
bool isSpace(char c);

// The words of a text: its runs of characters other than white space, in order.
std::vector<std::string> splitWords(std::string_view text);

// The text without white space at either end.
std::string_view trim(std::string_view text);

// Every line of the text followed by "\n", whatever ended it (\n, \r\n or \r); a last line
// without an end gets one. Resource files may come from any platform.
std::string normaliseLines(std::string_view text);

}  // namespace TextTools
}  // namespace kestrion
