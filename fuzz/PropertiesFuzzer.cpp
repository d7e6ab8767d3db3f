// Translation (properties) files into the properties reader. Whatever the bytes, the table
// holds UTF-8 text only, and the table written out again in the properties format (every
// special character escaped) reads back as the same table. A malformed \uXXXX escape is the
// only refusal.
#include <map>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "framework/controller/PropertiesReader.h"

namespace kestrion {
namespace {

using Table = std::map<std::string, std::string>;

// Valid UTF-8 reads back unchanged; anything else would be taken for Latin-1.
bool isUtf8(const std::string& text) { return PropertiesReader::toUtf8(text) == text; }

std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\f':
                out += "\\f";
                break;
            case ' ':
            case '=':
            case ':':
            case '#':
            case '!':
                out += '\\';
                out += c;
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string write(const Table& table) {
    std::string text;
    for (const auto& [key, value] : table) text += escape(key) + "=" + escape(value) + "\n";
    return text;
}

}  // namespace
}  // namespace kestrion

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrion;
    fuzz::prepareProcess();
    if (size > 8192) return 0;
    Table table;
    try {
        table = PropertiesReader::parse(fuzz::toText(data, size));
    } catch (const std::invalid_argument&) {
        return 0;
    }
    for (const auto& [key, value] : table) {
        FUZZ_CHECK(isUtf8(key) && isUtf8(value), key + "=" + value);
    }
    const std::string written = write(table);
    const Table again = PropertiesReader::parse(written);
    FUZZ_CHECK(again == table, "written:\n" + written);
    return 0;
}
