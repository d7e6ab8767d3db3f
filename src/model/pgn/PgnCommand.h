#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestrion {

// One command that a game file keeps inside a comment, "[%name value]": a clock ("clk",
// "emt"), an engine's evaluation ("eval"), arrows ("cal") and squares ("csl") a player drew.
// The value is kept as written, so that a command this program does not know is written back
// unchanged; the typed readers below give the known ones their meaning.
class PgnCommand {
public:
    PgnCommand(std::string name, std::string value);

    const std::string& getName() const { return name_; }
    const std::string& getValue() const { return value_; }

    // A time "h:mm:ss" or "h:mm:ss.f" in seconds; empty when the value is no such time.
    std::optional<double> getSeconds() const;

    // An evaluation: centipawns for the side that benefits (White positive), or a mate in
    // `mateIn` moves ("#-3": Black mates in 3).
    struct Evaluation {
        bool mate = false;
        int centipawns = 0;
        int mateIn = 0;
    };
    std::optional<Evaluation> getEvaluation() const;

    // A colour letter (G, R, Y, B) with a square ("Ge4") or two ("Ge2e4"); `to` is empty for
    // a square mark.
    struct Mark {
        char color = 'G';
        std::string from;
        std::string to;

        bool operator==(const Mark&) const = default;
    };
    // The marks of a "cal" or "csl" value, those that are well formed.
    std::vector<Mark> getMarks() const;

    // "[%name value]" as written into a comment.
    std::string toString() const;

    bool operator==(const PgnCommand&) const = default;

private:
    std::string name_;
    std::string value_;
};

}  // namespace kestrion
