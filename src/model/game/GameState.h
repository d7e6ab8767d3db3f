#pragma once

namespace kestrion {

// Where a game stands after a move: going on (maybe in check), mated, or drawn and why.
class GameState {
public:
    static constexpr int STATE_GAME_OPEN = 0;
    static constexpr int STATE_WHITE_CHECKS = 1;
    static constexpr int STATE_BLACK_CHECKS = 1;
    static constexpr int STATE_WHITE_MATES = 10;  // Black is checkmated
    static constexpr int STATE_BLACK_MATES = 11;  // White is checkmated
    static constexpr int STATE_REMIS_BY_STALE_MATE = 20;
    static constexpr int STATE_REMIS_BY_MATERIAL = 21;
    static constexpr int STATE_REMIS_BY_THREEDOUBLE = 22;
    static constexpr int STATE_REMIS_BY_FIFTY = 23;

    GameState() = default;
    explicit GameState(int state) : state_(state) {}

    int getState() const { return state_; }
    void setState(int state) { state_ = state; }

    bool gameOpen() const { return state_ == STATE_GAME_OPEN || state_ == STATE_WHITE_CHECKS; }
    bool isCheck() const { return state_ == STATE_WHITE_CHECKS; }
    bool whiteMates() const { return state_ == STATE_WHITE_MATES; }
    bool blackMates() const { return state_ == STATE_BLACK_MATES; }
    bool remisByStaleMate() const { return state_ == STATE_REMIS_BY_STALE_MATE; }
    bool remisByMaterial() const { return state_ == STATE_REMIS_BY_MATERIAL; }
    bool remisByThree() const { return state_ == STATE_REMIS_BY_THREEDOUBLE; }
    bool remisByFifty() const { return state_ == STATE_REMIS_BY_FIFTY; }

    bool operator==(const GameState&) const = default;

private:
    int state_ = STATE_GAME_OPEN;
};

}  // namespace kestrion
