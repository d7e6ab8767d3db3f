// The Engine option of the XBoard front end: the feature line offers both built-in engines,
// marking the one of the settings, and "option Engine=NAME" switches both players at once,
// before the first game and during one.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "clients/xboard/controller/XBoardController.h"
#include "clients/xboard/controller/XBoardSettings.h"
#include "clients/xboard/xbif/XBoardInterface.h"
#include "control/player/PlayerEngine.h"
#include "engines/kestrion/KestrionEngine.h"
#include "engines/list/BuiltInEngines.h"
#include "engines/pro/ProEngine.h"

namespace kestrion {
namespace {

struct Outcome {
    std::string featureLine;
    std::string white;
    std::string black;
};

// Runs the protocol loop over `input` with the engine of the settings, and names the engines
// of the two players of the game it ends with.
Outcome runSession(const std::string& settingsEngine, const std::string& input) {
    auto settings = std::make_shared<XBoardSettings>();
    settings->setString(XBoardSettings::ENGINE, settingsEngine);
    XBoardController::getInstance().setSettings(settings);
    std::istringstream in(input);
    std::ostringstream out;
    XBoardInterface xboard(in, out);
    xboard.run();
    Outcome outcome;
    std::istringstream lines(out.str());
    std::getline(lines, outcome.featureLine);
    const GameController* game = xboard.getGameController();
    if (game == nullptr) return outcome;
    auto nameOf = [](const Player& player) {
        const auto* engine = dynamic_cast<const PlayerEngine*>(&player);
        return engine == nullptr ? std::string() : engine->getEngineInstance()->getEngineName();
    };
    outcome.white = nameOf(game->getPlayerWhite());
    outcome.black = nameOf(game->getPlayerBlack());
    return outcome;
}

TEST(XBoardEngineOptionTest, FeatureLineMarksTheEngineOfTheSettings) {
    struct Case {
        const char* engine;
        const char* option;
    };
    const Case cases[] = {
        {KestrionEngine::ENGINE_CLASS_NAME,
         "option=\"Engine -combo *Kestrion Engine 0.5 /// Kestrion Pro 1.0\""},
        {ProEngine::ENGINE_CLASS_NAME,
         "option=\"Engine -combo Kestrion Engine 0.5 /// *Kestrion Pro 1.0\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine);
        const Outcome outcome = runSession(c.engine, "xboard\nprotover 2\nquit\n");
        EXPECT_NE(outcome.featureLine.find(c.option), std::string::npos) << outcome.featureLine;
    }
}

TEST(XBoardEngineOptionTest, OptionSwitchesBothPlayers) {
    struct Case {
        const char* name;
        const char* settingsEngine;
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"before the first game", KestrionEngine::ENGINE_CLASS_NAME,
         "option Engine=Kestrion Pro 1.0\nnew\nquit\n", ProEngine::ENGINE_NAME},
        {"during a game, with its time control", KestrionEngine::ENGINE_CLASS_NAME,
         "new\nlevel 40 1 0\noption Engine=Kestrion Pro 1.0\nquit\n", ProEngine::ENGINE_NAME},
        {"and back", ProEngine::ENGINE_CLASS_NAME, "new\noption Engine=Kestrion Engine 0.5\nquit\n",
         KestrionEngine::ENGINE_NAME},
        {"an unknown engine changes nothing", ProEngine::ENGINE_CLASS_NAME,
         "new\noption Engine=Nonesuch 1.0\nquit\n", ProEngine::ENGINE_NAME},
        {"another option changes nothing", KestrionEngine::ENGINE_CLASS_NAME,
         "new\noption Hash=64\nquit\n", KestrionEngine::ENGINE_NAME},
        {"the next new game keeps it", KestrionEngine::ENGINE_CLASS_NAME,
         "new\noption Engine=Kestrion Pro 1.0\nnew\nquit\n", ProEngine::ENGINE_NAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = runSession(c.settingsEngine, c.input);
        EXPECT_EQ(outcome.white, c.expected);
        EXPECT_EQ(outcome.black, c.expected);
    }
}

// The time control set before the switch stays with the new engine.
TEST(XBoardEngineOptionTest, SwitchKeepsTheTimeControl) {
    auto settings = std::make_shared<XBoardSettings>();
    settings->setString(XBoardSettings::ENGINE, KestrionEngine::ENGINE_CLASS_NAME);
    XBoardController::getInstance().setSettings(settings);
    std::istringstream in("new\nsd 3\noption Engine=Kestrion Pro 1.0\nquit\n");
    std::ostringstream out;
    XBoardInterface xboard(in, out);
    xboard.run();
    const auto& white =
        dynamic_cast<const PlayerEngine&>(xboard.getGameController()->getPlayerWhite());
    EXPECT_EQ(white.getEngineSettings()->getGameMode(), EngineSettings::GAME_MODE_FIXED_DEPTH);
    EXPECT_EQ(white.getEngineSettings()->getInt(EngineSettings::FIXED_DEPTH), 3);
}

// cores gives the engine no more search threads than it takes (Kestrion Engine's count is its
// own: one in its settings), and the count outlasts a time control and an engine switch.
TEST(XBoardEngineOptionTest, CoresAreCappedByTheEngine) {
    struct Case {
        const char* input;
        int threads;
    };
    const int proMost = findBuiltInEngineByClass(ProEngine::ENGINE_CLASS_NAME)->maxThreads;
    const Case cases[] = {
        {"option Engine=Kestrion Pro 1.0\nnew\ncores 3\nsd 2\nquit\n", 3},
        {"option Engine=Kestrion Pro 1.0\nnew\ncores 999\nquit\n", proMost},
        {"new\ncores 4\nquit\n", 1},
        {"new\nmemory 16\ncores 0\nquit\n",
         EngineSettings().getInt(EngineSettings::SEARCH_THREADS)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        auto settings = std::make_shared<XBoardSettings>();
        settings->setString(XBoardSettings::ENGINE, KestrionEngine::ENGINE_CLASS_NAME);
        XBoardController::getInstance().setSettings(settings);
        std::istringstream in(c.input);
        std::ostringstream out;
        XBoardInterface xboard(in, out);
        xboard.run();
        const auto& white =
            dynamic_cast<const PlayerEngine&>(xboard.getGameController()->getPlayerWhite());
        EXPECT_EQ(white.getEngineSettings()->getInt(EngineSettings::SEARCH_THREADS), c.threads);
    }
}

}  // namespace
}  // namespace kestrion
