#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engines/EngineSettings.h"
#include "game/player/Player.h"

namespace kestrion {

class Engine;

// Creates a new engine object of one implementation.
using EngineClass = std::function<std::shared_ptr<Engine>()>;

// A side played by an engine: which implementation to create for every move, and the settings
// handed to each engine it creates.
class PlayerEngine : public Player {
public:
    // An empty engine class stands for an implementation name that is not registered.
    PlayerEngine(EngineClass engineClass, const EngineSettings& engineSettings);

    // Creates an engine to read its name: "Kestrion Engine 0.5" for the system's engine.
    std::string getPlayerName() const override;
    // A copy sharing the engine class, with its own copy of the settings.
    std::unique_ptr<Player> clone() const override;

    void setEngineSettings(const EngineSettings& settings);
    std::shared_ptr<EngineSettings> getEngineSettings() const { return engineSettings_; }
    // A new engine object whose settings are this player's (the same object, not a copy).
    // PlayerException "InstantiationException" when the engine cannot be created.
    std::shared_ptr<Engine> getEngineInstance() const;
    const EngineClass& getEngineClass() const { return engineClass_; }

private:
    EngineClass engineClass_;
    std::shared_ptr<EngineSettings> engineSettings_;
};

// Creates players from the values the front ends keep in their settings.
namespace PlayerTools {

// Makes an engine from outside the program known under a name (tests); the built-in engines
// are known by their class names without this.
void registerEngineClass(const std::string& name, EngineClass engineClass);
// The built-in or registered implementation of that name, or an empty one.
EngineClass findEngineClass(const std::string& name);

std::unique_ptr<PlayerEngine> createPlayerEngine(const std::string& engineClassName,
                                                 const EngineSettings& engineSettings);
std::unique_ptr<PlayerHuman> createPlayerHuman(const std::string& name);

}  // namespace PlayerTools
}  // namespace kestrion
