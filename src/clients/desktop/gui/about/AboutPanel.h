#pragma once

#include <string>

#include "clients/desktop/widgets/VelPanel.h"

namespace kestrion {

class VelController;
class VelTabWidget;

// The about panel: three tabs with the credits, the change log and the licence of the
// current skin.
class AboutPanel : public VelPanel {
public:
    static constexpr int WIDTH = 630;
    static constexpr int HEIGHT = 403;

    // Reads "credits.txt", "changelog.txt" and "gpl.txt" of the current skin; throws
    // VelResourcesException when one cannot be read.
    explicit AboutPanel(VelController& controller, QWidget* parent = nullptr);

    VelTabWidget* getTabs() const { return tabs_; }
    // The text shown in a tab (0 = credits, 1 = change log, 2 = licence).
    std::string getTabText(int index) const;

private:
    VelTabWidget* tabs_;
};

}  // namespace kestrion
