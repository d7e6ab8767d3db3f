/*
 * Drives a VelController through start-up, logging set-up, translation and a change of language,
 * with a real settings file, log file and translation table on disk. The fixture moves each test
 * into a temporary working directory, because relative names of logs and resources are resolved
 * there, and afterwards restores the process-wide logging state. Settings are shared with the
 * controller by pointer, so a test changes them first and then calls the controller method that
 * applies them. Translation of a window is observed through fake components that all write to one
 * list of calls.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "framework/controller/VelController.h"
#include "framework/controller/VelControllerException.h"
#include "framework/controller/VelResourcesException.h"
#include "framework/controller/VelSettingsException.h"
#include "framework/logging/Logger.h"
#include "framework/logging/Logging.h"
#include "support/TestSupport.h"

namespace kestrion {
namespace {

class TestController : public VelController {};

// A front end's settings: the controller entries plus one of its own that changes the
// console default, as the XBoard front end does.
class FrontEndSettings : public VelControllerSettings {
public:
    // LoggingFollowsTheSettings depends on this default: with the console off, the log file's
    // handler is the only one it counts.
    FrontEndSettings() : VelControllerSettings("kestrion", "xboard.log") {
        declareFields({Field::boolean("LOG_TO_CONSOLE", false, "Do log to console.")});
    }
    // The default constructor has to run first so that the fields are declared by the time load
    // reads values for them. A file that cannot be loaded makes this constructor throw, and
    // startUp reacts to that.
    explicit FrontEndSettings(const std::filesystem::path& file) : FrontEndSettings() {
        load(file);
    }
};

using test::readFile;

std::string home() { return std::getenv("HOME"); }

// A window element that records what the controller sets on it.
class FakeComponent : public TranslatableComponent {
public:
    // The list is held by reference and shared by the components of a test, which makes the order
    // of calls across components visible. It must outlive them.
    FakeComponent(std::string name, std::vector<std::string>& calls,
                  std::optional<TranslationKeys> keys = std::nullopt)
        : name_(std::move(name)), calls_(calls), keys_(std::move(keys)) {}

    // A null pointer tells the controller that the component has nothing to translate itself.
    // Otherwise the pointer leads into this object and is valid as long as the object is.
    const TranslationKeys* getTranslationKeys() const override { return keys_ ? &*keys_ : nullptr; }
    void setTranslatedText(const std::string& text) override {
        calls_.push_back(name_ + " text " + text);
    }
    void setTranslatedToolTip(const std::string& toolTip) override {
        calls_.push_back(name_ + " tip " + toolTip);
    }
    std::vector<TranslatableComponent*> getTranslatableChildren() override { return children; }

    // Not owned: the tests point these at components on their own stack.
    std::vector<TranslatableComponent*> children;

private:
    std::string name_;
    std::vector<std::string>& calls_;
    std::optional<TranslationKeys> keys_;
};

// With the defaults only the text is translated. The tool tip key then is a mere placeholder,
// since tipOn is false.
TranslatableComponent::TranslationKeys keys(std::string text, bool textOn = true,
                                            std::string tip = "undefToolTip", bool tipOn = false) {
    return {std::move(text), textOn, std::move(tip), tipOn};
}

class VelControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(work.path());
    }
    void TearDown() override {
        // The working directory is left before the temporary directory is destroyed along with the
        // fixture.
        std::filesystem::current_path(previous);
        // Handlers and level are static state that would otherwise leak into the next test of the
        // process, for instance the FINE level set by LoggingFollowsTheSettings.
        Logging::reset();
        Logging::setLevel(LogLevel::INFO);
        // Without this the next test would find saved settings and no longer go through a first
        // start.
        std::filesystem::remove_all(home() + "/.kestrion");
    }

    // The common start-up of a front end: load the settings file, or write the defaults and
    // load them again, then initialise the controller.
    std::shared_ptr<FrontEndSettings> startUp(const std::filesystem::path& file) {
        try {
            return std::make_shared<FrontEndSettings>(file);
        } catch (const VelSettingsException&) {
            FrontEndSettings().save(file);
            return std::make_shared<FrontEndSettings>(file);
        }
    }

    test::TempDir work;
    std::filesystem::path previous;
    TestController controller;
};

TEST_F(VelControllerTest, FirstStartWritesLogFileBelowTheHomeDirectory) {
    const std::filesystem::path file = home() + "/.kestrion/xboard-0.5.xml";
    auto settings = startUp(file);
    EXPECT_EQ(settings->getString(VelControllerSettings::LOG_FILE),
              home() + "/.kestrion/xboard.log");
    // The saved file must hold the full path too, not the bare name xboard.log that the
    // constructor was given.
    EXPECT_NE(readFile(file).find("VALUE=\"" + home() + "/.kestrion/xboard.log\""),
              std::string::npos);

    controller.initController(settings);
    EXPECT_EQ(controller.getControllerSettings(), settings);
    Logger::getLogger("tarnwell.kestrion.lib.VelControllerTest").info("Starting");
    Logger::getLogger("tarnwell.kestrion.lib.VelControllerTest").fine("dropped at INFO");
    const std::string log = readFile(home() + "/.kestrion/xboard.log");
    // Checking the end of the log also proves that the fine message was dropped: had it been
    // written, it would stand after this line.
    EXPECT_TRUE(log.ends_with("\t[INFO]\t[tarnwell.kestrion.lib.VelControllerTest]\tStarting\n"))
        << log;
    ASSERT_NE(controller.getResources(), nullptr);
    EXPECT_EQ(controller.getResources()->getLanguage(), "en");
    EXPECT_EQ(controller.getResources()->getSkin(), "default");
    EXPECT_EQ(controller.getTranslation("ApplicationTitle"), "Kestrion");
}

TEST_F(VelControllerTest, LoggingFollowsTheSettings) {
    auto settings = std::make_shared<FrontEndSettings>();
    settings->setString(VelControllerSettings::LOG_FILE, "relative.log");
    settings->setString(VelControllerSettings::LOG_LEVEL, "FINE");
    controller.initController(settings);
    Logger::getLogger("tarnwell.kestrion.X").fine("fine passes");
    EXPECT_NE(readFile(work.path() / "relative.log").find("\tfine passes\n"), std::string::npos);
    EXPECT_EQ(Logging::getHandlers().size(), 1u) << "the front end's console default is off";

    // The controller holds the same settings object, so the change reaches it without another
    // initController. The empty list shows that initLogging removes the handler of the earlier
    // call.
    settings->setBoolean(VelControllerSettings::LOG_TO_FILE, false);
    controller.initLogging();
    EXPECT_TRUE(Logging::getHandlers().empty());
}

TEST_F(VelControllerTest, LogFileThatCannotBeOpenedIsAnIOException) {
    auto settings = std::make_shared<FrontEndSettings>();
    settings->setString(VelControllerSettings::LOG_FILE,
                        (work.path() / "no-such-dir" / "x.log").string());
    try {
        controller.initController(settings);
        FAIL() << "no exception";
    } catch (const VelControllerException& e) {
        EXPECT_STREQ(e.what(), "IOException");
        ASSERT_TRUE(e.getCause());
        // The outer exception carries only a general text; the reason for the failed open is kept
        // as the nested cause.
        EXPECT_THROW(std::rethrow_exception(e.getCause()), std::system_error);
    }
    // Logging is set up before the resources, so a failure there leaves the controller without a
    // loader.
    EXPECT_EQ(controller.getResources(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(work.path() / "no-such-dir"));
}

TEST_F(VelControllerTest, TranslationsOfKnownAndUnknownKeys) {
    auto settings = std::make_shared<FrontEndSettings>();
    settings->setBoolean(VelControllerSettings::LOG_TO_FILE, false);
    controller.initController(settings);
    struct Case {
        std::string key;
        std::string translation;
        std::optional<std::string> strict;
    };
    // An unknown key never fails: the plain lookup returns the key behind a marker, the strict one
    // returns no value. The lower-case menu.file shows that keys are case-sensitive.
    const Case cases[] = {
        {"Engine.MoveNow", "Move now!", "Move now!"},
        {"No.Such.Key", "##TRANSLATION##No.Such.Key", std::nullopt},
        {"menu.file", "##TRANSLATION##menu.file", std::nullopt},
        {"", "##TRANSLATION##", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(controller.getTranslation(c.key), c.translation);
        EXPECT_EQ(controller.getStrictTranslation(c.key), c.strict);
    }
}

TEST_F(VelControllerTest, SetLanguageCreatesNewLoaderWithoutSaving) {
    const std::filesystem::path file = home() + "/.kestrion/desktop.xml";
    auto settings = startUp(file);
    settings->setBoolean(VelControllerSettings::LOG_TO_FILE, false);
    controller.initController(settings);
    const std::string savedBefore = readFile(file);
    EXPECT_EQ(controller.getTranslation("Menu.File"), "File");

    controller.setLanguage("de");
    EXPECT_EQ(settings->getString(VelControllerSettings::RES_LANGUAGE), "de");
    EXPECT_EQ(controller.getResources()->getLanguage(), "de");
    // Changing the language succeeded although no German table exists, because the table is read
    // only when a translation is first asked for. A missing table throws, unlike a missing key,
    // which yields the marker.
    try {
        controller.getTranslation("Menu.File");
        FAIL() << "no exception";
    } catch (const VelResourcesException& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("File: "));
        EXPECT_NE(std::string(e.what()).find(" Jar: "), std::string::npos);
    }
    EXPECT_EQ(readFile(file), savedBefore);

    std::filesystem::create_directories("resources/translations");
    std::ofstream("resources/translations/translations_de.properties") << "Menu.File=Datei\n";
    // No new setLanguage call is needed: the loader that failed above tries again and now finds
    // the file.
    EXPECT_EQ(controller.getTranslation("Menu.File"), "Datei");
    controller.setLanguage("en");
    EXPECT_EQ(controller.getTranslation("Menu.File"), "File");
}

TEST_F(VelControllerTest, TranslateComponentsWalksTheTreeDepthFirst) {
    auto settings = std::make_shared<FrontEndSettings>();
    settings->setBoolean(VelControllerSettings::LOG_TO_FILE, false);
    controller.initController(settings);

    std::vector<std::string> calls;
    FakeComponent window("window", calls);  // a container with no text of its own
    FakeComponent fileMenu("file", calls, keys("Menu.File"));
    // Its tip key is unknown but switched on, so the marker text is set as the tip instead of the
    // call being left out.
    FakeComponent quit("quit", calls, keys("Menu.File.Quit", true, "Missing.Tip", true));
    // Switched off, so it must leave no trace in the list even though it names a key.
    FakeComponent fixed("fixed", calls, keys("Menu.File.SaveGame", false));
    FakeComponent defaults("defaults", calls, TranslatableComponent::TranslationKeys{});
    FakeComponent help("help", calls, keys("Menu.Help"));
    fileMenu.children = {&quit, &fixed, &defaults};
    window.children = {&fileMenu, &help};

    controller.translateComponents(window);
    // A parent comes before its children, and the whole File subtree before Help. The window
    // itself has no keys and records nothing, yet its children are still visited.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "file text File",
                         "quit text Quit",
                         "quit tip ##TRANSLATION##Missing.Tip",
                         "defaults text ##TRANSLATION##undefText",
                         "help text Help",
                     }));
}

}  // namespace
}  // namespace kestrion
