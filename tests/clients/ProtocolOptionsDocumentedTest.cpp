// Each protocol announces exactly the options its documentation table gives: the same names in
// the same order, with the same kind, default and range. A new option, a changed range or a
// changed default fails here until docs/protocols.md says so too.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "framework/TextTools.h"
#include "support/TestSupport.h"

namespace kestrion {
namespace {

struct OptionRow {
    std::string name, type, defaultValue, min, max;
    // A combo's choices, joined by ", ".
    std::string choices;

    bool operator==(const OptionRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const OptionRow& row) {
    return out << row.name << " | " << row.type << " | " << row.defaultValue << " | " << row.min
               << " | " << row.max << " | " << row.choices;
}

std::string trim(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t`");
    if (begin == std::string::npos) return "";
    const std::size_t end = text.find_last_not_of(" \t`");
    return text.substr(begin, end - begin + 1);
}

// The rows of the table below the heading `heading`: name, type, default, min, max.
std::vector<OptionRow> documentedOptions(const std::string& heading) {
    const std::string doc = test::readFile(test::fixturePath("../../docs/protocols.md"));
    std::istringstream lines(doc);
    std::string line;
    while (std::getline(lines, line) && line != heading) {
    }
    std::vector<OptionRow> rows;
    bool inTable = false;
    while (std::getline(lines, line)) {
        if (line.rfind("|", 0) != 0) {
            if (inTable) break;
            continue;
        }
        inTable = true;
        std::vector<std::string> cells;
        std::istringstream cellStream(line.substr(1));
        std::string cell;
        while (std::getline(cellStream, cell, '|')) cells.push_back(trim(cell));
        if (cells.size() < 5 || cells[0] == "name" || cells[0].rfind("---", 0) == 0) continue;
        OptionRow row{cells[0], cells[1], cells[2], cells[3], cells[4], ""};
        const std::size_t choices =
            cells.size() > 5 ? cells[5].find("choices: ") : std::string::npos;
        if (choices != std::string::npos) row.choices = cells[5].substr(choices + 9);
        rows.push_back(row);
    }
    return rows;
}

// "option name N type T [default D] [min A] [max B] [var ...]" lines of the uci answer.
std::vector<OptionRow> announcedUciOptions() {
    const test::ProcessResult result = test::runProgram("kestrion", {"uci"}, "uci\nquit\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<OptionRow> rows;
    std::istringstream lines(result.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("option name ", 0) != 0) continue;
        auto field = [&](const std::string& key, const std::vector<std::string>& ends) {
            const std::size_t start = line.find(" " + key + " ");
            if (start == std::string::npos) return std::string();
            const std::size_t from = start + key.size() + 2;
            std::size_t to = std::string::npos;
            for (const std::string& end : ends) to = std::min(to, line.find(" " + end + " ", from));
            return line.substr(from, to == std::string::npos ? std::string::npos : to - from);
        };
        OptionRow row{
            field("name", {"type"}), field("type", {"default"}), field("default", {"min", "var"}),
            field("min", {"max"}),   field("max", {}),           ""};
        for (std::size_t var = line.find(" var "); var != std::string::npos;) {
            const std::size_t next = line.find(" var ", var + 5);
            if (!row.choices.empty()) row.choices += ", ";
            row.choices += line.substr(var + 5, next == std::string::npos ? next : next - var - 5);
            var = next;
        }
        rows.push_back(row);
    }
    return rows;
}

// The option="NAME -KIND ..." parts of the feature line: a spin's default, min and max; a
// combo's default is its starred choice.
std::vector<OptionRow> announcedXBoardOptions() {
    const test::ProcessResult result =
        test::runProgram("kestrion", {"xboard"}, "xboard\nprotover 2\nquit\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<OptionRow> rows;
    std::size_t at = 0;
    while ((at = result.out.find("option=\"", at)) != std::string::npos) {
        const std::size_t from = at + 8;
        const std::size_t to = result.out.find('"', from);
        const std::string option = result.out.substr(from, to - from);
        at = to;
        const std::size_t kindAt = option.find(" -");
        const std::size_t valuesAt = option.find(' ', kindAt + 2);
        OptionRow row;
        row.name = option.substr(0, kindAt);
        row.type = option.substr(kindAt + 2, valuesAt - kindAt - 2);
        const std::string values = option.substr(valuesAt + 1);
        if (row.type == "spin") {
            const std::vector<std::string> words = TextTools::splitWords(values);
            if (words.size() == 3) {
                row.defaultValue = words[0];
                row.min = words[1];
                row.max = words[2];
            }
        } else {
            for (std::size_t begin = 0; begin != std::string::npos;) {
                const std::size_t end = values.find(" /// ", begin);
                std::string choice =
                    values.substr(begin, end == std::string::npos ? end : end - begin);
                if (choice.starts_with("*")) row.defaultValue = choice = choice.substr(1);
                row.choices += (row.choices.empty() ? "" : ", ") + choice;
                begin = end == std::string::npos ? end : end + 5;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(ProtocolOptionsDocumentedTest, EachProtocolAnnouncesExactlyItsDocumentedOptions) {
    struct Case {
        const char* heading;
        std::vector<OptionRow> (*announced)();
    };
    for (const Case& c : {Case{"### UCI options", announcedUciOptions},
                          Case{"### XBoard options", announcedXBoardOptions}}) {
        SCOPED_TRACE(c.heading);
        const std::vector<OptionRow> documented = documentedOptions(c.heading);
        ASSERT_FALSE(documented.empty()) << "no table under " << c.heading;
        EXPECT_EQ(c.announced(), documented);
    }
}

}  // namespace
}  // namespace kestrion
