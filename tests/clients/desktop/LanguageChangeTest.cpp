// A language chosen in Edit / Preferences reaches every text of the window at once: the
// menus, the titles, the inner windows' captions and controls, the clocks, the status line
// and the list of a file's games, not only the elements that carry a translation key.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>

#include "DesktopTestSupport.h"
#include "ModalDialogs.h"
#include "clients/desktop/controller/DesktopGame.h"
#include "clients/desktop/gui/Desktop.h"
#include "clients/desktop/gui/games/GameFiles.h"
#include "clients/desktop/gui/games/GameListFrame.h"
#include "clients/desktop/gui/history/HistoryFrame.h"
#include "control/GameController.h"
#include "framework/controller/VelResources.h"
#include "support/TestSupport.h"

namespace kestrion::test {
namespace {

// The packaged English table, each text written again with a mark in front: a table whose
// texts all differ from the English ones.
void writeMarkedTable(const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary);
    VelResources english("en", "default");
    for (const auto& [key, text] : english.getTranslationsProperties()) {
        std::string escaped = "\\u1E8C";
        for (const char c : text) {
            if (c == '\\') {
                escaped += "\\\\";
            } else if (c == '\n') {
                escaped += "\\n";
            } else {
                escaped += c;
            }
        }
        out << key << "=" << escaped << "\n";
    }
}

// Each English text as a pattern of a whole line ("%1 games": any text for %1). Texts of two
// letters or fewer are left out: they are also the window's data ("1-0").
std::vector<std::pair<std::string, QRegularExpression>> englishPatterns() {
    std::vector<std::pair<std::string, QRegularExpression>> patterns;
    VelResources english("en", "default");
    for (const auto& [key, text] : english.getTranslationsProperties()) {
        if (text.size() <= 2) continue;
        for (const QString& line : QString::fromStdString(text).split('\n')) {
            if (line.trimmed().size() <= 2) continue;
            QString pattern = QRegularExpression::escape(line);
            pattern.replace(QRegularExpression("%\\d"), ".*");
            patterns.emplace_back(key, QRegularExpression("^" + pattern + "$"));
        }
    }
    return patterns;
}

// The texts the window shows: window and inner window titles, labels, buttons, group boxes,
// tab titles, text fields' hints, table headers and the menus.
QStringList shownTexts(QWidget& window) {
    QStringList texts{window.windowTitle()};
    const auto shown = [&window](QWidget* widget) { return widget->isVisibleTo(&window); };
    for (auto* inner : window.findChildren<QMdiSubWindow*>()) {
        // The move history's title is a plain name in every language, as the game's record is.
        if (shown(inner) && qobject_cast<HistoryFrame*>(inner) == nullptr) {
            texts << inner->windowTitle();
        }
    }
    for (auto* label : window.findChildren<QLabel*>()) {
        if (shown(label)) texts << label->text();
    }
    for (auto* button : window.findChildren<QAbstractButton*>()) {
        if (shown(button)) texts << button->text();
    }
    for (auto* box : window.findChildren<QGroupBox*>()) {
        if (shown(box)) texts << box->title();
    }
    for (auto* tabs : window.findChildren<QTabWidget*>()) {
        for (int i = 0; shown(tabs) && i < tabs->count(); ++i) texts << tabs->tabText(i);
    }
    for (auto* field : window.findChildren<QLineEdit*>()) {
        if (shown(field)) texts << field->placeholderText();
    }
    for (auto* header : window.findChildren<QHeaderView*>()) {
        if (!shown(header) || header->model() == nullptr) continue;
        for (int i = 0; i < header->count(); ++i) {
            texts << header->model()->headerData(i, header->orientation()).toString();
        }
    }
    // The window's own menus (the inner windows' system menus are Qt's, in Qt's language).
    for (auto* box : window.findChildren<QComboBox*>()) {
        for (int i = 0; shown(box) && i < box->count(); ++i) texts << box->itemText(i);
    }
    auto* main = qobject_cast<QMainWindow*>(&window);
    for (auto* menu : main ? main->menuBar()->findChildren<QMenu*>() : QList<QMenu*>()) {
        texts << menu->title();
        for (const QAction* action : menu->actions()) texts << action->text();
    }
    return texts;
}

class LanguageChangeTest : public DesktopSession {
protected:
    void TearDown() override {
        std::filesystem::current_path(before_);
        DesktopSession::TearDown();
    }

    // Chooses the language in Edit / Preferences; `chosen` sees the dialog, still open, then.
    void chooseLanguage(const char* language, const std::function<void(QWidget&)>& chosen = {}) {
        answerNextModal(
            [language, &chosen](QWidget* modal) {
                auto* choice = modal->findChild<QComboBox*>("languageChoice");
                choice->setCurrentIndex(choice->findData(QString(language)));
                if (chosen) chosen(*modal);
                modal->findChild<QPushButton*>("closeButton")->click();
            },
            [](QWidget* modal) { return modal->objectName() == "preferencesDialog"; });
        triggerMenuItem("Menu.Edit.Preferences");
    }

    const std::filesystem::path before_ = std::filesystem::current_path();
};

TEST_F(LanguageChangeTest, EveryTextOfTheWindowFollowsTheLanguage) {
    const std::filesystem::path directory = DesktopFixture::userDirectory() / "marked";
    std::filesystem::create_directories(directory / "resources/translations");
    writeMarkedTable(directory / "resources/translations/translations_xx.properties");
    std::filesystem::current_path(directory);
    // What the window shows besides the game: the clocks of a timed game, the analysis, the
    // list of keys and the list of a file's games.
    auto timed = std::make_unique<GameController>(controller().createPlayerHuman(),
                                                  controller().createPlayerHuman());
    timed->setTimeControl("180+2");
    controller().getGame()->replaceGame(std::move(timed));
    triggerMenuItem("Menu.Game.Analyse");
    triggerMenuItem("Menu.Help.Shortcuts");
    const std::filesystem::path games = directory / "games.pgn";
    std::ofstream(games) << "[White \"Anna\"]\n\n1.e4 *\n\n[White \"Carl\"]\n\n1.d4 *\n";
    desktop().getGameFiles().open(games);
    ASSERT_NE(desktop().getGameListFrame(), nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return !desktop().getGameListFrame()->isWorking(); }, 20000));

    const auto patterns = englishPatterns();
    const auto expectNoEnglish = [&patterns](QWidget& window) {
        for (QString text : shownTexts(window)) {
            text.remove('&');
            for (const QString& line : text.split('\n')) {
                for (const auto& [key, english] : patterns) {
                    EXPECT_FALSE(english.match(line).hasMatch())
                        << key << ": " << line.toStdString();
                }
            }
        }
    };
    // The dialog itself, still open, speaks the new language too.
    chooseLanguage("xx", [&expectNoEnglish](QWidget& dialog) {
        SCOPED_TRACE("the preferences");
        expectNoEnglish(dialog);
    });
    expectNoEnglish(desktop());
    chooseLanguage("en");
    EXPECT_EQ(desktop().getGameListFrame()->getStatus()->text().toStdString(), "2 games");
    triggerMenuItem("Menu.Game.Analyse");
}

}  // namespace
}  // namespace kestrion::test
