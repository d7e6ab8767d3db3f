#pragma once

#include <map>
#include <string>
#include <string_view>

// Reads the properties text format of translation tables:
//
//   # comment            ! comment too          (blank lines are ignored)
//   key=value            key: value             key value
//   long.text=first part \            (a backslash at the very end of a line continues
//             second part                          the text on the next line)
//   escaped\ key=tab\there, line feed\n, \u00e9  (\t \n \r \f, \uXXXX, \x for x)
//
// Blanks around the separator are dropped, trailing blanks of a value are kept; a later
// line for the same key replaces an earlier one. The text is taken as UTF-8; a text that is
// not valid UTF-8 is taken as Latin-1, the traditional encoding of such files, so both kinds
// of file read correctly. The result is UTF-8.
namespace kestrion::PropertiesReader {

// The table of a properties text. Throws std::invalid_argument for a malformed \uXXXX
// escape.
std::map<std::string, std::string> parse(std::string_view text);

// UTF-8 text as is, anything else converted from Latin-1 to UTF-8.
std::string toUtf8(std::string_view bytes);

}  // namespace kestrion::PropertiesReader
