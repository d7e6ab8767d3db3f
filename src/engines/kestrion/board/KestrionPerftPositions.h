#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrion {

// One perft position: a name, its FEN and the published leaf counts for depth 1, 2, 3, ...
struct KestrionPerftPosition {
    std::string name;
    std::string fen;
    std::vector<std::uint64_t> nodes;

    // The deepest depth whose count is listed.
    int getDeepestDepth() const { return static_cast<int>(nodes.size()); }
    // The deepest depth whose leaf count stays within `maxLeaves` (at least 1), so that a
    // test can pick its depth by the work it costs.
    int getDepthWithin(std::uint64_t maxLeaves) const;
    std::uint64_t getNodes(int depth) const { return nodes.at(static_cast<size_t>(depth - 1)); }
};

// The perft positions of bench/perft_positions.txt, compiled in from that file, so that the
// tests, the developer client and the benchmarks check against the same counts as the
// scripts that read the file directly.
class KestrionPerftPositions {
public:
    // Every position, in the file's order.
    static const std::vector<KestrionPerftPosition>& getAll();
    // The position of that name; std::out_of_range when there is none.
    static const KestrionPerftPosition& get(std::string_view name);
    // Reads lines "name|FEN|count count ...", skipping blank lines and "#" comments; a
    // malformed line fails with std::invalid_argument naming it.
    static std::vector<KestrionPerftPosition> parse(std::string_view text);
};

}  // namespace kestrion
