#pragma once

#include <QString>
#include <QUrl>
#include <string>

#include "clients/desktop/widgets/VelDialog.h"

class QTextBrowser;
class QTextDocument;

namespace kestrion {

// Help / Manual: the window's manual (docs/manual.md, built into the program) in a window of
// its own beside the game, so that it can be read while playing. Links between its sections
// scroll to them; a link out of the program opens in the desktop's browser.
class ManualDialog : public VelDialog {
public:
    // The manual in `language` ("en", "de", ...), or the English one where the program has
    // none in that language.
    explicit ManualDialog(const std::string& language, QWidget* parent = nullptr);

    // The Markdown text of the manual in `language`, English where there is none.
    static QString getManualText(const std::string& language);
    // Gives every heading of the document the anchor that a Markdown link to it names: its
    // text in lower case, blanks as hyphens, other punctuation left out ("## Game files" is
    // "#game-files"), as the documentation pages write their links.
    static void addHeadingAnchors(QTextDocument& document);
    static QString anchorOf(const QString& heading);

    QTextBrowser* getBrowser() const { return browser_; }
    // What a click on a link does.
    void followLink(const QUrl& link);

private:
    QTextBrowser* browser_;
};

}  // namespace kestrion
