/*
 * Merges built-in and outside engines into one list of choices, finds a choice by name and creates
 * the engine behind it. A choice carries either a table pointer or its own outside description,
 * and that decides how the engine is made.
 */
#include "engines/list/EngineChoice.h"

#include <utility>

#include "engines/external/UciEngine.h"
#include "engines/external/XBoardEngine.h"

namespace kestrion {

std::shared_ptr<Engine> EngineChoice::create() const {
    // A built-in entry takes precedence; without one, `outside` must be set, as it is dereferenced
    // unchecked.
    if (builtIn) return builtIn->create();
    return createOutsideEngine(*outside);
}

std::vector<EngineChoice> engineChoices(const std::vector<OutsideEngine>& outside) {
    std::vector<EngineChoice> choices;
    for (const BuiltInEngine& engine : builtInEngines()) {
        EngineChoice choice;
        choice.name = engine.name;
        choice.shortName = engine.shortName;
        // Refers to the static table entry, so it stays valid after this list is gone.
        choice.builtIn = &engine;
        choices.push_back(std::move(choice));
    }
    for (const OutsideEngine& engine : outside) {
        EngineChoice choice;
        choice.name = engine.name;
        // An outside engine has a single name, which serves for both lookups.
        choice.shortName = engine.name;
        choice.outside = engine;
        choices.push_back(std::move(choice));
    }
    return choices;
}

std::optional<EngineChoice> findEngineByName(std::string_view name,
                                             const std::vector<OutsideEngine>& outside) {
    // Built-in engines are listed first, so one of them wins over an outside engine of the same
    // name. The list is temporary, which is why the match can be moved out.
    for (EngineChoice& choice : engineChoices(outside)) {
        if (choice.name == name || choice.shortName == name) return std::move(choice);
    }
    return std::nullopt;
}

std::shared_ptr<Engine> createOutsideEngine(const OutsideEngine& engine,
                                            std::chrono::milliseconds handshakeTimeout) {
    // Every protocol value other than UCI is handled as XBoard.
    if (engine.protocol == OutsideEngine::Protocol::UCI) {
        auto uci = std::make_shared<UciEngine>(engine.command, engine.arguments, handshakeTimeout,
                                               engine.optionValues);
        uci->setWorkingDirectory(engine.workingDirectory);
        return uci;
    }
    auto xboard =
        std::make_shared<XBoardEngine>(engine.command, engine.arguments, handshakeTimeout,
                                       std::vector<std::pair<std::string, std::string>>(
                                           engine.optionValues.begin(), engine.optionValues.end()));
    xboard->setWorkingDirectory(engine.workingDirectory);
    return xboard;
}

}  // namespace kestrion
