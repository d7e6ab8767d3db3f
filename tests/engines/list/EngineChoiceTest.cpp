// Built-in and outside engines in one list: found by name, built-in ones first, and an outside
// entry made into an engine of its protocol that starts its program where the entry says, with
// the entry's arguments and option values. The engines are started on the test's thread, but
// an engine object owns a thread of its own.
// ctest-label: concurrency
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engines/external/UciEngine.h"
#include "engines/external/XBoardEngine.h"
#include "engines/list/EngineChoice.h"
#include "support/TestSupport.h"

namespace kestrion {
namespace {

using namespace std::chrono_literals;

constexpr auto CHOICE_HANDSHAKE_WAIT = 10000ms;

// Speaks both protocols enough for a start, and notes where it runs, its argument and the
// option values it is sent.
constexpr const char* CHOICE_ENGINE = R"(#!/usr/bin/env python3
import os, sys
notes = open(sys.argv[1], "a")
notes.write("cwd " + os.getcwd() + "\n")
for line in sys.stdin:
    line = line.strip()
    if line.startswith("setoption") or line.startswith("option"):
        notes.write(line + "\n")
    notes.flush()
    if line == "uci":
        print("id name Choice UCI", flush=True)
        print("option name Hash type spin default 16 min 1 max 64", flush=True)
        print("uciok", flush=True)
    elif line == "isready":
        print("readyok", flush=True)
    elif line.startswith("protover"):
        print('feature myname="Choice XB" option="Hash -spin 16 1 64" done=1', flush=True)
    elif line == "quit":
        break
)";

std::vector<OutsideEngine> choiceOutsideEngines(const std::filesystem::path& program,
                                                const std::filesystem::path& notes,
                                                const std::filesystem::path& workingDirectory) {
    OutsideEngine uci{"Choice UCI",     OutsideEngine::Protocol::UCI,
                      program,          {notes.string()},
                      workingDirectory, {{"Hash", "32"}}};
    OutsideEngine xboard = uci;
    xboard.name = "Choice XB";
    xboard.protocol = OutsideEngine::Protocol::XBOARD;
    OutsideEngine shadow = uci;
    shadow.name = std::string(builtInEngines().front().name);
    return {uci, xboard, shadow};
}

TEST(EngineChoiceTest, BuiltInEnginesComeFirstAndWinOverOutsideOnesOfTheirName) {
    const std::vector<OutsideEngine> outside = choiceOutsideEngines("/bin/x", "/tmp/n", "");
    const std::vector<EngineChoice> choices = engineChoices(outside);
    ASSERT_EQ(choices.size(), builtInEngines().size() + outside.size());
    EXPECT_TRUE(choices.front().isBuiltIn());
    EXPECT_EQ(choices.back().outside, outside.back());

    const BuiltInEngine& first = builtInEngines().front();
    for (std::string_view name : {first.name, first.shortName}) {
        const auto found = findEngineByName(name, outside);
        ASSERT_TRUE(found.has_value()) << name;
        EXPECT_EQ(found->builtIn, &first);
        EXPECT_TRUE(found->create() != nullptr);
    }
    const auto xboard = findEngineByName("Choice XB", outside);
    ASSERT_TRUE(xboard.has_value());
    EXPECT_FALSE(xboard->isBuiltIn());
    EXPECT_EQ(xboard->outside->protocol, OutsideEngine::Protocol::XBOARD);
    EXPECT_EQ(xboard->maxThreads(), 0);
    EXPECT_FALSE(xboard->hasTableSize());
    EXPECT_FALSE(findEngineByName("choice xb", outside).has_value());
    EXPECT_FALSE(findEngineByName("", outside).has_value());
}

TEST(EngineChoiceTest, OutsideEntryStartsItsProgramAsItSays) {
    test::TempDir dir;
    test::TempDir workingDirectory;
    const std::filesystem::path program = dir.path() / "choice engine";
    test::writeFile(program, CHOICE_ENGINE);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::filesystem::path notes = dir.path() / "notes.txt";
    const std::vector<OutsideEngine> outside =
        choiceOutsideEngines(program, notes, workingDirectory.path());

    auto uci = std::dynamic_pointer_cast<UciEngine>(
        createOutsideEngine(outside[0], CHOICE_HANDSHAKE_WAIT));
    ASSERT_TRUE(uci != nullptr);
    uci->start();
    EXPECT_EQ(uci->getEngineName(), "Choice UCI");
    uci.reset();
    auto xboard = std::dynamic_pointer_cast<XBoardEngine>(
        createOutsideEngine(outside[1], CHOICE_HANDSHAKE_WAIT));
    ASSERT_TRUE(xboard != nullptr);
    xboard->start();
    EXPECT_EQ(xboard->getEngineName(), "Choice XB");
    xboard.reset();

    const std::string cwd = "cwd " + std::filesystem::canonical(workingDirectory.path()).string();
    EXPECT_EQ(test::readFile(notes),
              cwd + "\nsetoption name Hash value 32\n" + cwd + "\noption Hash=32\n");
}

}  // namespace
}  // namespace kestrion
