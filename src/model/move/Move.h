#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kestrion {

// A move as the game records it: squares, moving piece, the flags needed to print and
// replay it, the engine's score annotations and its SAN text.
class Move {
public:
    // The engine's best line; entries are shared between copies, an empty pointer is absent.
    using ScoreTree = std::vector<std::shared_ptr<const Move>>;

    Move(std::string from, std::string to, int startingPiece, int promotion, bool scored, int score,
         int scoreDepth, ScoreTree scoreTree, bool castlingShort, bool castlingLong,
         bool strikeMove, bool checks, bool mates)
        : from_(std::move(from)),
          to_(std::move(to)),
          startingPiece_(startingPiece),
          promotion_(promotion),
          scored_(scored),
          score_(score),
          scoreDepth_(scoreDepth),
          scoreTree_(std::move(scoreTree)),
          castlingShort_(castlingShort),
          castlingLong_(castlingLong),
          strikeMove_(strikeMove),
          checks_(checks),
          mates_(mates) {}

    const std::string& getFrom() const { return from_; }
    const std::string& getTo() const { return to_; }
    int getStartingPiece() const { return startingPiece_; }
    int getPromotion() const { return promotion_; }
    bool isPromotion() const { return promotion_ != 0; }
    bool isScored() const { return scored_; }
    int getScore() const { return score_; }
    int getScoreDepth() const { return scoreDepth_; }
    void setScoreDepth(int depth) { scoreDepth_ = depth; }
    const ScoreTree& getScoreTree() const { return scoreTree_; }
    bool isCastlingShort() const { return castlingShort_; }
    bool isCastlingLong() const { return castlingLong_; }
    bool isStrikeMove() const { return strikeMove_; }
    bool isChecks() const { return checks_; }
    void setChecks(bool checks) { checks_ = checks; }
    bool isMates() const { return mates_; }
    void setMates(bool mates) { mates_ = mates; }
    const std::string& getSanDescription() const { return sanDescription_; }
    void setSanDescription(std::string san) { sanDescription_ = std::move(san); }

    Move clone() const { return *this; }

private:
    std::string from_;
    std::string to_;
    int startingPiece_;
    int promotion_;
    bool scored_;
    int score_;
    int scoreDepth_;
    ScoreTree scoreTree_;
    bool castlingShort_;
    bool castlingLong_;
    bool strikeMove_;
    bool checks_;
    bool mates_;
    std::string sanDescription_;
};

}  // namespace kestrion
