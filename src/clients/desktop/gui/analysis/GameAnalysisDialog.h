#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "clients/desktop/controller/GameAnalysis.h"
#include "clients/desktop/controller/GameAnnotator.h"

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;
class QSpinBox;

namespace kestrion {

// Game / Analyse whole game...: which engine analyses, how long it looks at each position
// (a depth, or a time per move) and from which loss a move is an inaccuracy, a mistake or a
// blunder. The window runs it modally and reads the choice when it was accepted.
class GameAnalysisDialog : public QDialog {
public:
    struct Choice {
        std::string engine;
        GameAnalysis::Limit limit;
        GameAnnotator::Thresholds thresholds;
    };

    // `engines` are the display names to offer; `choice` the values shown first.
    GameAnalysisDialog(const std::function<std::string(const std::string&)>& translate,
                       const std::vector<std::string>& engines, const Choice& choice,
                       QWidget* parent = nullptr);

    Choice getChoice() const;

    QComboBox& engineBox() { return *engine_; }
    QRadioButton& depthButton() { return *byDepth_; }
    QRadioButton& timeButton() { return *byTime_; }
    QSpinBox& depthBox() { return *depth_; }
    QDoubleSpinBox& secondsBox() { return *seconds_; }
    QSpinBox& thresholdBox(int judgement) { return *thresholds_.at(judgement); }

private:
    QComboBox* engine_;
    QRadioButton* byDepth_;
    QRadioButton* byTime_;
    QSpinBox* depth_;
    QDoubleSpinBox* seconds_;
    // Inaccuracy, mistake, blunder.
    std::vector<QSpinBox*> thresholds_;
};

}  // namespace kestrion
