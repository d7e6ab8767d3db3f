#include "clients/desktop/gui/about/AboutPanel.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "clients/desktop/widgets/VelTabWidget.h"
#include "framework/controller/VelController.h"

namespace kestrion {

namespace {

// Each line of the text followed by a line feed, whatever line ends the file had.
QString linesOf(const std::string& text) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        size_t lineEnd = end;
        if (lineEnd > pos && text[lineEnd - 1] == '\r') --lineEnd;
        out.append(text, pos, lineEnd - pos);
        out += '\n';
        pos = end + 1;
    }
    return QString::fromStdString(out);
}

QPlainTextEdit* textPage(const std::string& text) {
    auto* page = new QPlainTextEdit(linesOf(text));
    page->setReadOnly(true);
    page->setLineWrapMode(QPlainTextEdit::NoWrap);
    return page;
}

}  // namespace

AboutPanel::AboutPanel(VelController& controller, QWidget* parent)
    : VelPanel(parent), tabs_(new VelTabWidget) {
    // All three are read before any widget is filled: a missing one fails the whole panel.
    const std::string credits = controller.getGuiResource("credits.txt");
    const std::string changelog = controller.getGuiResource("changelog.txt");
    const std::string gpl = controller.getGuiResource("gpl.txt");
    tabs_->addTranslatedTab(textPage(credits), "About", "About.About");
    tabs_->addTranslatedTab(textPage(changelog), "Changelog", "About.Changelog");
    tabs_->addTranslatedTab(textPage(gpl), "GPL", "About.GPL");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);
    setFixedSize(WIDTH, HEIGHT);
}

std::string AboutPanel::getTabText(int index) const {
    const auto* page = qobject_cast<const QPlainTextEdit*>(tabs_->widget(index));
    return page != nullptr ? page->toPlainText().toStdString() : std::string();
}

}  // namespace kestrion
