// The user's list of outside engines in its file: what is saved is what is loaded, whatever the
// names and values hold; a missing file is an empty list; a file that makes no sense is refused
// with the file's name and what is wrong, and stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engines/list/EngineListException.h"
#include "engines/list/EngineListFile.h"
#include "support/TestSupport.h"

namespace kestrion {
namespace {

std::vector<OutsideEngine> awkwardEngines() {
    OutsideEngine uci;
    uci.name = "Stock \"fish\" & <friends> — Ünïcødé ♞";
    uci.protocol = OutsideEngine::Protocol::UCI;
    uci.command = "/opt/my engines/stock'fish & co";
    uci.arguments = {"--name=a \"b\"", "", "<&>", "tab\there", "♜ rook"};
    uci.workingDirectory = "/home/ann/engine dir";
    uci.optionValues = {{"Hash", "128"}, {"Book File", "/a b/\"c\".bin"}, {"Ünï & <x>", ""}};
    OutsideEngine xboard;
    xboard.name = "Fairy-Max";
    xboard.protocol = OutsideEngine::Protocol::XBOARD;
    xboard.command = "/usr/games/fairymax";
    return {uci, xboard};
}

TEST(EngineListFileTest, SavedEnginesLoadAsTheyWere) {
    test::TempDir dir;
    const EngineListFile file(dir.path() / "sub" / "engines.xml");
    file.save(awkwardEngines());
    EXPECT_EQ(file.load(), awkwardEngines());
    file.save({});
    EXPECT_TRUE(file.load().empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "sub" / "engines.xml.tmp"));
}

TEST(EngineListFileTest, MissingFileIsAnEmptyList) {
    test::TempDir dir;
    EXPECT_TRUE(EngineListFile(dir.path() / "engines.xml").load().empty());
}

TEST(EngineListFileTest, DefaultFileIsInTheUsersDirectory) {
    EXPECT_EQ(EngineListFile::defaultPath().filename(), "engines.xml");
    EXPECT_EQ(EngineListFile::defaultPath().parent_path().filename(), ".kestrion");
}

std::string engineListOf(const std::string& engines, const std::string& version = "1") {
    return "<?xml version=\"1.0\"?>\n<ENGINES VERSION=\"" + version + "\">" + engines +
           "</ENGINES>\n";
}

TEST(EngineListFileTest, FileThatMakesNoSenseIsRefusedAndKept) {
    const std::string good = R"(<ENGINE NAME="A" PROTOCOL="uci" COMMAND="/bin/a"/>)";
    struct Case {
        std::string text;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"", "not well-formed"},
        {"<ENGINES VERSION=\"1\"><ENGINE", "not well-formed"},
        {"<SETTINGS/>", "<SETTINGS>"},
        {"<ENGINES/>", "without VERSION"},
        {engineListOf(good, "2"), "version \"2\""},
        {engineListOf("<PLAYER/>"), "<PLAYER>"},
        {engineListOf(R"(<ENGINE PROTOCOL="uci" COMMAND="/bin/a"/>)"), "without NAME"},
        {engineListOf(R"(<ENGINE NAME="" PROTOCOL="uci" COMMAND="/bin/a"/>)"), "without a name"},
        {engineListOf(good + good), "second engine named \"A\""},
        {engineListOf(R"(<ENGINE NAME="A" PROTOCOL="ucci" COMMAND="/bin/a"/>)"), "\"ucci\""},
        {engineListOf(R"(<ENGINE NAME="A" PROTOCOL="uci"/>)"), "without COMMAND"},
        {engineListOf(R"(<ENGINE NAME="A" PROTOCOL="uci" COMMAND="bin/a"/>)"), "\"bin/a\""},
        {engineListOf(R"(<ENGINE NAME="A" PROTOCOL="uci" COMMAND="/a"><ARGUMENT/></ENGINE>)"),
         "<ARGUMENT> without VALUE"},
        {engineListOf(
             R"(<ENGINE NAME="A" PROTOCOL="uci" COMMAND="/a"><OPTION VALUE="1"/></ENGINE>)"),
         "<OPTION> without NAME"},
        {engineListOf(
             R"(<ENGINE NAME="A" PROTOCOL="uci" COMMAND="/a"><OPTION NAME="H" VALUE="1"/><OPTION NAME="H" VALUE="2"/></ENGINE>)"),
         "option \"H\" twice"},
        {engineListOf(R"(<ENGINE NAME="A" PROTOCOL="uci" COMMAND="/a"><ARG VALUE="1"/></ENGINE>)"),
         "<ARG>"},
    };
    test::TempDir dir;
    const std::filesystem::path path = dir.path() / "engines.xml";
    for (const Case& c : cases) {
        test::writeFile(path, c.text);
        try {
            EngineListFile(path).load();
            ADD_FAILURE() << "read: " << c.text;
        } catch (const EngineListException& e) {
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
        }
        EXPECT_EQ(test::readFile(path), c.text);
    }
}

TEST(EngineListFileTest, DirectoryInTheFilesPlaceIsRefused) {
    test::TempDir dir;
    EXPECT_THROW(EngineListFile(dir.path()).load(), EngineListException);
}

TEST(EngineListFileTest, UnfitEntriesAreNotSavedAndTheOldFileStays) {
    test::TempDir dir;
    const EngineListFile file(dir.path() / "engines.xml");
    file.save(awkwardEngines());
    const std::string before = test::readFile(file.path());
    std::vector<OutsideEngine> twice = awkwardEngines();
    twice.push_back(twice.front());
    std::vector<OutsideEngine> relative = awkwardEngines();
    relative.back().command = "fairymax";
    for (const auto& engines : {twice, relative}) {
        EXPECT_THROW(file.save(engines), EngineListException);
        EXPECT_EQ(test::readFile(file.path()), before);
    }
}

}  // namespace
}  // namespace kestrion
