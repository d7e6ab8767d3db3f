#include "clients/desktop/gui/AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <string_view>

namespace kestrion {

namespace {

struct Entry {
    std::string_view objectName;
    const char* key;
};

// The controls whose name says more than their neighbourhood does.
constexpr Entry NAMES[] = {
    {"board", "Accessible.Board"},
    {"moveBox", "Accessible.MoveBox"},
    {"statusText", "Accessible.Status"},
    {"openingText", "Accessible.Opening"},
    {"evalBar", "Accessible.EvalBar"},
    {"moveList", "Accessible.MoveList"},
    {"pgnText", "Accessible.PgnText"},
    {"engineText", "Accessible.EngineText"},
    {"thinking", "Accessible.Thinking"},
    {"analysisLines", "Accessible.AnalysisLines"},
    {"analysisEngine", "Accessible.AnalysisEngine"},
    {"analysisLineCount", "Accessible.AnalysisLineCount"},
    {"preview", "Accessible.Preview"},
    {"whiteName", "Accessible.WhiteName"},
    {"blackName", "Accessible.BlackName"},
    {"whiteEngineChoice", "Setup.EngineWhite"},
    {"blackEngineChoice", "Setup.EngineBlack"},
    {"fenField", "Accessible.FenField"},
    {"timeControlChoice", "Setup.TimeControl"},
    {"timeControlField", "Accessible.CustomClock"},
    {"depthField", "EngineSettings.FixedDepth"},
    {"secondsPerMoveField", "EngineSettings.FixedTimePerMove"},
    {"blockSecondsField", "Accessible.BlockSeconds"},
    {"blockMovesField", "Accessible.BlockMoves"},
    {"Engines.List", "Accessible.EngineList"},
    {"GameList.Filter", "Accessible.GameFilter"},
    {"GameList.Table", "Accessible.GameList"},
    {"setupBoard", "Accessible.SetupBoard"},
};

bool isControl(const QWidget& widget) {
    return qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QComboBox*>(&widget) ||
           qobject_cast<const QAbstractSpinBox*>(&widget) ||
           qobject_cast<const QAbstractButton*>(&widget) ||
           qobject_cast<const QAbstractItemView*>(&widget) ||
           qobject_cast<const QPlainTextEdit*>(&widget) || qobject_cast<const QTextEdit*>(&widget);
}

}  // namespace

AccessibleNames::AccessibleNames(Translate translate, QObject* parent)
    : QObject(parent), translate_(std::move(translate)) {}

std::vector<std::string> AccessibleNames::getKeys() {
    std::vector<std::string> keys;
    for (const Entry& entry : NAMES) keys.emplace_back(entry.key);
    return keys;
}

void AccessibleNames::name(QWidget& widget) const {
    if (!widget.accessibleName().isEmpty()) return;
    const std::string objectName = widget.objectName().toStdString();
    for (const Entry& entry : NAMES) {
        if (entry.objectName == objectName) {
            widget.setAccessibleName(QString::fromStdString(translate_(entry.key)));
            return;
        }
    }
    if (!isControl(widget)) return;
    const auto* button = qobject_cast<const QAbstractButton*>(&widget);
    if (button != nullptr && !button->text().isEmpty()) return;
    if (!widget.toolTip().isEmpty()) {
        widget.setAccessibleName(widget.toolTip());
    } else if (const auto* line = qobject_cast<const QLineEdit*>(&widget);
               line != nullptr && !line->placeholderText().isEmpty()) {
        widget.setAccessibleName(line->placeholderText());
    }
}

// Polish comes once, before a widget is first shown: its window has built it by then.
bool AccessibleNames::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Polish && watched->isWidgetType()) {
        name(*static_cast<QWidget*>(watched));
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kestrion
