/*
 * Lets the user pick an engine, a limit by depth or time, and three loss thresholds for judging
 * moves. The constructor fills the widgets from a given choice, and getChoice reads them back into
 * a new one. Accepting merely closes the dialog, so the caller has to ask for the choice.
 */
#include "clients/desktop/gui/analysis/GameAnalysisDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace kestrion {

namespace {

constexpr int MAX_DEPTH = 30;
constexpr double MAX_SECONDS = 600;
constexpr int MAX_LOSS = 2000;

QString text(const std::function<std::string(const std::string&)>& translate,
             const std::string& key) {
    return QString::fromStdString(translate(key));
}

// The range comes first because setValue cuts a value to the range in force: under Qt's default
// maximum of 99, a threshold of 300 would end up as 99.
QSpinBox* spinBox(int low, int high, int value) {
    auto* box = new QSpinBox;
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

}  // namespace

GameAnalysisDialog::GameAnalysisDialog(
    const std::function<std::string(const std::string&)>& translate,
    const std::vector<std::string>& engines, const Choice& choice, QWidget* parent)
    : QDialog(parent),
      engine_(new QComboBox),
      byDepth_(new QRadioButton(text(translate, "GameAnalysis.ByDepth"))),
      byTime_(new QRadioButton(text(translate, "GameAnalysis.ByTime"))),
      depth_(spinBox(1, MAX_DEPTH, choice.limit.depth)),
      seconds_(new QDoubleSpinBox) {
    setWindowTitle(text(translate, "GameAnalysis.Title"));
    for (const std::string& name : engines) engine_->addItem(QString::fromStdString(name));
    // findText gives -1 for an engine no longer in the list, and the first entry is chosen
    // instead.
    engine_->setCurrentIndex(std::max(0, engine_->findText(QString::fromStdString(choice.engine))));
    seconds_->setRange(0.1, MAX_SECONDS);
    seconds_->setDecimals(1);
    seconds_->setSuffix(" s");
    // The limit holds milliseconds and the box seconds: 2500 shows as 2.5. Without a time limit
    // the box starts at 1 second, and the depth button is checked.
    seconds_->setValue(choice.limit.moveTimeMillis ? *choice.limit.moveTimeMillis / 1000.0 : 1.0);
    (choice.limit.moveTimeMillis ? byTime_ : byDepth_)->setChecked(true);
    const GameAnnotator::Thresholds& limits = choice.thresholds;
    // This order decides what indices 0, 1 and 2 mean in the form rows below and in getChoice.
    for (const int value : {limits.inaccuracy, limits.mistake, limits.blunder}) {
        thresholds_.push_back(spinBox(1, MAX_LOSS, value));
        thresholds_.back()->setSuffix(" cp");
    }
    auto* form = new QFormLayout;
    form->addRow(text(translate, "GameAnalysis.Engine"), engine_);
    form->addRow(byDepth_, depth_);
    form->addRow(byTime_, seconds_);
    form->addRow(text(translate, "GameAnalysis.Inaccuracy"), thresholds_[0]);
    form->addRow(text(translate, "GameAnalysis.Mistake"), thresholds_[1]);
    form->addRow(text(translate, "GameAnalysis.Blunder"), thresholds_[2]);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(text(translate, "GameAnalysis.Start"), QDialogButtonBox::AcceptRole)
        ->setDefault(true);
    buttons->addButton(text(translate, "GameAnalysis.Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

GameAnalysisDialog::Choice GameAnalysisDialog::getChoice() const {
    Choice choice;
    choice.engine = engine_->currentText().toStdString();
    // The depth is handed over even when time is chosen. A set move time is what marks a choice by
    // time, as the constructor reads it.
    choice.limit.depth = depth_->value();
    if (byTime_->isChecked()) {
        // Rounded, not truncated, since tenths of a second are not exact in binary and a product
        // just under a whole number would lose a millisecond.
        choice.limit.moveTimeMillis = std::llround(seconds_->value() * 1000);
    }
    // A larger loss never counts as a smaller judgement.
    choice.thresholds.inaccuracy = thresholds_[0]->value();
    // Each threshold is raised to at least the one before: entries of 100, 50 and 80 come back as
    // 100, 100 and 100. The boxes themselves keep what the user typed.
    choice.thresholds.mistake = std::max(thresholds_[1]->value(), choice.thresholds.inaccuracy);
    choice.thresholds.blunder = std::max(thresholds_[2]->value(), choice.thresholds.mistake);
    return choice;
}

}  // namespace kestrion
