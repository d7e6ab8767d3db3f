#pragma once

#include <string>
#include <string_view>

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

}  // namespace TextTools
}  // namespace kestrion
