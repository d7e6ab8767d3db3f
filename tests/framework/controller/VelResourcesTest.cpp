/*
 * Exercises the lookup of translation tables and skin files, which prefers a plain file below the
 * working directory to the copy packed into the binary. The fixture gives each test an empty
 * working directory, so a test chooses between the two sources simply by writing a file or not.
 * Expected bytes of packed files come from the repository's resources directory, while the English
 * table is spelled out in full. The later tests cover failures: the texts of the exceptions, the
 * fallback from a malformed plain table, and which outcomes a VelResources object remembers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "framework/controller/PackagedResources.h"
#include "framework/controller/VelResources.h"
#include "framework/controller/VelResourcesException.h"
#include "support/TestSupport.h"

namespace kestrion {
namespace {

using test::readFile;
using test::writeFile;

// The repository's own resources/ directory, to compare the packaged copies with.
std::filesystem::path sourceResources() {
    // Climbs two levels from the fixture directory. The tests call this after SetUp has changed
    // the working directory, so the result must not depend on where the process stands.
    return test::fixturePath("") / ".." / ".." / "resources";
}

// Runs each test from an empty working directory, where no plain resource file exists, so
// that only the copies packed into the binary can be found.
class VelResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Remembered before the change, since the old directory cannot be asked for once the
        // process has moved.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(work.path());
    }
    // Moves out before the TempDir member is destroyed, which happens only after TearDown, so that
    // the process does not stand in a directory being removed.
    void TearDown() override { std::filesystem::current_path(previous); }

    test::TempDir work;
    std::filesystem::path previous;
};

TEST_F(VelResourcesTest, PackagedEnglishTableHasEveryKeyOfTheWindows) {
    // The list must match the packed table in both directions, so a key added to, removed from or
    // reworded in the English file needs the same change here. Placeholders such as %1 or %v stand
    // here as they are in the file, because loading the table does not fill them in. In the two
    // blunder texts the second question mark is escaped: two plain question marks before a closing
    // parenthesis form a trigraph, which C++ before C++17 reads as a closing square bracket. A map
    // drops a repeated key silently, so list each key once.
    const std::map<std::string, std::string> expected = {
        {"ApplicationTitle", "Kestrion"},
        {"Menu.File", "File"},
        {"Menu.File.NewGame", "New Game"},
        {"Menu.File.LoadGame", "Load"},
        {"Menu.File.SaveGame", "Save"},
        {"Menu.File.Quit", "Quit"},
        {"Menu.Game", "Game"},
        {"Menu.Game.Settings", "Settings"},
        {"Menu.Game.TakeBack", "Take back move"},
        {"Menu.Game.TakeOver", "Make next move"},
        {"Menu.Help", "Help"},
        {"Menu.Help.About", "About"},
        {"Menu.Help.Manual", "Manual"},
        {"Menu.Help.Shortcuts", "Keyboard shortcuts"},
        {"Common.HumanPlayerName", "Human player"},
        {"Common.Ok", "Ok"},
        {"Common.Cancel", "Cancel"},
        {"Common.Close", "Close"},
        {"Common.Save", "Save"},
        {"Common.King", "King"},
        {"Common.Queen", "Queen"},
        {"Common.Knight", "Knight"},
        {"Common.Bishop", "Bishop"},
        {"Common.Rook", "Rook"},
        {"Common.Pawn", "Pawn"},
        {"Common.Promotion", "Promotion"},
        {"Common.SelectPromotion", "Please select your promotion!"},
        {"Setup.Title.NewGame", "New game"},
        {"Setup.Title.SetupGame", "Setup game"},
        {"Setup.Human", "H"},
        {"Setup.Engine", "E"},
        {"Setup.PlayerWhite", "White"},
        {"Setup.PlayerBlack", "Black"},
        {"Setup.Fen", "Fen"},
        {"Setup.EngineSettings", "Engine settings"},
        {"Setup.EngineBlack", "Black's engine"},
        {"Setup.EngineWhite", "White's engine"},
        {"Setup.ContinueGame", "Continue game"},
        {"Setup.NewGame", "Start new game"},
        {"EngineSettings.Title", "Engine settings"},
        {"EngineSettings.GameMode", "Game mode"},
        {"EngineSettings.FixedDepth", "Fixed depth"},
        {"EngineSettings.FixedTimePerMove", "Fixed time per move"},
        {"EngineSettings.FixedTimePerGame", "Fixed time per x moves"},
        {"EngineSettings.Sec", "Sec."},
        {"EngineSettings.Moves", "Moves"},
        {"EngineSettings.NumberMissing", "Please enter a number in every field."},
        {"Engine.Title", "Engine"},
        {"Engine.MoveNow", "Move now!"},
        {"About.Title", "About"},
        {"About.GPL", "GPL"},
        {"About.About", "About"},
        {"About.Changelog", "Changelog"},
        {"Manual.Title", "Manual"},
        {"Shortcuts.Title", "Keyboard shortcuts"},
        {"Shortcuts.Command", "Command"},
        {"Shortcuts.Keys", "Keys"},
        {"Shortcuts.Editor.Cursor", "Position editor: move the square cursor"},
        {"Shortcuts.Editor.Piece",
         "Position editor: put that piece on the square (upper case for White)"},
        {"Shortcuts.Editor.Empty", "Position editor: empty the square"},
        {"Shortcuts.Dialog", "A dialog: close it without a change"},
        {"Shortcuts.Board.Letter", "The board: a letter starts a move in the move box"},
        {"Shortcuts.MoveBox.Enter", "The move box: play the move typed"},
        {"Shortcuts.MoveBox.Escape", "The move box: empty it"},
        // The window's additions: status bar, menus and messages.
        {"Menu.Game.FlipBoard", "Flip board"},
        {"Menu.Game.Back", "Back one move"},
        {"Menu.Game.Forward", "Forward one move"},
        {"Menu.Game.First", "To the first position"},
        {"Menu.Game.Last", "To the current position"},
        {"Menu.Edit", "Edit"},
        {"Menu.Edit.CopyGame", "Copy game (PGN)"},
        {"Menu.Edit.CopyPosition", "Copy position (FEN)"},
        {"Menu.Edit.Paste", "Paste game or position"},
        {"Menu.Window", "Window"},
        {"Menu.Window.Board", "Board"},
        {"Menu.Window.Engine", "Engine"},
        {"Menu.Window.History", "History"},
        {"Menu.Window.Games", "Games"},
        {"Menu.Window.ResetLayout", "Reset layout"},
        {"History.Moves", "Moves"},
        {"History.PGN", "PGN"},
        {"History.PromoteVariation", "Promote variation"},
        {"History.DeleteVariation", "Delete variation"},
        {"History.EditComment", "Comment..."},
        {"History.CommentTitle", "Comment after the move"},
        {"History.Glyph", "Glyph"},
        {"History.NoGlyph", "None"},
        {"Engine.ThinkingHeader", "Depth   Score    kN/s  Best move"},
        {"Status.WhiteToMove", "White to move"},
        {"Status.BlackToMove", "Black to move"},
        {"Status.EngineThinking", "engine thinking"},
        {"Status.EngineToMove", "the engine is to move: Game / Make next move (Ctrl+M)"},
        {"Status.IllegalMove", "Illegal move"},
        {"Status.Viewing", "Earlier position: Right or End returns to the game"},
        {"Status.EngineFailed", "The engine gave no move"},
        {"Fen.Refused", "This FEN was refused:"},
        {"Clipboard.Empty", "The clipboard holds no text."},
        {"Clipboard.Refused", "The clipboard holds neither a PGN game nor a FEN position:"},
        {"Setup.HumanTooltip", "Human"},
        {"Setup.EngineTooltip", "Engine"},
        {"Engine.ScoreCaption", "Scores from White's side, in pawns"},
        {"Game.Event", "Casual game"},
        {"Clock.White", "White"},
        {"Clock.Black", "Black"},
        {"End.WhiteLostOnTime", "White lost on time"},
        {"End.BlackLostOnTime", "Black lost on time"},
        {"End.WhiteTimeDraw", "White ran out of time, but Black cannot mate"},
        {"End.BlackTimeDraw", "Black ran out of time, but White cannot mate"},
        {"Setup.TimeControl", "Time control"},
        {"Setup.NoClock", "No clock"},
        {"Setup.CustomClock", "Other"},
        {"Setup.CustomClockHint",
         "Seconds as in PGN: 300+3 is 5 minutes and 3 seconds a move, 40/5400+30 is 40 moves in 90 "
         "minutes"},
        {"Setup.ClockRefused", "This is not a time control:"},
        {"Setup.LevelHint", "How strong the engine plays"},
        {"Level.Full", "Full"},
        {"Level.Master", "Master"},
        {"Level.Expert", "Expert"},
        {"Level.Club", "Club"},
        {"Level.Casual", "Casual"},
        {"Level.Beginner", "Beginner"},
        {"Menu.Game.Hint", "Hint"},
        {"Menu.Game.OfferDraw", "Offer draw"},
        {"Menu.Game.Resign", "Resign"},
        {"Menu.Game.Abort", "Abort game"},
        {"End.WhiteResigns", "White resigns"},
        {"End.BlackResigns", "Black resigns"},
        {"End.DrawAgreed", "Draw agreed"},
        {"End.Aborted", "Game aborted"},
        {"Status.DrawDeclined", "The engine declines the draw offer"},
        {"Status.Hint", "Hint"},
        {"Menu.Game.Analyse", "Analyse"},
        {"Analysis.Title", "Analysis (scores from White's side)"},
        {"Analysis.Add", "Add analyser"},
        {"Analysis.Remove", "Remove"},
        {"Analysis.Lines", "Lines"},
        {"Analysis.Start", "Start"},
        {"Analysis.Stop", "Stop"},
        {"Analysis.UnknownEngine", "No engine of that name"},
        {"Menu.Game.AnalyseGame", "Analyse whole game..."},
        {"GameAnalysis.Title", "Analyse whole game"},
        {"GameAnalysis.Engine", "Engine"},
        {"GameAnalysis.ByDepth", "Depth per move"},
        {"GameAnalysis.ByTime", "Time per move"},
        {"GameAnalysis.Inaccuracy", "Inaccuracy (?!) from a loss of"},
        {"GameAnalysis.Mistake", "Mistake (?) from a loss of"},
        {"GameAnalysis.Blunder", "Blunder (?\?) from a loss of"},
        {"GameAnalysis.Start", "Analyse"},
        {"GameAnalysis.Cancel", "Cancel"},
        {"GameAnalysis.Progress", "Analysing %v / %m"},
        {"GameAnalysis.Cancelled", "Game analysis cancelled"},
        {"GameAnalysis.NoMoves", "The game has no moves to analyse"},
        {"GameAnalysis.Changed", "Game analysis stopped: the game's moves changed"},
        {"GameAnalysis.Summary",
         "White: %1 inaccuracies, %2 mistakes, %3 blunders. Black: %4 inaccuracies, %5 mistakes, "
         "%6 blunders."},
        {"Menu.Game.Engines", "Engines..."},
        {"Engines.Title", "Engines"},
        {"Engines.Name", "Name"},
        {"Engines.Protocol", "Protocol"},
        {"Engines.Command", "Command"},
        {"Engines.BuiltIn", "built-in"},
        {"Engines.Add", "Add..."},
        {"Engines.Remove", "Remove"},
        {"Engines.Rename", "Rename..."},
        {"Engines.Options", "Options..."},
        {"Engines.Test", "Test"},
        {"Engines.Find", "Find installed engines"},
        {"Engines.Close", "Close"},
        {"Engines.Arguments", "Arguments"},
        {"Engines.Directory", "Working directory"},
        {"Engines.ChooseProgram", "Choose an engine program"},
        {"Engines.Probing", "Starting %1 and asking it for its protocol ..."},
        {"Engines.NoEngine", "This program answers neither UCI nor XBoard, so it was not added:"},
        {"Engines.NewEngine", "Name of the new engine:"},
        {"Engines.NewName", "New name of %1:"},
        {"Engines.Refused", "Not changed:"},
        {"Engines.Searching", "Searching for installed engines ..."},
        {"Engines.FoundNone", "No new engines found."},
        {"Engines.Found", "Engines added: %1"},
        {"Engines.TestPassed", "%1 answers in %2 and declares %3 options."},
        {"Engines.TestFailed", "%1 did not answer: %2"},
        {"Engines.OptionsTitle", "Options of %1"},
        {"Engines.PressAtStart", "Press when the engine starts"},
        {"Engines.NoOptions", "The engine declares no options."},
        {"Engine.ChooseAnother", "Choose another engine"},
        {"GameList.Title", "Games of %1"},
        {"GameList.Filter", "Filter by player, event, result, date or opening"},
        {"GameList.Indexing", "Reading the file: %1 games"},
        {"GameList.Count", "%1 games"},
        {"GameList.Number", "No."},
        {"GameList.White", "White"},
        {"GameList.Black", "Black"},
        {"GameList.Result", "Result"},
        {"GameList.Date", "Date"},
        {"GameList.Event", "Event"},
        {"GameList.Eco", "ECO"},
        {"GameList.Opening", "Opening"},
        {"GameList.Moves", "Moves"},
        {"GameList.Error", "Error"},
        {"Menu.Edit.SetUpPosition", "Set up position..."},
        {"Menu.Edit.CommentMove", "Comment on the move..."},
        {"Menu.Edit.PromoteVariation", "Promote the variation"},
        {"Menu.Edit.DeleteVariation", "Delete the variation"},
        {"Menu.Edit.GlyphGood", "Good move (!)"},
        {"Menu.Edit.GlyphMistake", "Mistake (?)"},
        {"Menu.Edit.GlyphBrilliant", "Brilliant move (!!)"},
        {"Menu.Edit.GlyphBlunder", "Blunder (?\?)"},
        {"Menu.Edit.GlyphInteresting", "Interesting move (!?)"},
        {"Menu.Edit.GlyphDubious", "Dubious move (?!)"},
        {"Menu.Edit.GlyphNone", "No glyph"},
        {"Menu.Edit.Preferences", "Preferences..."},
        {"Preferences.Title", "Preferences"},
        {"Preferences.Theme", "Board colours"},
        {"Preferences.Theme.Classic", "Classic"},
        {"Preferences.Theme.Wood", "Brown wood"},
        {"Preferences.Theme.Blue", "Blue"},
        {"Preferences.Theme.Green", "Green"},
        {"Preferences.Theme.Grey", "Grey"},
        {"Preferences.PieceSet", "Pieces"},
        {"Preferences.PieceSet.Default", "Classic (Cburnett)"},
        {"Preferences.PieceSet.Geometric", "Geometric"},
        {"Preferences.PieceSet.Tokens", "Tokens"},
        {"Preferences.Coordinates", "Show the coordinates on the board"},
        {"Preferences.Sound", "Sounds for moves, captures, checks, the game's end and low time"},
        {"Preferences.Animation", "Move animation"},
        {"Preferences.Animation.Off", "Off"},
        {"Preferences.Animation.Fast", "Fast"},
        {"Preferences.Animation.Slow", "Slow"},
        {"Preferences.ClockStart", "Clock starts"},
        {"Preferences.ClockStart.FirstMove", "with the first move"},
        {"Preferences.ClockStart.AtOnce", "at once"},
        {"Preferences.Language", "Language"},
        {"Preferences.Language.en", "English"},
        {"Preferences.Engines", "Engines..."},
        {"Preferences.Close", "Close"},
        {"Position.Title", "Set up a position"},
        {"Position.Eraser", "Eraser"},
        {"Position.WhiteToMove", "White to move"},
        {"Position.BlackToMove", "Black to move"},
        {"Position.WhiteShort", "White O-O"},
        {"Position.WhiteLong", "White O-O-O"},
        {"Position.BlackShort", "Black O-O"},
        {"Position.BlackLong", "Black O-O-O"},
        {"Position.EnPassant", "En passant"},
        {"Position.HalfMoves", "Half-move clock"},
        {"Position.MoveNumber", "Move number"},
        {"Position.Start", "Start position"},
        {"Position.Empty", "Empty board"},
        {"Position.Flip", "Flip"},
        {"Position.PasteFen", "Paste FEN"},
        {"Position.CopyFen", "Copy FEN"},
        {"Save.AppendOrReplace",
         "%1 exists. Add the game after its games, or replace the file with the game?"},
        {"Save.Append", "Add to the file"},
        {"Save.Replace", "Replace the file"},
        {"Save.Saved", "Game saved."},
        {"Save.Failed", "Save failed!"},
        {"Save.Saving", "Saving the game into %1..."},
        {"Save.Busy", "A game is being saved. Save again once it is saved."},
        {"Recent.Gone", "%1 is no longer there; it is taken off the recent files."},
        {"Menu.File.SaveGameAs", "Save As..."},
        {"Menu.File.Recent", "Recent files"},
        {"Menu.Game.TypeMove", "Type a move"},
        {"MoveBox.Unreadable", "Not a move"},
        {"MoveBox.Ambiguous", "More than one move fits, say which"},
        {"MoveBox.NotNow", "The board takes no move now"},
        {"Setup.NoLevels", "This engine has no playing levels: it plays at full strength"},
        {"Announce.WhitePlayed", "White played %1"},
        {"Announce.BlackPlayed", "Black played %1"},
        {"Announce.Check", "check"},
        {"Announce.Mate", "checkmate"},
        {"Accessible.Board", "Chess board"},
        {"Accessible.MoveBox", "Move: type it in SAN or coordinates and press Enter"},
        {"Accessible.Status", "Status"},
        {"Accessible.Opening", "Opening"},
        {"Accessible.EvalBar", "Evaluation bar"},
        {"Accessible.MoveList", "Moves played"},
        {"Accessible.PgnText", "The game in PGN"},
        {"Accessible.EngineText", "The engine's statistics"},
        {"Accessible.Thinking", "The engine's thinking lines"},
        {"Accessible.AnalysisLines", "Analysis lines"},
        {"Accessible.AnalysisEngine", "Analysing engine"},
        {"Accessible.AnalysisLineCount", "Number of lines"},
        {"Accessible.Preview", "Starting position"},
        {"Accessible.WhiteName", "White player's name"},
        {"Accessible.BlackName", "Black player's name"},
        {"Accessible.FenField", "Starting position as FEN"},
        {"Accessible.CustomClock", "Time control as in PGN"},
        {"Accessible.BlockSeconds", "Seconds for the moves"},
        {"Accessible.BlockMoves", "Number of moves"},
        {"Accessible.EngineList", "Engines"},
        {"Accessible.GameFilter", "Filter the games"},
        {"Accessible.GameList", "Games of the file"},
        {"Accessible.SetupBoard", "Board being set up"},
    };
    // The working directory is empty here, so this table can only come from the packed copy.
    VelResources resources("en", "default");
    // Comparing whole maps also reports a key that the resource file has and this list lacks,
    // which a lookup key by key would miss.
    EXPECT_EQ(resources.getTranslationsProperties(), expected);
}

// Compares in both directions: the loop finds files on disk that are missing from the binary or
// differ from it, and the list of paths after it finds packed entries that have no file on disk.
TEST_F(VelResourcesTest, EveryRepositoryResourceIsPackagedByteForByte) {
    std::vector<std::string> onDisk;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sourceResources())) {
        // Directories have no bytes to compare. Names starting with a dot are left out of the
        // expected list as well, so packing such a file would make the comparison of paths below
        // fail.
        if (!entry.is_regular_file() || entry.path().filename().string().starts_with('.')) {
            continue;
        }
        // Packed names are relative to the repository and start with resources/, so the file
        // gui/default/credits.txt is looked up as resources/gui/default/credits.txt.
        const std::string relative =
            "resources/" + std::filesystem::relative(entry.path(), sourceResources()).string();
        SCOPED_TRACE(relative);
        onDisk.push_back(relative);
        const auto packaged = PackagedResources::find(relative);
        // This has to be an ASSERT, because the next line dereferences the optional. The price is
        // that the first missing file ends the test and later ones are not reported.
        ASSERT_TRUE(packaged.has_value());
        // EXPECT_TRUE on the comparison keeps the contents out of the failure message, where
        // EXPECT_EQ would print both files in full. The trace above already names the file.
        EXPECT_TRUE(*packaged == readFile(entry.path()));
        // A leading slash is accepted as well, so /resources/gui/default/credits.txt finds an
        // entry just as the form without the slash does.
        EXPECT_TRUE(PackagedResources::find("/" + relative).has_value());
    }
    // A directory iterator returns entries in no specified order, so the names are sorted before
    // the comparison. getPaths gets no such treatment and therefore has to deliver its paths in
    // ascending order itself.
    std::sort(onDisk.begin(), onDisk.end());
    const auto paths = PackagedResources::getPaths();
    EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.end()), onDisk);
    // An unknown path gives an empty optional rather than an exception; turning that into an error
    // with a message is left to VelResources.
    EXPECT_FALSE(PackagedResources::find("resources/nothing.txt").has_value());
}

TEST_F(VelResourcesTest, DefaultSkinCarriesTheAboutTexts) {
    VelResources resources("en", "default");
    // The texts are searched for a telling phrase only, so that they can be edited freely
    // elsewhere. Their exact bytes are covered by the test of the packed files.
    EXPECT_NE(resources.getGuiResource("gpl.txt").find("GNU GENERAL PUBLIC LICENSE"),
              std::string::npos);
    EXPECT_NE(resources.getGuiResource("gpl.txt").find("Version 3, 29 June 2007"),
              std::string::npos);
    EXPECT_NE(resources.getGuiResource("credits.txt").find("Kestrion"), std::string::npos);
    EXPECT_NE(resources.getGuiResource("changelog.txt").find("0.5"), std::string::npos);
    // A locator names the place where a resource was found and can read it from there. For a
    // packed file that place is the packaged: scheme followed by the resource path, not a path in
    // the file system.
    const ResourceLocator locator = resources.getGuiResourceURL("credits.txt");
    EXPECT_FALSE(locator.isPlainFile());
    EXPECT_EQ(locator.getUrl(), "packaged:resources/gui/default/credits.txt");
    // readBytes hands out the stored bytes unchanged, so they can be compared with the source file
    // directly. getGuiResource would not do here, since it rewrites line ends.
    EXPECT_EQ(locator.readBytes(), readFile(sourceResources() / "gui/default/credits.txt"));
}

TEST_F(VelResourcesTest, PlainFilesBelowWorkingDirectoryWinOverPackagedCopies) {
    // One key is enough to tell the cases apart: the packed table has many more, so a result with
    // this single entry proves that the plain file replaces the packed table and is not merged
    // into it.
    writeFile("resources/translations/translations_en.properties", "Menu.File=Datei\n");
    // The text mixes both special cases of line ends: a carriage return with line feed after the
    // first line, and no line end at all after the last.
    writeFile("resources/gui/default/credits.txt", "Our own credits\r\nsecond line");
    VelResources resources("en", "default");
    EXPECT_EQ(resources.getTranslationsProperties(),
              (std::map<std::string, std::string>{{"Menu.File", "Datei"}}));
    // Every line ends with a line feed, whatever ended it in the file.
    EXPECT_EQ(resources.getGuiResource("credits.txt"), "Our own credits\nsecond line\n");
    const ResourceLocator locator = resources.getGuiResourceURL("credits.txt");
    EXPECT_TRUE(locator.isPlainFile());
    // The file was written under a relative name, yet the locator reports its full path below the
    // temporary directory.
    EXPECT_EQ(locator.getPath(), (work.path() / "resources/gui/default/credits.txt").string());
    // The locator still returns the carriage return and adds no final line feed, unlike
    // getGuiResource above, which reads the same file as text.
    EXPECT_EQ(locator.readBytes(), "Our own credits\r\nsecond line");
}

TEST_F(VelResourcesTest, MissingFilesFailWithMessagesNamingBothPlaces) {
    struct Case {
        const char* name;
        // Returns nothing because only the exception matters; the lambdas discard whatever the
        // call yields.
        std::function<void(VelResources&)> action;
        const char* message;
    };
    // The expected paths come from the constructor arguments further down: de picks
    // translations_de.properties and wood picks the directory resources/gui/wood. Only the table's
    // message has a File and a Jar part, one for each place tried, while the two skin messages
    // consist of a single sentence. Adding a German table or either of these wood files to the
    // repository would break the case concerned.
    const Case cases[] = {
        {"translation table of a language without one",
         [](VelResources& r) { r.getTranslationsProperties(); },
         "File: Translations file not found (resources/translations/translations_de.properties)"
         " Jar: Translations file not found with classloader "
         "(resources/translations/translations_de.properties)"},
        {"skin text", [](VelResources& r) { r.getGuiResource("nope.txt"); },
         "GUI Resource file not found with classloader (resources/gui/wood/nope.txt)"},
        {"skin locator", [](VelResources& r) { r.getGuiResourceURL("ChessPieces.png"); },
         "GUI file not found in Jar (resources/gui/wood/ChessPieces.png)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each case, so that no case can be influenced by what an earlier one
        // loaded.
        VelResources resources("de", "wood");
        try {
            c.action(resources);
            // ADD_FAILURE records the failure and lets the loop go on, whereas FAIL would return
            // from the test and hide the remaining cases.
            ADD_FAILURE() << "no exception";
        } catch (const VelResourcesException& e) {
            // The whole text is compared, so rewording a message in the loader means changing it
            // here too.
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(VelResourcesTest, UnreadablePlainTableFallsBackToPackagedCopy) {
    // ZZZZ is not a hex number, so parsing this table fails. The file exists and can be opened,
    // which sets this case apart from a missing one.
    writeFile("resources/translations/translations_en.properties", "Menu.File=\\uZZZZ\n");
    VelResources resources("en", "default");
    // File is the packed English text, so the failure of the plain table was absorbed and the
    // caller sees no exception.
    EXPECT_EQ(resources.getTranslationsProperties().at("Menu.File"), "File");

    // There is no packed table for xx to fall back to, so here the malformed file does surface as
    // an error.
    writeFile("resources/translations/translations_xx.properties", "k=\\u12\n");
    VelResources broken("xx", "default");
    try {
        broken.getTranslationsProperties();
        ADD_FAILURE() << "no exception";
    } catch (const VelResourcesException& e) {
        const std::string message = e.what();
        // The File part says load failed, where a missing table says not found, so the message
        // tells a broken file from an absent one. The exception is a VelResourcesException in both
        // cases; the parser's own std::invalid_argument does not reach the caller.
        EXPECT_TRUE(message.starts_with("File: Translations file load failed")) << message;
        // The packed copy was tried as well, and its failure is reported in the same message.
        EXPECT_NE(message.find(" Jar: "), std::string::npos) << message;
    }
}

// A table that was loaded once is kept in the object, so later changes to the file go unnoticed by
// it. Code that wants the new contents has to create another VelResources.
TEST_F(VelResourcesTest, TableIsReadOncePerObject) {
    writeFile("resources/translations/translations_en.properties", "Menu.File=First\n");
    VelResources resources("en", "default");
    EXPECT_EQ(resources.getTranslationsProperties().at("Menu.File"), "First");
    writeFile("resources/translations/translations_en.properties", "Menu.File=Second\n");
    // The file already says Second at this point; the old value proves that it was not opened
    // again.
    EXPECT_EQ(resources.getTranslationsProperties().at("Menu.File"), "First");
    // The new object starts without a table and therefore reads the changed file, which also shows
    // that nothing is shared between objects.
    EXPECT_EQ(VelResources("en", "default").getTranslationsProperties().at("Menu.File"), "Second");
}

// The counterpart to the test above: a success is remembered, a failure is not. The language test
// of VelController relies on this when it writes the German table after a first failed translation
// and then asks the same loader again.
TEST_F(VelResourcesTest, FailedTableLoadIsRetriedOnNextUse) {
    VelResources resources("fr", "default");
    // Neither a plain nor a packed French table exists yet, so both places fail.
    EXPECT_THROW(resources.getTranslationsProperties(), VelResourcesException);
    writeFile("resources/translations/translations_fr.properties", "Menu.File=Fichier\n");
    // Same object as before, so the lookup must have started again from the plain file instead of
    // repeating the stored error.
    EXPECT_EQ(resources.getTranslationsProperties().at("Menu.File"), "Fichier");
}

}  // namespace
}  // namespace kestrion
