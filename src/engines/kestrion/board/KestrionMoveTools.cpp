#include "engines/kestrion/board/KestrionMoveTools.h"

#include <cctype>

#include "game/board/Board.h"
#include "game/board/BoardTools.h"
#include "game/game/GameException.h"

namespace kestrion::KestrionMoveTools {

namespace {

// What a move text asks for, once taken apart.
struct SanQuery {
    int piece = PIECE_PAWN;
    std::string destination;
    std::string disambiguation;
    int promotion = 0;  // 0: no promotion required
};

// Square names compare without regard to case ("F3" is f3).
bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Takes apart a non-castling text. A text too short to name a destination yields an empty
// destination, which no move matches.
SanQuery parse(std::string text) {
    SanQuery query;
    if (!text.empty() && (text.back() == '+' || text.back() == '#')) text.pop_back();
    if (text.size() >= 2 && text[text.size() - 2] == '=') {
        query.promotion = BoardTools::getPieceCodeByDescription(text.substr(text.size() - 1));
        text.resize(text.size() - 2);
    }
    if (text.size() < 2) return query;
    query.destination = text.substr(text.size() - 2);
    std::string prefix = text.substr(0, text.size() - 2);
    if (prefix.empty()) return query;
    if (prefix.back() == 'x') prefix.pop_back();
    if (!prefix.empty() && std::isupper(static_cast<unsigned char>(prefix[0]))) {
        query.piece = BoardTools::getPieceCodeByDescription(prefix.substr(0, 1));
        query.disambiguation = prefix.substr(1);
    } else {
        query.disambiguation = prefix.substr(0, 1);
    }
    return query;
}

// Origin square, rank digit or file letter, as the text gives it.
bool passesDisambiguation(const std::string& origin, const std::string& disambiguation) {
    if (disambiguation.empty()) return true;
    if (disambiguation.size() == 2) return equalsIgnoreCase(origin, disambiguation);
    const char first = disambiguation[0];
    if (std::isdigit(static_cast<unsigned char>(first))) return origin.back() == first;
    if (std::isalpha(static_cast<unsigned char>(first))) return origin.front() == first;
    return false;
}

// Piece, destination, required promotion and disambiguation all agree.
bool matches(const KestrionMove& move, const SanQuery& query) {
    if (move.piece != query.piece || query.destination.empty()) return false;
    if (!equalsIgnoreCase(move.getToSquareName(), query.destination)) return false;
    if (query.promotion != 0 && move.promotion != query.promotion) return false;
    return passesDisambiguation(move.getFromSquareName(), query.disambiguation);
}

}  // namespace

// Castling by its prefix, everything else by parsing; exactly one candidate must remain.
KestrionMove& findMove(const std::string& san, std::vector<KestrionMove>& moves) {
    if (san.starts_with("O-O-O")) {
        for (KestrionMove& move : moves) {
            if (move.isCastlingLong()) return move;
        }
        throw GameIllegalMoveException("Castling long move not found");
    }
    if (san.starts_with("O-O")) {
        for (KestrionMove& move : moves) {
            if (move.isCastlingShort()) return move;
        }
        throw GameIllegalMoveException("Castling short move not found");
    }
    const SanQuery query = parse(san);
    KestrionMove* found = nullptr;
    int candidates = 0;
    for (KestrionMove& move : moves) {
        if (!matches(move, query)) continue;
        found = &move;
        ++candidates;
    }
    if (candidates != 1) {
        throw GameIllegalMoveException("No unique move found. " + std::to_string(candidates) +
                                       " oldmove: " + san);
    }
    return *found;
}

}  // namespace kestrion::KestrionMoveTools
