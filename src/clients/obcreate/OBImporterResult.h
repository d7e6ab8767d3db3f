#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kestrion {

// What one game file gave the book creator: its opening lines and the number of games it
// could not use.
class OBImporterResult {
public:
    const std::vector<std::string>& getOpenings() const { return openings_; }
    void setOpenings(std::vector<std::string> openings) { openings_ = std::move(openings); }

    // Games that could not be read, or that do not begin at the start position.
    int getSkippedGames() const { return skippedGames_; }
    void setSkippedGames(int skippedGames) { skippedGames_ = skippedGames; }

private:
    std::vector<std::string> openings_;
    int skippedGames_ = 0;
};

}  // namespace kestrion
