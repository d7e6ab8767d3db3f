#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kestrion {

// A move as somebody proposes it: squares and promotion piece, or a SAN text for the game to
// interpret; the engine adds its score and best line.
class MoveInput {
public:
    // The engine's best line; an empty pointer is an entry the engine left out.
    using ScoreTree = std::vector<std::shared_ptr<const MoveInput>>;

    MoveInput(std::string from, std::string to, int promotion = 0)
        : from_(std::move(from)), to_(std::move(to)), promotion_(promotion) {}
    explicit MoveInput(std::string sanInput) : sanInput_(std::move(sanInput)) {}

    const std::string& getFrom() const { return from_; }
    const std::string& getTo() const { return to_; }
    int getPromotion() const { return promotion_; }
    void setPromotion(int promotion) { promotion_ = promotion; }
    bool isPromotion() const { return promotion_ != 0; }

    int getScore() const { return score_; }
    void setScore(int score) {
        score_ = score;
        scored_ = true;
    }
    bool isScored() const { return scored_; }
    int getScoreDepth() const { return scoreDepth_; }
    void setScoreDepth(int depth) { scoreDepth_ = depth; }
    const ScoreTree& getScoreTree() const { return scoreTree_; }
    void setScoreTree(ScoreTree tree) { scoreTree_ = std::move(tree); }

    const std::string& getSanInput() const { return sanInput_; }
    void setSanInput(std::string san) { sanInput_ = std::move(san); }
    bool hasSanInput() const { return !sanInput_.empty(); }

private:
    std::string from_;
    std::string to_;
    int promotion_ = 0;
    int score_ = -1;
    bool scored_ = false;
    int scoreDepth_ = -1;
    ScoreTree scoreTree_;
    std::string sanInput_;
};

}  // namespace kestrion
