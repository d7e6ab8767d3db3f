#include "model/pgn/PgnGameWriter.h"

#include <array>
#include <vector>

#include "framework/TextTools.h"
#include "model/pgn/OpeningTable.h"
#include "model/pgn/PgnGame.h"

namespace kestrion::PgnGameWriter {

namespace {

constexpr std::array<std::pair<const char*, const char*>, 7> SEVEN_TAG_ROSTER = {{
    {"Event", "?"},
    {"Site", "?"},
    {"Date", "????.??.??"},
    {"Round", "?"},
    {"White", "?"},
    {"Black", "?"},
    {"Result", "*"},
}};

bool isRosterTag(const std::string& name) {
    for (const auto& [tag, fallback] : SEVEN_TAG_ROSTER) {
        if (name == tag) return true;
    }
    return false;
}

// The movetext as tokens; a token that may not stand apart from the one before it (a
// closing parenthesis) is glued to it.
class Movetext {
public:
    void add(std::string token) {
        tokens_.push_back(opening_ ? "(" + std::move(token) : std::move(token));
        opening_ = false;
    }
    void glue(const std::string& text) { tokens_.back() += text; }

    // A command such as [%eval 0.35] stays on one line, as readers that look for it by line
    // expect; the comment's other words may break anywhere.
    void addComment(const PgnComment& comment) {
        std::vector<std::string> words;
        bool inCommand = false;
        for (std::string& word : TextTools::splitWords(comment.toString())) {
            if (inCommand) {
                words.back() += " " + word;
            } else {
                words.push_back(std::move(word));
            }
            const std::string& last = words.back();
            const std::size_t opened = last.rfind("[%");
            inCommand = opened != std::string::npos && last.find(']', opened) == std::string::npos;
        }
        for (std::size_t i = 0; i < words.size(); ++i) {
            add((i == 0 ? "{" : "") + words[i] + (i + 1 == words.size() ? "}" : ""));
        }
    }

    void addLine(const PgnNode& first);

    std::string wrapped() const {
        std::string text;
        std::size_t column = 0;
        for (const std::string& token : tokens_) {
            if (column > 0 && column + 1 + token.size() > MAX_LINE_LENGTH) {
                text += '\n';
                column = 0;
            } else if (column > 0) {
                text += ' ';
                ++column;
            }
            text += token;
            column += token.size();
        }
        return text + '\n';
    }

private:
    // One move with its number, glyphs and comments; true when a black move after it needs
    // its number again.
    bool addMove(const PgnNode& node, bool numberBlack) {
        if (!node.getCommentBefore().isEmpty()) {
            addComment(node.getCommentBefore());
            numberBlack = true;
        }
        const std::string number = std::to_string(node.getMoveNumber());
        if (node.getColor() == COLOR_WHITE) {
            add(number + ".");
        } else if (numberBlack) {
            add(number + "...");
        }
        add(node.getSan());
        for (int nag : node.getNags()) add("$" + std::to_string(nag));
        if (node.getCommentAfter().isEmpty()) return false;
        addComment(node.getCommentAfter());
        return true;
    }

    std::vector<std::string> tokens_;
    bool opening_ = false;
};

// A line from its first move to its end; each move's alternatives follow it in parentheses.
// Only variations recurse, and the reader limits their nesting.
void Movetext::addLine(const PgnNode& first) {
    bool numberBlack = true;
    for (const PgnNode* node = &first; node; node = node->next()) {
        numberBlack = addMove(*node, numberBlack);
        if (node->indexInParent() != 0) continue;
        const auto& siblings = node->getParent()->getChildren();
        for (std::size_t i = 1; i < siblings.size(); ++i) {
            opening_ = true;  // the variation's first token carries its parenthesis
            addLine(*siblings[i]);
            glue(")");
            numberBlack = true;
        }
    }
}

}  // namespace

std::string tagLine(const std::string& name, const std::string& value) {
    std::string escaped;
    escaped.reserve(value.size());
    for (char c : value) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c == '\n' || c == '\r' ? ' ' : c;
    }
    return "[" + name + " \"" + escaped + "\"]\n";
}

std::string writeTags(const PgnGame& game) {
    std::string text;
    for (const auto& [name, fallback] : SEVEN_TAG_ROSTER) {
        const std::string value =
            std::string(name) == "Result" ? game.getResult() : game.getTag(name);
        text += tagLine(name, value.empty() ? fallback : value);
    }
    if (!game.startsFromStandardPosition() && !game.hasTag("FEN")) {
        if (!game.hasTag("SetUp")) text += tagLine("SetUp", "1");
        text += tagLine("FEN", game.getStartFen());
    }
    if (!game.hasTag("ECO") && !game.hasTag("Opening")) {
        if (const OpeningTable::Opening* opening = OpeningTable::getDefault().classify(game)) {
            text += tagLine("ECO", opening->eco) + tagLine("Opening", opening->name);
        }
    }
    for (const auto& [name, value] : game.getTags()) {
        if (!isRosterTag(name)) text += tagLine(name, value);
    }
    return text + "\n";
}

std::string write(const PgnGame& game) {
    Movetext movetext;
    const PgnNode& root = game.getRoot();
    if (!root.getCommentAfter().isEmpty()) movetext.addComment(root.getCommentAfter());
    if (root.next()) movetext.addLine(*root.next());
    movetext.add(game.getResult());
    return writeTags(game) + movetext.wrapped();
}

}  // namespace kestrion::PgnGameWriter
