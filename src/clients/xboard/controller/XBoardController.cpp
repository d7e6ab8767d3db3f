#include "clients/xboard/controller/XBoardController.h"

#include <iostream>

#include "clients/xboard/xbif/XBoardInterface.h"
#include "framework/logging/Logger.h"

namespace kestrion {

XBoardController::XBoardController()
    : ProtocolController(
          Logger::getLogger("tarnwell.kestrion.clients.xboard.controller.XBoardController"),
          "XBoard", "xboard-0.5.xml") {}

void XBoardController::runInterface() { XBoardInterface(std::cin, std::cout).run(); }

}  // namespace kestrion
