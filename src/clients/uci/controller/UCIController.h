#pragma once

#include "clients/protocol/ProtocolController.h"
#include "clients/uci/controller/UCISettings.h"

namespace kestrion {

// Controller of the UCI front end: its settings are HOME/.kestrion/uci-0.5.xml, its handler
// UCIInterface.
class UCIController : public ProtocolController<UCIController, UCISettings> {
    friend ProtocolController;
    UCIController();
    void runInterface() override;
};

}  // namespace kestrion
