/*
 * Turns the bytes of a properties text into a sorted table of UTF-8 keys and values. parse first
 * settles the encoding with toUtf8, then lets logicalLines drop comments and join continued lines,
 * then splits each line into key and value, and only then resolves escapes in both halves. This
 * order matters: an escaped separator must still carry its backslash when the line is split. No
 * state outlives a call, and a malformed escape abandons the whole table by exception.
 */
#include "framework/controller/PropertiesReader.h"

#include <stdexcept>
#include <vector>

namespace kestrion::PropertiesReader {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\f'; }

// Writes one code point in one to four bytes, the lead byte holding the top bits and each further
// byte six more. U+00E9 gives 0xC3 0xA9: 0xE9 >> 6 is 3, and 0xE9 & 0x3F is 0x29. Callers must
// pass no surrogate and nothing above 0x10FFFF, as neither is checked here.
void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool isValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid, and the inner loop must not read
        // past it.
        if (i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by sequence length, this rejects overlong forms: 0xC0 0xAF decodes to 0x2F,
        // which is below 0x80 and so should have taken one byte.
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// Logical lines: comments and blank lines dropped, continued lines joined, leading blanks
// of every natural line removed.
std::vector<std::string> logicalLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string current;
    bool continuing = false;
    size_t pos = 0;
    // The bound includes text.size(), so a text ending in a line end gets one more, empty line.
    // That line closes a continuation still open; otherwise it is skipped as blank.
    while (pos <= text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view natural = text.substr(pos, end - pos);
        pos = end + ((end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ? 2 : 1);

        while (!natural.empty() && isBlank(natural.front())) natural.remove_prefix(1);
        // While a line is being continued, '#' and '!' are ordinary text and an empty line ends
        // the continuation.
        if (!continuing && (natural.empty() || natural[0] == '#' || natural[0] == '!')) continue;
        size_t backslashes = 0;
        while (backslashes < natural.size() && natural[natural.size() - 1 - backslashes] == '\\') {
            ++backslashes;
        }
        // Backslashes pair up as escaped backslashes, so only an odd count continues the line:
        // with three at the end, the last is removed and two remain for unescape.
        continuing = backslashes % 2 == 1;
        if (continuing) natural.remove_suffix(1);
        current += natural;
        if (!continuing) {
            lines.push_back(std::move(current));
            current.clear();
        }
    }
    // Reached with continuing set when the text's last character is a continuation backslash with
    // no line end after it; the text gathered so far is still kept.
    if (continuing && !current.empty()) lines.push_back(std::move(current));
    return lines;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Resolves the escapes of a key or value; UTF-16 surrogate pairs written as two \u escapes
// become one character, a lone surrogate becomes U+FFFD.
std::string unescape(std::string_view text) {
    std::string out;
    // A high surrogate waiting for its partner; 0 means none. Everything except a directly
    // following low surrogate must call flushHigh first, or the replacement character would land
    // in the wrong place.
    char32_t pendingHigh = 0;
    auto flushHigh = [&] {
        if (pendingHigh != 0) appendUtf8(out, 0xFFFD);
        pendingHigh = 0;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that is the last character has nothing to escape and is copied as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            flushHigh();
            out += text[i];
            continue;
        }
        const char c = text[++i];
        if (c != 'u') {
            flushHigh();
            out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c == 'f' ? '\f' : c;
            continue;
        }
        char32_t code = 0;
        for (int k = 1; k <= 4; ++k) {
            // A text that ends too early counts as a bad digit, so fewer than four hex digits
            // throw.
            const int digit = i + k < text.size() ? hexValue(text[i + k]) : -1;
            if (digit < 0) {
                throw std::invalid_argument("Malformed \\uxxxx encoding: \"" +
                                            std::string(text.substr(i - 1, 6)) + "\"");
            }
            code = (code << 4) | static_cast<char32_t>(digit);
        }
        i += 4;
        if (code >= 0xDC00 && code <= 0xDFFF && pendingHigh != 0) {
            appendUtf8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (code - 0xDC00));
            pendingHigh = 0;
        } else {
            flushHigh();
            if (code >= 0xD800 && code <= 0xDBFF) {
                pendingHigh = code;
            } else {
                appendUtf8(out, code >= 0xDC00 && code <= 0xDFFF ? 0xFFFD : code);
            }
        }
    }
    flushHigh();
    return out;
}

}  // namespace

// The choice covers the whole text: one invalid byte makes every byte count as Latin-1, even those
// that form valid UTF-8 sequences.
std::string toUtf8(std::string_view bytes) {
    if (isValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    // Latin-1 byte values equal their code points. The unsigned cast keeps 0xE9 from becoming a
    // huge code where char is signed.
    for (char c : bytes) appendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

std::map<std::string, std::string> parse(std::string_view text) {
    const std::string utf8 = toUtf8(text);
    std::map<std::string, std::string> table;
    for (const std::string& line : logicalLines(utf8)) {
        // The key ends at the first separator ('=', ':' or a blank) not escaped by a backslash.
        size_t keyEnd = 0;
        bool escaped = false;
        while (keyEnd < line.size()) {
            const char c = line[keyEnd];
            if (!escaped && (c == '=' || c == ':' || isBlank(c))) break;
            // A backslash that is itself escaped does not escape what follows: in a\\=b the '='
            // ends the key, in a\=b it belongs to it.
            escaped = c == '\\' && !escaped;
            ++keyEnd;
        }
        // Blanks, at most one '=' or ':', and blanks again separate key and value.
        size_t valueStart = keyEnd;
        bool separator = false;
        while (valueStart < line.size()) {
            const char c = line[valueStart];
            // Only the first '=' or ':' is skipped, so "key = = x" has the value "= x". A line
            // without a separator gets an empty value.
            if (!separator && (c == '=' || c == ':')) {
                separator = true;
            } else if (!isBlank(c)) {
                break;
            }
            ++valueStart;
        }
        table[unescape(std::string_view(line).substr(0, keyEnd))] =
            unescape(std::string_view(line).substr(valueStart));
    }
    return table;
}

}  // namespace kestrion::PropertiesReader
