#pragma once

#include <memory>
#include <string>

namespace kestrion {

// One side of a game: a human known by name, or an engine player.
class Player {
public:
    virtual ~Player() = default;
    virtual std::string getPlayerName() const = 0;
    virtual std::unique_ptr<Player> clone() const = 0;
};

class PlayerHuman : public Player {
public:
    explicit PlayerHuman(std::string name) : name_(std::move(name)) {}
    std::string getPlayerName() const override { return name_; }
    std::unique_ptr<Player> clone() const override { return std::make_unique<PlayerHuman>(*this); }

private:
    std::string name_;
};

}  // namespace kestrion
