#pragma once

#include "clients/protocol/ProtocolController.h"
#include "clients/xboard/controller/XBoardSettings.h"

namespace kestrion {

// Controller of the XBoard front end: its settings are HOME/.kestrion/xboard-0.5.xml, its
// handler XBoardInterface.
class XBoardController : public ProtocolController<XBoardController, XBoardSettings> {
    friend ProtocolController;
    XBoardController();
    void runInterface() override;
};

}  // namespace kestrion
