// DesktopGame's game tree: how it follows the moves played, and the edits the move list makes.
#include <algorithm>
#include <cstdio>

#include "clients/desktop/controller/DesktopGame.h"
#include "clients/desktop/gui/Desktop.h"
#include "clients/desktop/gui/board/BoardMarks.h"
#include "control/player/Player.h"
#include "framework/KestrionException.h"
#include "model/move/MoveInput.h"
#include "model/pgn/PGN.h"

namespace kestrion {

namespace {

// A clock as a game file's "[%clk h:mm:ss]" gives it: whole seconds, as a clock reads.
std::string clockValue(long long millis) {
    const long long seconds = std::max(0LL, millis) / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

void setClockCommand(PgnComment& comment, long long millis) {
    std::vector<PgnCommand> commands{PgnCommand("clk", clockValue(millis))};
    for (const PgnCommand& command : comment.getCommands()) {
        if (command.getName() != "clk") commands.push_back(command);
    }
    comment.setCommands(std::move(commands));
}

// The player's name; "?" for an engine that cannot be made, which fails when it is to move.
std::string nameOf(const Player& player) {
    try {
        return player.getPlayerName();
    } catch (const KestrionException&) {
        return "?";
    }
}

// The first move of the variation `node` lies in; the main line's nodes are their own.
const PgnNode& variationStart(const PgnNode& node) {
    const PgnNode* start = &node;
    while (start->indexInParent() == 0 && !start->getParent()->isRoot()) start = start->getParent();
    return *start;
}

bool holds(const PgnNode& from, const PgnNode* node) {
    if (&from == node) return true;
    return std::any_of(from.getChildren().begin(), from.getChildren().end(),
                       [&](const auto& child) { return holds(*child, node); });
}

}  // namespace

void DesktopGame::followGame() {
    const GameController* game = getGameController();
    current_ = &tree_.getRoot();
    if (game == nullptr) return;
    const Game& record = game->getGame();
    for (const Move& move : record.getHistoryMoves()) {
        current_ = &tree_.addMove(*current_, move.getSanDescription());
    }
    // The human whose side an engine plays for one move keeps the name.
    for (const int color : {COLOR_WHITE, COLOR_BLACK}) {
        const Player& player = lentPlayer_ && lentColor_ == color ? *lentPlayer_ : getPlayer(color);
        tree_.setTag(color == COLOR_WHITE ? "White" : "Black", nameOf(player));
    }
    if (!record.getTermination().empty()) tree_.setTag("Termination", record.getTermination());
    // A line that stops short of the tree's end leaves the game's result as the file gave it.
    if (current_->next() == nullptr) tree_.setResult(PGN::getGameResult(record));
}

const PgnNode& DesktopGame::getNodeAtPly(int ply) const {
    const PgnNode* node = current_;
    while (node->getParent() != nullptr && node->getPly() > ply) node = node->getParent();
    return *node;
}

const OpeningTable::Opening* DesktopGame::getOpening(int ply) const {
    const OpeningTable& table = OpeningTable::getDefault();
    for (const PgnNode* node = &getNodeAtPly(ply); node != nullptr; node = node->getParent()) {
        if (const OpeningTable::Opening* opening = table.find(node->getFen())) return opening;
    }
    return nullptr;
}

void DesktopGame::recordMove() {
    pressClock();
    followGame();
    if (clock_ && !current_->isRoot()) {
        setClockCommand(current_->commentAfter(), clock_->remaining(current_->getColor(), now()));
    }
}

bool DesktopGame::isPromotionMoveAt(int ply, const MoveInput& moveInput) const {
    if (!takesMovesAtEarlierPositions()) return false;
    try {
        return tree_.gameTo(getNodeAtPly(ply)).isPromotionMove(moveInput);
    } catch (const KestrionException&) {
        return false;
    }
}

bool DesktopGame::isOnLinePlayed(const PgnNode& node) const {
    for (const PgnNode* step = current_; step != nullptr; step = step->getParent()) {
        if (step == &node) return true;
    }
    return false;
}

// The tree is this object's: the move list hands back nodes it was shown, read-only.
PgnNode* DesktopGame::editable(const PgnNode* node) {
    return node != nullptr && holds(tree_.getRoot(), node) ? const_cast<PgnNode*>(node) : nullptr;
}

std::optional<int> DesktopGame::goToNode(const PgnNode* node) {
    PgnNode* target = editable(node);
    if (target == nullptr) return std::nullopt;
    if (isOnLinePlayed(*target)) return target->getPly();
    if (!takesMovesAtEarlierPositions()) return std::nullopt;
    const PgnNode* end = target;
    while (end->next() != nullptr) end = end->next();
    playLine(*end);
    return target->getPly();
}

void DesktopGame::playLine(const PgnNode& end) {
    getGameController()->getGame() = tree_.gameTo(end);
    followGame();
    desktop_.gameLoaded();
    continueGame();
}

void DesktopGame::promoteVariation(const PgnNode* node) {
    PgnNode* target = editable(node);
    if (target == nullptr || target->isRoot()) return;
    tree_.promoteVariation(const_cast<PgnNode&>(variationStart(*target)));
    desktop_.updateHistory();
}

bool DesktopGame::deleteVariation(const PgnNode* node) {
    PgnNode* target = editable(node);
    if (target == nullptr || target->isRoot()) return false;
    PgnNode& start = const_cast<PgnNode&>(variationStart(*target));
    // The main line stays: its moves are taken back, not deleted.
    if (start.indexInParent() == 0) return false;
    if (isOnLinePlayed(start)) {
        // The game leaves the variation for the line it branched from.
        if (!takesMovesAtEarlierPositions()) return false;
        PgnNode& branch = *start.getParent();
        tree_.deleteVariation(start);
        const PgnNode* end = &branch;
        while (end->next() != nullptr) end = end->next();
        playLine(*end);
        return true;
    }
    tree_.deleteVariation(start);
    desktop_.updateHistory();
    return true;
}

void DesktopGame::setComment(const PgnNode* node, const std::string& text) {
    if (PgnNode* target = editable(node)) {
        target->commentAfter().setText(text);
        desktop_.updateHistory();
    }
}

void DesktopGame::setMarks(const PgnNode* node, const BoardMarks& marks) {
    if (PgnNode* target = editable(node)) {
        marks.writeTo(*target);
        desktop_.updateHistory();
    }
}

void DesktopGame::setMoveGlyph(const PgnNode* node, int nag) {
    PgnNode* target = editable(node);
    if (target == nullptr || target->isRoot()) return;
    // One judgement of the move ($1..$6) at a time; the other glyphs stay.
    std::vector<int> nags;
    if (nag >= 1 && nag <= 6) nags.push_back(nag);
    for (const int kept : target->getNags()) {
        if (kept < 1 || kept > 6) nags.push_back(kept);
    }
    target->setNags(std::move(nags));
    desktop_.updateHistory();
}

void DesktopGame::editGameTree(const std::function<void(PgnGame&)>& edit) {
    edit(tree_);
    desktop_.updateHistory();
}

}  // namespace kestrion
