#pragma once

#include <QButtonGroup>
#include <QLineEdit>
#include <memory>
#include <optional>

#include "clients/desktop/widgets/VelPanel.h"
#include "engines/EngineSettings.h"

namespace kestrion {

class VelController;

// Edits the game mode and limits of one engine settings object: three radio buttons for
// fixed depth, fixed time per move and a time budget per block of moves, and four number
// fields that take digits only. Save writes all five values at once and closes the dialog;
// cancel closes it and changes nothing. The object is shared with the engine player that
// owns it, so its next search uses the saved values; no file is written.
//
// A field left empty (or a number too large for the settings) refuses the save: a message
// says so, the dialog stays open and the object keeps every old value.
class EngineSettingsPanel : public VelPanel {
public:
    static constexpr int WIDTH = 473;
    static constexpr int HEIGHT = 263;

    // `translations` gives the texts of the panel's own messages (English without it).
    EngineSettingsPanel(std::shared_ptr<EngineSettings> settings, VelController* translations,
                        QWidget* parent = nullptr);

    // Writes the widgets into the settings object and closes the dialog; false (nothing
    // written, dialog open) when a number field holds no usable number.
    bool save();
    void cancel();

private:
    void buildModeButtons();
    void buildNumberFields();
    QLineEdit* addNumberField(const char* name, int x, int y, int width, int height);
    void fill();
    std::optional<int> readNumberField(const QLineEdit& field) const;
    void refuseSave();

    QString translated(const std::string& key, const char* english) const;

    std::shared_ptr<EngineSettings> settings_;
    VelController* translations_;
    QButtonGroup* modeGroup_;
    QLineEdit* depthField_ = nullptr;
    QLineEdit* secondsPerMoveField_ = nullptr;
    QLineEdit* blockSecondsField_ = nullptr;
    QLineEdit* blockMovesField_ = nullptr;
};

}  // namespace kestrion
