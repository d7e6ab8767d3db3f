// XBoard protocol lines into the protocol handler, with a scripted engine that answers at
// once with the first legal move. Each line is handed over once the handler has finished
// with the previous one (the engine's move included), as a board program waits for a move.
// Whatever the lines:
//   - the handler ends when its input ends;
//   - it writes nothing but its feature line, coordinate moves and result lines;
//   - its game record holds a legal game: replayed move by move from its first position it
//     reaches the same position.
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "clients/xboard/controller/XBoardController.h"
#include "clients/xboard/controller/XBoardSettings.h"
#include "clients/xboard/xbif/XBoardInterface.h"
#include "engines/Engine.h"
#include "engines/EngineException.h"
#include "engines/EngineTimer.h"
#include "game/chess/Chess.h"
#include "game/game/Game.h"
#include "game/player/PlayerEngine.h"

namespace kestrion {
namespace {

constexpr const char* SCRIPTED_ENGINE = "fuzz.xboard.ScriptedEngine";

class ScriptedEngine : public Engine {
public:
    std::string getEngineName() const override { return "Scripted Engine"; }

    EngineResult computeNextMove(const Board& board, int color, const std::string&) override {
        std::vector<MoveInput> legal = Chess::generateLegalMovesList(board, color);
        if (legal.empty()) throw EngineException("No legal move to play");
        for (MoveInput& move : legal) move.setScore(0);
        return EngineResult(legal.front(), legal, 1, "", 1, 0, 1, 1);
    }
};

// Hands the handler one line at a time; before each line it waits until the engine's
// computation for the previous one has ended.
class LineByLineInput : public std::streambuf {
public:
    explicit LineByLineInput(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    void setHandler(const XBoardInterface* handler) { handler_ = handler; }

protected:
    int_type underflow() override {
        if (next_ == lines_.size()) return traits_type::eof();
        // The reading thread is the one that owns the game between lines.
        if (handler_ != nullptr && handler_->getGameController() != nullptr) {
            const_cast<GameController*>(handler_->getGameController())->waitForEngine();
        }
        current_ = lines_[next_++] + "\n";
        setg(current_.data(), current_.data(), current_.data() + current_.size());
        return traits_type::to_int_type(current_[0]);
    }

private:
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    std::string current_;
    const XBoardInterface* handler_ = nullptr;
};

bool isCoordinateMove(const std::string& text) {
    if (text == "O-O" || text == "O-O-O") return true;
    if (text.size() != 4 && text.size() != 5) return false;
    const auto square = [&](std::size_t at) {
        return text[at] >= 'a' && text[at] <= 'h' && text[at + 1] >= '1' && text[at + 1] <= '8';
    };
    return square(0) && square(2) &&
           (text.size() == 4 || std::string("qrbn").find(text[4]) != std::string::npos);
}

bool isResultLine(const std::string& line) {
    for (const char* result : {"1-0 {", "0-1 {", "1/2-1/2 {"}) {
        if (line.starts_with(result) && line.ends_with("}")) return true;
    }
    return false;
}

void checkOutput(const std::string& output, const std::string& input) {
    std::istringstream lines(output);
    std::string line;
    FUZZ_CHECK(std::getline(lines, line) && line.starts_with("feature "), output);
    while (std::getline(lines, line)) {
        const bool move = line.starts_with("move ") && isCoordinateMove(line.substr(5));
        FUZZ_CHECK(move || isResultLine(line), "line \"" + line + "\" after input:\n" + input);
    }
}

void checkGame(const GameController& controller, const std::string& input) {
    const Game& game = controller.getGame();
    try {
        Game replay(game.getInitialFEN());
        for (const Move& move : game.getHistoryMoves()) {
            replay.enterMove(MoveInput(move.getFrom(), move.getTo(), move.getPromotion()));
        }
        FUZZ_CHECK(replay.getFEN() == game.getFEN(), replay.getFEN() + " vs " + game.getFEN());
    } catch (const std::exception& error) {
        fuzz::fail("the handler's game does not replay from its first position",
                   game.getInitialFEN() + ": " + error.what() + "\ninput:\n" + input);
    }
}

void prepareHandler() {
    static const bool prepared = [] {
        PlayerTools::registerEngineClass(SCRIPTED_ENGINE,
                                         [] { return std::make_shared<ScriptedEngine>(); });
        auto settings = std::make_shared<XBoardSettings>();
        settings->setString(XBoardSettings::ENGINE, SCRIPTED_ENGINE);
        XBoardController::getInstance().setSettings(settings);
        return true;
    }();
    (void)prepared;
}

}  // namespace
}  // namespace kestrion

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrion;
    fuzz::prepareProcess();
    prepareHandler();
    if (size > 2000) return 0;
    const std::string input = fuzz::toText(data, size);
    std::vector<std::string> lines;
    std::istringstream split(input);
    for (std::string line; std::getline(split, line);) lines.push_back(line);

    LineByLineInput buffer(lines);
    std::istream in(&buffer);
    std::ostringstream out;
    {
        XBoardInterface handler(in, out);
        buffer.setHandler(&handler);
        handler.run();
        if (const GameController* controller = handler.getGameController()) {
            checkGame(*controller, input);
        }
    }
    checkOutput(out.str(), input);
    return 0;
}
