/*
 * Checks how a settings record keeps typed entries and moves them to and from an XML file. Most
 * tests place a small document in a fresh temporary directory, load it into a record with one
 * entry of each type and compare the entries through the typed getters or as text. Others save a
 * record and parse or search what was written. Failed loads and saves are expected as a
 * VelSettingsException whose message is the bare name of an error kind, and the tests also look at
 * what the record and the disk hold afterwards.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>

#include "framework/controller/VelControllerSettings.h"
#include "framework/controller/VelSettings.h"
#include "framework/controller/VelSettingsException.h"
#include "support/TestSupport.h"

namespace kestrion {
namespace {

// One entry of every type.
class TypedSettings : public VelSettings {
public:
    // Later tests expect these defaults by value: 40, true and "kestrion" are what they look for
    // when a load leaves an entry untouched.
    TypedSettings() {
        declareFields({
            Field::integer("COUNT", 40, "Moves to do in N Seconds (Game Mode 2)"),
            Field::real("TIME_HOLE", 0.1, "Time in Seconds to decrease"),
            Field::boolean("ENABLED", true, "Is it on."),
            Field::text("NAME", "kestrion", "Name"),
        });
    }
};

// The XBoard front end's settings as that front end declares them: a controller settings
// record that redeclares LOG_TO_CONSOLE with another default.
class XBoardLikeSettings : public VelControllerSettings {
public:
    // The base constructor has already declared its own entries when declareFields runs here, yet
    // the saved order puts these four first. LOG_TO_CONSOLE then exists once, with the default
    // false given here.
    XBoardLikeSettings() : VelControllerSettings("kestrion", "xboard.log") {
        declareFields({
            Field::boolean("LOG_TO_CONSOLE", false, "Do log to console."),
            Field::text("XBOARD_FEATURES", "sigint=0 sigterm=0 done=1", "XBoard Features"),
            Field::text("ENGINE", "tarnwell.kestrion.engines.kestrion.KestrionEngine", "Engine"),
            Field::text("ENGINE_SETTINGS", "xboard-engine-settings-0.5.xml", "Engine settings"),
        });
    }
};

using test::readFile;
using test::writeFile;

// A settings document with the given SETTING elements.
std::string document(const std::string& settings) {
    // The elements are pasted in as they are, so each must end its own line, as those built by
    // `setting` do.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SETTINGS>\n" + settings + "</SETTINGS>\n";
}

// Nothing is escaped: a value with a quote, an ampersand or an angle bracket would yield a
// malformed document. Texts of that kind are tested by saving a record instead.
std::string setting(const std::string& name, const std::string& value, const std::string& type,
                    const std::string& description = "d") {
    return "  <SETTING NAME=\"" + name + "\" VALUE=\"" + value + "\" DESCRIPTION=\"" + description +
           "\" TYPE=\"" + type + "\" />\n";
}

class VelSettingsTest : public ::testing::Test {
protected:
    // Must stay declared before `file`: members are initialised in declaration order, and the path
    // below is built from this directory. The file itself does not exist until a test creates it.
    test::TempDir dir;
    std::filesystem::path file = dir.path() / "settings.xml";
};

TEST_F(VelSettingsTest, SaveAndLoadRoundTripEveryType) {
    struct Case {
        const char* name;
        int count;
        double timeHole;
        bool enabled;
        std::string text;
    };
    // The numbers sit at the edges of their types: INT_MIN, INT_MAX and the largest finite double.
    // The last text holds a tab and line breaks, which an XML reader turns into blanks inside an
    // attribute unless they were written as character references, so it survives only if the save
    // escapes them.
    const Case cases[] = {
        {"defaults", 40, 0.1, true, "kestrion"},
        {"negative and extremes", INT_MIN, -2.5e-300, false, ""},
        {"largest", INT_MAX, 1.7976931348623157e308, true, " leading and trailing "},
        {"XML specials", -1, 300.0, false, "<a href=\"x\">&amp; 'q'</a> & \"more\""},
        {"control characters and UTF-8", 0, 1.0 / 3.0, true,
         "tab\there\nline\r\n\xC3\xA9\xE2\x99\x9E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TypedSettings saved;
        saved.setInt("COUNT", c.count);
        saved.setDouble("TIME_HOLE", c.timeHole);
        saved.setBoolean("ENABLED", c.enabled);
        saved.setString("NAME", c.text);
        saved.save(file);

        // Count, flag and name start from values that differ from those of the current case, so a
        // load that skipped one of them would be noticed.
        TypedSettings loaded;
        loaded.setInt("COUNT", 7);
        loaded.setBoolean("ENABLED", !c.enabled);
        loaded.setString("NAME", "other");
        loaded.load(file);
        EXPECT_EQ(loaded.getInt("COUNT"), c.count);
        // Compared exactly, not within a tolerance: the written text must convert back to the same
        // double. 1.0 / 3.0 would already fail if it were saved with six digits.
        EXPECT_EQ(loaded.getDouble("TIME_HOLE"), c.timeHole);
        EXPECT_EQ(loaded.getBoolean("ENABLED"), c.enabled);
        EXPECT_EQ(loaded.getString("NAME"), c.text);
        for (const std::string& name : saved.getFieldNames()) {
            EXPECT_EQ(loaded.getFieldDescription(name), saved.getFieldDescription(name)) << name;
        }
    }
}

TEST_F(VelSettingsTest, DoublesAreWrittenInTheirShortestExactForm) {
    struct Case {
        double value;
        const char* text;
    };
    // A whole number keeps its ".0", so 300.0 does not become "300", while a value in exponent
    // form gets none: 1e-7 becomes "1e-07".
    const Case cases[] = {{0.1, "0.1"}, {300.0, "300.0"}, {-2.5, "-2.5"}, {1e-7, "1e-07"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(VelSettings::formatValue(c.value), c.text);
    }
}

// The description in the file replaces the declared one and is what the next save writes. The
// second record starts with the declared text again, so finding "Edited by hand" there shows that
// it came through the file.
TEST_F(VelSettingsTest, DescriptionsReadFromFileAreKeptAndWrittenBack) {
    writeFile(file, document(setting("COUNT", "12", "int", "Edited by hand")));
    TypedSettings settings;
    settings.load(file);
    EXPECT_EQ(settings.getFieldDescription("COUNT"), "Edited by hand");
    settings.save(file);
    TypedSettings fresh;
    fresh.load(file);
    EXPECT_EQ(fresh.getFieldDescription("COUNT"), "Edited by hand");
    EXPECT_EQ(fresh.getInt("COUNT"), 12);
}

// Saves the untouched defaults and checks the file down to its layout. The line count at the end
// adds up as the declaration, the opening root tag, ten entries and the closing root tag: 1 + 1 +
// 10 + 1 = 13.
TEST_F(VelSettingsTest, XBoardDefaultsWriteTenEntriesMostDerivedClassFirst) {
    XBoardLikeSettings settings;
    const auto nested = dir.path() / "home" / ".kestrion" / "xboard-0.5.xml";
    settings.save(nested);  // creates both missing directories
    const std::string text = readFile(nested);
    // The file and the in-memory dump must be the same text, so what is checked on the file below
    // holds for the dump as well.
    EXPECT_EQ(text, settings.getXMLDump());

    pugi::xml_document xml;
    // pugixml drops the XML declaration under parse_default alone; without the extra flag the
    // first child would be the root element and the checks on version and encoding could not work.
    ASSERT_TRUE(xml.load_string(text.c_str(), pugi::parse_default | pugi::parse_declaration));
    const pugi::xml_node declaration = xml.first_child();
    ASSERT_EQ(declaration.type(), pugi::node_declaration);
    EXPECT_STREQ(declaration.attribute("version").value(), "1.0");
    EXPECT_STREQ(declaration.attribute("encoding").value(), "UTF-8");

    const pugi::xml_node root = xml.document_element();
    EXPECT_STREQ(root.name(), "SETTINGS");
    EXPECT_TRUE(root.first_attribute().empty());
    // Four entries of the derived record come first, then six of the base. The base declares
    // LOG_TO_CONSOLE too, but it appears only in the derived record's place, which makes ten
    // elements and not eleven.
    const char* expectedOrder[] = {
        "LOG_TO_CONSOLE", "XBOARD_FEATURES", "ENGINE",       "ENGINE_SETTINGS", "LOG_LEVEL",
        "LOG_FILE",       "LOG_TO_FILE",     "RES_LANGUAGE", "RES_SKIN",        "PROJECT_NAME"};
    std::vector<pugi::xml_node> elements(root.children().begin(), root.children().end());
    // An assertion that ends the test, because the code below indexes this vector up to the last
    // expected name.
    ASSERT_EQ(elements.size(), 10u);
    for (size_t i = 0; i < elements.size(); ++i) {
        SCOPED_TRACE(expectedOrder[i]);
        EXPECT_STREQ(elements[i].name(), "SETTING");
        EXPECT_STREQ(elements[i].attribute("NAME").value(), expectedOrder[i]);
        // Collected as a list because the order of the attributes is part of the format, not just
        // their presence.
        std::vector<std::string> attributeOrder;
        for (const auto& a : elements[i].attributes()) attributeOrder.push_back(a.name());
        EXPECT_EQ(attributeOrder,
                  (std::vector<std::string>{"NAME", "VALUE", "DESCRIPTION", "TYPE"}));
    }
    struct Expected {
        const char *value, *description, *type;
    };
    // Text entries carry the type tag "java.lang.string" with a small s; a reader that compares
    // tags exactly would depend on that spelling.
    const Expected first[] = {
        {"false", "Do log to console.", "boolean"},
        {"sigint=0 sigterm=0 done=1", "XBoard Features", "java.lang.string"},
        {"tarnwell.kestrion.engines.kestrion.KestrionEngine", "Engine", "java.lang.string"},
    };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(elements[i].attribute("VALUE").value(), first[i].value);
        EXPECT_STREQ(elements[i].attribute("DESCRIPTION").value(), first[i].description);
        EXPECT_STREQ(elements[i].attribute("TYPE").value(), first[i].type);
    }
    // Index 5 is LOG_FILE in the order above. Its default lies under the user's home directory and
    // ends in the file name handed to the base constructor. HOME must be set for this test, since
    // a std::string cannot be built from a null pointer.
    EXPECT_EQ(std::string(elements[5].attribute("VALUE").value()),
              std::string(std::getenv("HOME")) + "/.kestrion/xboard.log");
    // One element per line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 13);
}

// The constant of the base class reaches the entry that the derived class redeclared: it first
// reads false, the derived default, and then true after the load. Two separate entries under one
// name would let these disagree.
TEST_F(VelSettingsTest, RedeclaredEntryKeepsOneValueForBothDeclarations) {
    XBoardLikeSettings settings;
    EXPECT_FALSE(settings.getBoolean(VelControllerSettings::LOG_TO_CONSOLE));
    writeFile(file, document(setting("LOG_TO_CONSOLE", "true", "boolean")));
    settings.load(file);
    EXPECT_TRUE(settings.getBoolean(VelControllerSettings::LOG_TO_CONSOLE));
    const auto names = settings.getFieldNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "LOG_TO_CONSOLE"), 1);
}

TEST_F(VelSettingsTest, TypeAndBooleanValueAreReadWithoutRegardToCase) {
    struct Case {
        const char* name;
        std::string element;
        const char* entry;
        const char* expected;  // value text after loading
    };
    // Only "true", in any mix of case, gives true; "yes" is no error but reads as false. A double
    // entry also takes the int tag, so 3 becomes "3.0", and blanks around a number are ignored. An
    // unknown tag or name is skipped silently, which leaves COUNT at its default of 40.
    const Case cases[] = {
        {"BOOLEAN and TRUE", setting("ENABLED", "TRUE", "BOOLEAN"), "ENABLED", "true"},
        {"yes is false", setting("ENABLED", "yes", "boolean"), "ENABLED", "false"},
        {"tRuE", setting("ENABLED", "tRuE", "Boolean"), "ENABLED", "true"},
        {"INT", setting("COUNT", "-17", "INT"), "COUNT", "-17"},
        {"plus sign", setting("COUNT", "+5", "int"), "COUNT", "5"},
        {"DOUBLE with exponent", setting("TIME_HOLE", "2.5E-1", "DOUBLE"), "TIME_HOLE", "0.25"},
        {"double with blanks", setting("TIME_HOLE", " 7 ", "double"), "TIME_HOLE", "7.0"},
        {"int fits a double", setting("TIME_HOLE", "3", "int"), "TIME_HOLE", "3.0"},
        {"text tag in capitals", setting("NAME", "Abc", "JAVA.LANG.STRING"), "NAME", "Abc"},
        {"unknown tag leaves value", setting("COUNT", "9", "float"), "COUNT", "40"},
        {"unknown name ignored", setting("NOT_AN_ENTRY", "1", "int"), "COUNT", "40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file, document(c.element));
        TypedSettings settings;
        settings.load(file);
        EXPECT_EQ(settings.getFieldValue(c.entry), c.expected);
    }
}

TEST_F(VelSettingsTest, UnreadableFilesAndValuesFailWithTheirKind) {
    struct Case {
        const char* name;
        std::string content;  // nullptr-like: "<missing>" for no file, "<dir>" for a directory
        const char* message;
    };
    // Three stages fail differently: a file that cannot be read gives IOException, text that is
    // not well-formed XML gives SAXException, and a bad value or tag gives one of the last two
    // kinds. 2147483648 is one more than INT_MAX, and "0,1" fails because a comma is no decimal
    // point. A known tag that does not fit its entry is an error, unlike an unknown tag.
    const Case cases[] = {
        {"missing file", "<missing>", "IOException"},
        {"a directory", "<dir>", "IOException"},
        {"empty file", "", "SAXException"},
        {"no markup", "LOG_LEVEL=INFO", "SAXException"},
        {"unclosed root", "<SETTINGS><SETTING NAME=\"COUNT\" VALUE=\"1\" TYPE=\"int\"/>",
         "SAXException"},
        {"mismatched tag", "<SETTINGS></SETTING>", "SAXException"},
        {"unquoted attribute", "<SETTINGS><SETTING NAME=COUNT/></SETTINGS>", "SAXException"},
        {"int that is no number", document(setting("COUNT", "abc", "int")),
         "NumberFormatException"},
        {"int out of range", document(setting("COUNT", "2147483648", "int")),
         "NumberFormatException"},
        {"empty int", document(setting("COUNT", "", "int")), "NumberFormatException"},
        {"double that is no number", document(setting("TIME_HOLE", "0,1", "double")),
         "NumberFormatException"},
        {"boolean tag on an int entry", document(setting("COUNT", "true", "boolean")),
         "IllegalArgumentException"},
        {"text tag on a boolean entry", document(setting("ENABLED", "true", "java.lang.string")),
         "IllegalArgumentException"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left a file or a directory at this path. Removing a path that
        // does not exist is no error, so this also works on the first pass.
        std::filesystem::remove_all(file);
        if (c.content == "<dir>") {
            std::filesystem::create_directory(file);
        } else if (c.content != "<missing>") {
            writeFile(file, c.content);
        }
        TypedSettings settings;
        try {
            settings.load(file);
            ADD_FAILURE() << "no exception";
        } catch (const VelSettingsException& e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_TRUE(e.getCause()) << "the cause says what was wrong";
        }
    }
}

// A load applies elements in document order and does not roll back. NAME comes before the bad
// COUNT and keeps its new value, COUNT stays at 40, and ENABLED stays true because its element
// comes after the failure.
TEST_F(VelSettingsTest, FailedLoadKeepsEntriesAppliedBeforeTheFailure) {
    writeFile(file,
              document(setting("NAME", "applied", "java.lang.string") +
                       setting("COUNT", "abc", "int") + setting("ENABLED", "false", "boolean")));
    TypedSettings settings;
    EXPECT_THROW(settings.load(file), VelSettingsException);
    EXPECT_EQ(settings.getString("NAME"), "applied");
    EXPECT_EQ(settings.getInt("COUNT"), 40);
    EXPECT_TRUE(settings.getBoolean("ENABLED"));
}

// A save writes the declared entries of the record and not the elements it once read. So OBSOLETE
// disappears from the file, and NAME, which the file lacked, is added with its default.
TEST_F(VelSettingsTest, ExtraElementIsDroppedAndMissingEntryIsWrittenOnNextSave) {
    writeFile(file, document(setting("OBSOLETE", "1", "int") + setting("COUNT", "5", "int")));
    TypedSettings settings;
    settings.load(file);
    EXPECT_EQ(settings.getInt("COUNT"), 5);
    EXPECT_EQ(settings.getString("NAME"), "kestrion");
    settings.save(file);
    const std::string text = readFile(file);
    EXPECT_EQ(text.find("OBSOLETE"), std::string::npos);
    EXPECT_NE(text.find("NAME=\"NAME\" VALUE=\"kestrion\""), std::string::npos);
}

TEST_F(VelSettingsTest, SettingElementsAreFoundAnywhereInTheDocument) {
    // The element sits one level deeper than usual, and this document has no XML declaration, so a
    // load must not insist on one.
    writeFile(file, "<SETTINGS><GROUP>" + setting("COUNT", "3", "int") + "</GROUP></SETTINGS>");
    TypedSettings settings;
    settings.load(file);
    EXPECT_EQ(settings.getInt("COUNT"), 3);
}

TEST_F(VelSettingsTest, FailedSaveReportsTransformerExceptionAndKeepsOldFile) {
    TypedSettings settings;
    // A plain file where the save needs a directory: "plain/settings.xml" can be neither opened
    // nor given its parent directory.
    writeFile(dir.path() / "plain", "not a directory");
    // The inner handler checks the message and then throws the same exception on, so that
    // EXPECT_THROW still sees its type.
    EXPECT_THROW(
        try {
            settings.save(dir.path() / "plain" / "settings.xml");
        } catch (const VelSettingsException& e) {
            EXPECT_STREQ(e.what(), "TransformerException");
            throw;
        },
        VelSettingsException);

    std::filesystem::create_directory(file);  // the target itself is a directory
    EXPECT_THROW(settings.save(file), VelSettingsException);
    EXPECT_TRUE(std::filesystem::is_directory(file));
    // Counts the entries of the temporary directory; the default-constructed iterator marks the
    // end. The two expected are "plain" and the directory standing at the target path.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2)
        << "no temporary file is left behind";
}

TEST_F(VelSettingsTest, TextAccessReadsByTheEntryType) {
    TypedSettings settings;
    // The text is converted by the declared type of the entry, so no type tag is passed. "1e2"
    // becomes 100.0, and "False" is accepted in any case.
    settings.setFieldValue("COUNT", "-3");
    settings.setFieldValue("TIME_HOLE", "1e2");
    settings.setFieldValue("ENABLED", "False");
    EXPECT_EQ(settings.getInt("COUNT"), -3);
    EXPECT_EQ(settings.getDouble("TIME_HOLE"), 100.0);
    EXPECT_FALSE(settings.getBoolean("ENABLED"));
    // The text must be a number as a whole: "12x" is refused, not cut down to 12, and the entry
    // keeps its earlier -3.
    EXPECT_THROW(settings.setFieldValue("COUNT", "12x"), VelSettingsException);
    EXPECT_EQ(settings.getInt("COUNT"), -3);
    // Asking with the getter of another type, or for a name that was not declared, is reported as
    // std::invalid_argument.
    EXPECT_THROW(settings.getInt("ENABLED"), std::invalid_argument);
    EXPECT_THROW(settings.getString("NO_SUCH_ENTRY"), std::invalid_argument);
    EXPECT_EQ(settings.getFieldType("TIME_HOLE"), VelSettings::FieldType::DOUBLE);
}

// Given a path as third argument, the constructor loads the file at once. Entries that the file
// lacks, here RES_SKIN, keep their defaults, and a missing file makes the constructor throw, so no
// record comes into being.
TEST_F(VelSettingsTest, ControllerSettingsConstructedFromFileLoadIt) {
    writeFile(file, document(setting("LOG_LEVEL", "FINE", "java.lang.string") +
                             setting("LOG_FILE", "/var/log/k.log", "java.lang.string")));
    VelControllerSettings settings("kestrion", "desktop.log", file);
    EXPECT_EQ(settings.getString(VelControllerSettings::LOG_LEVEL), "FINE");
    EXPECT_EQ(settings.getString(VelControllerSettings::LOG_FILE), "/var/log/k.log");
    EXPECT_EQ(settings.getString(VelControllerSettings::RES_SKIN), "default");
    EXPECT_THROW(VelControllerSettings("kestrion", "desktop.log", dir.path() / "none.xml"),
                 VelSettingsException);
}

}  // namespace
}  // namespace kestrion
