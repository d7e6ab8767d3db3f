/*
 * Feeds small texts in the Java properties format to PropertiesReader::parse and compares the
 * whole resulting map, so a surplus key fails just as a missing one or a wrong value does. Texts
 * that must be refused are checked apart, by the type of the exception alone.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/controller/PropertiesReader.h"

namespace kestrion {
namespace {

using Table = std::map<std::string, std::string>;

TEST(PropertiesReaderTest, ReadsTheLineForms) {
    struct Case {
        const char* name;
        std::string text;
        Table expected;
    };
    // In these literals a doubled backslash is one backslash in the parsed text. The escaped
    // backslash case thus reads k=a, two backslashes, a line end, j=b: the pair yields one
    // backslash and j=b stays a line of its own. Expected values are UTF-8 bytes, so the lone
    // Latin-1 byte FC must come out as C3 BC.
    const Case cases[] = {
        {"equals", "Menu.File=File\n", {{"Menu.File", "File"}}},
        {"colon with blanks", "Common.Ok : Ok\n", {{"Common.Ok", "Ok"}}},
        {"blank as separator", "key value with blanks\n", {{"key", "value with blanks"}}},
        {"blanks, then one separator", "key  =  =x\n", {{"key", "=x"}}},
        {"separator in value", "url=http://x/?a=b\n", {{"url", "http://x/?a=b"}}},
        {"empty value", "empty=\nalone\n", {{"empty", ""}, {"alone", ""}}},
        {"trailing blanks kept", "k=v  \n", {{"k", "v  "}}},
        {"comments and blank lines",
         "# comment\n  ! also a comment\n\n   \t\nk=v\n#k=w\n",
         {{"k", "v"}}},
        {"comment ending with backslash does not continue", "# c \\\nk=v\n", {{"k", "v"}}},
        {"continuation drops leading blanks", "k=first \\\n     second\n", {{"k", "first second"}}},
        {"continued twice", "k=a\\\n b\\\n\tc\n", {{"k", "abc"}}},
        {"escaped backslash does not continue", "k=a\\\\\nj=b\n", {{"k", "a\\"}, {"j", "b"}}},
        {"continuation at end of file", "k=a\\", {{"k", "a"}}},
        {"CR LF and CR line ends", "a=1\r\nb=2\rc=3", {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
        {"escapes", "k=tab\\tnl\\nret\\rff\\f\\q\\\\\n", {{"k", "tab\tnl\nret\rff\fq\\"}}},
        {"escaped separators in key", "a\\=b\\:c\\ d=e\n", {{"a=b:c d", "e"}}},
        {"unicode escapes", "k=\\u00e9\\u20AC\n", {{"k", "\xC3\xA9\xE2\x82\xAC"}}},
        {"surrogate pair", "k=\\ud83d\\ude00\n", {{"k", "\xF0\x9F\x98\x80"}}},
        {"lone surrogate", "k=\\ud83dx\n", {{"k", "\xEF\xBF\xBDx"}}},
        {"later line wins", "k=1\nk=2\n", {{"k", "2"}}},
        {"UTF-8 kept", "k=Z\xC3\xBCge\n", {{"k", "Z\xC3\xBCge"}}},
        {"Latin-1 converted", "k=Z\xFCge\n", {{"k", "Z\xC3\xBCge"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PropertiesReader::parse(c.text), c.expected);
    }
}

TEST(PropertiesReaderTest, MalformedUnicodeEscapeIsAnError) {
    // Each text falls short of four hex digits: the line ends after two, a G stands last, or the
    // text stops right after the u.
    for (const char* text : {"k=\\u12\n", "k=\\u12G4\n", "k=\\u"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(PropertiesReader::parse(text), std::invalid_argument);
    }
}

}  // namespace
}  // namespace kestrion
