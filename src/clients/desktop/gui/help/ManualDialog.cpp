/*
 * Shows the manual as Markdown in a text browser inside a dialog. The text comes from the
 * compiled-in resources, which are registered before the first read, and falls back to the default
 * manual when the language has none. Once it is loaded, each heading gets an anchor derived from
 * its text, and clicked links come back to the dialog, which scrolls to a section or hands web
 * addresses to the desktop.
 */
#include "clients/desktop/gui/help/ManualDialog.h"

#include <QDesktopServices>
#include <QFile>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "clients/desktop/widgets/WidgetTools.h"

// The manual's resources, compiled into this static library (manual.qrc of its CMakeLists.txt).
// Outside the namespace: Q_INIT_RESOURCE declares its function in the namespace it stands in.
static void registerManual() {
    // The static initialiser runs once, however often a resource is read. Without the explicit
    // call the linker may drop the resource data from a static library, and the paths under
    // ":/manual" would not open.
    static const bool registered = [] {
        Q_INIT_RESOURCE(manual);
        return true;
    }();
    (void)registered;
}

namespace kestrion {

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 600;

QString readResource(const QString& path) {
    registerManual();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
}

}  // namespace

ManualDialog::ManualDialog(const std::string& language, QWidget* parent)
    : VelDialog("Manual", "Manual.Title", parent), browser_(new QTextBrowser(this)) {
    setObjectName("manualDialog");
    browser_->setObjectName("manualText");
    // Links are ours to follow: the text is not loaded from a source the browser could resolve
    // them against.
    browser_->setOpenLinks(false);
    browser_->setMarkdown(getManualText(language));
    // Must follow setMarkdown, which replaces the document's content and with it any anchors set
    // earlier.
    addHeadingAnchors(*browser_->document());
    connect(browser_, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { followLink(link); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_);
    WidgetTools::addCloseButton(*this, *layout);
    resize(WIDTH, HEIGHT);
}

QString ManualDialog::getManualText(const std::string& language) {
    const QString translated =
        readResource(":/manual/manual_" + QString::fromStdString(language) + ".md");
    // A file that cannot be opened reads as empty, so a missing translation and an empty one both
    // lead to the default text.
    return translated.isEmpty() ? readResource(":/manual/manual.md") : translated;
}

QString ManualDialog::anchorOf(const QString& heading) {
    QString anchor;
    // Each blank gives its own hyphen and dropped punctuation leaves none, so "Save & load"
    // becomes "save--load".
    for (const QChar c : heading.trimmed().toLower()) {
        if (c.isLetterOrNumber() || c == '-' || c == '_') {
            anchor += c;
        } else if (c.isSpace()) {
            anchor += '-';
        }
    }
    return anchor;
}

void ManualDialog::addHeadingAnchors(QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0) continue;
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat anchor;
        anchor.setAnchor(true);
        anchor.setAnchorNames({anchorOf(block.text())});
        // Merging adds the anchor to the selected heading text and keeps its size and weight.
        cursor.mergeCharFormat(anchor);
    }
}

void ManualDialog::followLink(const QUrl& link) {
    // Only a bare fragment such as "#game-files" scrolls; a relative link with a path, or another
    // scheme such as "file", does nothing.
    if (link.isRelative() && link.path().isEmpty() && link.hasFragment()) {
        browser_->scrollToAnchor(link.fragment());
    } else if (link.scheme() == "http" || link.scheme() == "https") {
        QDesktopServices::openUrl(link);
    }
}

}  // namespace kestrion
