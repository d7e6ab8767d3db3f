#include "clients/uci/protocol/UCIPosition.h"

#include "clients/uci/protocol/UCIInputException.h"
#include "clients/uci/protocol/UCIMove.h"
#include "framework/KestrionException.h"
#include "framework/TextTools.h"
#include "model/board/Board.h"

namespace kestrion {

namespace {

constexpr std::size_t FEN_FIELDS = 6;
// Placement, side to move, castling and en passant: the counters may be left out.
constexpr std::size_t FEN_REQUIRED_FIELDS = 4;

std::string joinFen(const std::vector<std::string>& fields) {
    std::string fen;
    for (const std::string& field : fields) fen += (fen.empty() ? "" : " ") + field;
    return fen;
}

}  // namespace

UCIPosition UCIPosition::parse(const std::string& line) {
    const std::vector<std::string> words = TextTools::splitWords(line);
    UCIPosition position;
    std::size_t at = 1;
    if (at < words.size() && words[at] == "startpos") {
        ++at;
    } else if (at < words.size() && words[at] == "fen") {
        std::vector<std::string> fields;
        for (++at; at < words.size() && words[at] != "moves"; ++at) fields.push_back(words[at]);
        if (fields.size() < FEN_REQUIRED_FIELDS || fields.size() > FEN_FIELDS) {
            throw UCIInputException("a FEN has four to six fields: \"" + joinFen(fields) + "\"");
        }
        if (fields[1] != "w" && fields[1] != "b") {
            throw UCIInputException("the side to move is w or b: \"" + joinFen(fields) + "\"");
        }
        if (fields.size() < FEN_FIELDS) fields.push_back("0");
        if (fields.size() < FEN_FIELDS) fields.push_back("1");
        position.fen = joinFen(fields);
    } else {
        throw UCIInputException("expected startpos or fen: \"" + line + "\"");
    }
    if (at < words.size()) {
        if (words[at] != "moves") {
            throw UCIInputException("expected moves after the position: \"" + line + "\"");
        }
        position.moves.assign(words.begin() + static_cast<std::ptrdiff_t>(at) + 1, words.end());
    }
    return position;
}

std::unique_ptr<GameController> UCIPosition::createGame(std::unique_ptr<Player> white,
                                                        std::unique_ptr<Player> black) const {
    std::unique_ptr<GameController> game;
    if (!fen) {
        game = std::make_unique<GameController>(std::move(white), std::move(black), Board(),
                                                COLOR_WHITE);
    } else {
        try {
            game = std::make_unique<GameController>(std::move(white), std::move(black), *fen);
        } catch (const KestrionException& e) {
            throw UCIInputException("not a playable FEN: \"" + *fen + "\" (" + e.what() + ")",
                                    std::current_exception());
        }
    }
    for (const std::string& text : moves) {
        const MoveInput move = UCIMove::parse(text);
        try {
            game->enterMove(move);
        } catch (const KestrionException&) {
            throw UCIInputException("illegal move \"" + text + "\" in the position",
                                    std::current_exception());
        }
    }
    return game;
}

}  // namespace kestrion
