#include "clients/uci/controller/UCIController.h"

#include <iostream>

#include "clients/uci/protocol/UCIInterface.h"
#include "framework/logging/Logger.h"

namespace kestrion {

UCIController::UCIController()
    : ProtocolController(
          Logger::getLogger("tarnwell.kestrion.clients.uci.controller.UCIController"), "UCI",
          "uci-0.5.xml") {}

void UCIController::runInterface() { UCIInterface(std::cin, std::cout).run(); }

}  // namespace kestrion
