#include "clients/desktop/gui/engine/AnalysisPane.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstdio>

#include "clients/desktop/gui/engine/EngineFrame.h"
#include "control/GameControllerResult.h"

namespace kestrion {

AnalysisPane::AnalysisPane(const Texts& texts, int maxLines, Callbacks callbacks, QWidget* parent)
    : QWidget(parent), texts_(texts), callbacks_(std::move(callbacks)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(makeControls(texts, maxLines));
    message_ = new QLabel;
    message_->setObjectName("analysisMessage");
    message_->setWordWrap(true);
    message_->setStyleSheet("color: #b00000");
    message_->hide();
    layout->addWidget(message_);
    lines_ = new QPlainTextEdit;
    lines_->setReadOnly(true);
    // A long line wraps in the pane rather than hiding its end behind a scroll bar.
    lines_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    lines_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lines_->setFocusPolicy(Qt::NoFocus);
    lines_->setObjectName("analysisLines");
    layout->addWidget(lines_, 1);
    setRunning(false);
}

// The arrow keys belong to the main window (stepping through the game): no control here
// takes the focus, they are worked with the mouse.
QWidget* AnalysisPane::makeControls(const Texts& texts, int maxLines) {
    auto* controls = new QWidget;
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    engine_ = new QComboBox;
    engine_->setObjectName("analysisEngine");
    engine_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    engine_->setMinimumContentsLength(8);
    lineCount_ = new QSpinBox;
    lineCount_->setObjectName("analysisLineCount");
    lineCount_->setRange(1, maxLines);
    lineCount_->setToolTip(QString::fromStdString(texts.lines));
    startStop_ = new QPushButton;
    startStop_->setObjectName("analysisStartStop");
    for (QWidget* control : std::initializer_list<QWidget*>{engine_, lineCount_, startStop_}) {
        control->setFocusPolicy(Qt::NoFocus);
    }
    row->addWidget(engine_, 1);
    linesLabel_ = new QLabel(QString::fromStdString(texts.lines));
    row->addWidget(linesLabel_);
    row->addWidget(lineCount_);
    row->addWidget(startStop_);
    connect(engine_, &QComboBox::currentIndexChanged, this, [this] {
        if (callbacks_.engineChosen) callbacks_.engineChosen(getEngine());
    });
    connect(lineCount_, &QSpinBox::valueChanged, this, [this](int lines) {
        if (callbacks_.lineCountChosen) callbacks_.lineCountChosen(lines);
    });
    connect(startStop_, &QPushButton::clicked, this, [this] {
        if (callbacks_.startStopClicked) callbacks_.startStopClicked();
    });
    if (callbacks_.removeClicked) {
        remove_ = new QPushButton(QString::fromStdString(texts.remove));
        remove_->setObjectName("analysisRemove");
        remove_->setFocusPolicy(Qt::NoFocus);
        row->addWidget(remove_);
        connect(remove_, &QPushButton::clicked, this, [this] { callbacks_.removeClicked(); });
    }
    return controls;
}

void AnalysisPane::setEngines(const std::vector<EngineItem>& engines, const std::string& chosen) {
    const QSignalBlocker quiet(engine_);
    engine_->clear();
    for (const auto& [name, shortName] : engines) {
        engine_->addItem(QString::fromStdString(name), QString::fromStdString(shortName));
    }
    engine_->setCurrentIndex(std::max(0, engine_->findData(QString::fromStdString(chosen))));
}

std::string AnalysisPane::getEngine() const {
    return engine_->currentData().toString().toStdString();
}

void AnalysisPane::setLineCount(int lines) {
    const QSignalBlocker quiet(lineCount_);
    lineCount_->setValue(lines);
}

int AnalysisPane::getLineCount() const { return lineCount_->value(); }

void AnalysisPane::setRunning(bool running) {
    running_ = running;
    startStop_->setText(QString::fromStdString(running ? texts_.stop : texts_.start));
}

void AnalysisPane::setTexts(const Texts& texts) {
    texts_ = texts;
    lineCount_->setToolTip(QString::fromStdString(texts.lines));
    linesLabel_->setText(QString::fromStdString(texts.lines));
    if (remove_ != nullptr) remove_->setText(QString::fromStdString(texts.remove));
    setRunning(running_);
}

void AnalysisPane::setMessage(const std::string& message) {
    message_->setText(QString::fromStdString(message));
    message_->setVisible(!message.empty());
}

std::string AnalysisPane::getMessage() const { return message_->text().toStdString(); }

std::string AnalysisPane::formatLines(const GameControllerResult& result, bool whiteToMove) {
    std::string text = "depth " + std::to_string(result.getEngineResult().getDepth()) + "\n";
    for (std::size_t i = 0; i < result.getLineCount(); ++i) {
        const std::vector<Move> line = result.getLine(i);
        if (line.empty()) continue;
        char score[16];
        std::snprintf(score, sizeof score, "%7s ",
                      EngineFrame::getScoreText(line.front().getScore(), whiteToMove).c_str());
        text += score;
        for (const Move& move : line) text += " " + move.getSanDescription();
        text += "\n";
    }
    return text;
}

void AnalysisPane::setLines(const GameControllerResult& result, bool whiteToMove) {
    lines_->setPlainText(QString::fromStdString(formatLines(result, whiteToMove)));
}

void AnalysisPane::clearLines() { lines_->clear(); }

std::string AnalysisPane::getText() const { return lines_->toPlainText().toStdString(); }

}  // namespace kestrion
