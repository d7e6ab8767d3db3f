/*
 * Keeps the arrows and marked squares of one position and converts them to and from the commands
 * in a PGN comment. toggle() changes them by gesture, fromComment() reads them and writeTo() puts
 * them back; the variants for a node first choose which comment is meant. Within each list a place
 * occurs at most once, whatever its colour, and a marked square has an empty `to`.
 */
#include "clients/desktop/gui/board/BoardMarks.h"

#include <algorithm>
#include <utility>

namespace kestrion {

namespace {

constexpr const char* ARROWS = "cal";
constexpr const char* SQUARES = "csl";

// Exactly two characters in lower case: "e4" passes, "E4" and "e9" do not.
bool isSquare(const std::string& name) {
    return name.size() == 2 && name[0] >= 'a' && name[0] <= 'h' && name[1] >= '1' && name[1] <= '8';
}

bool isColour(char colour) { return std::string_view("GRYB").find(colour) != std::string::npos; }

// "Ge2e4,Rd7d5": the value of one command.
std::string valueOf(const std::vector<PgnCommand::Mark>& marks) {
    std::string value;
    for (const PgnCommand::Mark& mark : marks) {
        if (!value.empty()) value += ',';
        // A marked square has no second name, so the same line gives "Ge2e4" for an arrow and
        // "Gd4" for a square.
        value += mark.color + mark.from + mark.to;
    }
    return value;
}

}  // namespace

char BoardMarks::colourFor(bool shift, bool control, bool alt) {
    if (shift) return RED;
    if (control) return YELLOW;
    if (alt) return BLUE;
    return GREEN;
}

bool BoardMarks::toggle(char colour, const std::string& from, const std::string& to) {
    if (!isColour(colour) || !isSquare(from) || !isSquare(to)) return false;
    if (from == to) {
        toggleIn(squares_, {colour, from, ""});
    } else {
        toggleIn(arrows_, {colour, from, to});
    }
    return true;
}

// Looks for the place without regard to colour. A green e2-e4 drawn over in red turns red and
// keeps its position in the list; red once more removes it.
void BoardMarks::toggleIn(std::vector<Mark>& marks, Mark mark) {
    const auto same = std::find_if(marks.begin(), marks.end(), [&](const Mark& drawn) {
        return drawn.from == mark.from && drawn.to == mark.to;
    });
    if (same == marks.end()) {
        marks.push_back(std::move(mark));
    } else if (same->color == mark.color) {
        marks.erase(same);
    } else {
        same->color = mark.color;
    }
}

void BoardMarks::clear() {
    arrows_.clear();
    squares_.clear();
}

// A file may hold a mark twice, or one place in two colours: the last word counts, as it
// would have had it been drawn in that order.
BoardMarks BoardMarks::fromComment(const PgnComment& comment) {
    BoardMarks marks;
    for (const PgnCommand& command : comment.getCommands()) {
        const bool arrows = command.getName() == ARROWS;
        if (!arrows && command.getName() != SQUARES) continue;
        for (Mark& mark : command.getMarks()) {
            // Leaves out an arrow without a target, a square mark with one, and an arrow that ends
            // where it began.
            if (arrows != !mark.to.empty() || mark.from == mark.to) continue;
            std::vector<Mark>& into = arrows ? marks.arrows_ : marks.squares_;
            const auto same = std::find_if(into.begin(), into.end(), [&](const Mark& kept) {
                return kept.from == mark.from && kept.to == mark.to;
            });
            if (same != into.end()) into.erase(same);
            into.push_back(std::move(mark));
        }
    }
    return marks;
}

void BoardMarks::writeTo(PgnComment& comment) const {
    // Other commands keep their order and the marks follow them. An empty list writes no command,
    // so clearing the marks also removes them from the comment.
    std::vector<PgnCommand> commands;
    for (const PgnCommand& command : comment.getCommands()) {
        if (command.getName() != ARROWS && command.getName() != SQUARES)
            commands.push_back(command);
    }
    if (!arrows_.empty()) commands.emplace_back(ARROWS, valueOf(arrows_));
    if (!squares_.empty()) commands.emplace_back(SQUARES, valueOf(squares_));
    comment.setCommands(std::move(commands));
}

// True just for a root without a comment of its own whose first move has one before it; ofNode()
// and writeTo() share this test, so marks go back to the comment they were read from.
bool BoardMarks::holdsFirstComment(const PgnNode& node) {
    return node.isRoot() && node.getCommentAfter().isEmpty() && node.next() != nullptr &&
           !node.next()->getCommentBefore().isEmpty();
}

BoardMarks BoardMarks::ofNode(const PgnNode& node) {
    return fromComment(holdsFirstComment(node) ? node.next()->getCommentBefore()
                                               : node.getCommentAfter());
}

void BoardMarks::writeTo(PgnNode& node) const {
    writeTo(holdsFirstComment(node) ? node.next()->commentBefore() : node.commentAfter());
}

}  // namespace kestrion
