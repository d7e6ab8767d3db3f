#include "engines/BuiltInEngines.h"

#include <memory>
#include <mutex>

#include "engines/kestrion/KestrionEngine.h"
#include "engines/pro/ProEngine.h"
#include "game/player/PlayerEngine.h"

namespace kestrion {

void registerBuiltInEngines() {
    static std::once_flag once;
    std::call_once(once, [] {
        PlayerTools::registerEngineClass(KestrionEngine::ENGINE_CLASS_NAME,
                                         [] { return std::make_shared<KestrionEngine>(); });
        PlayerTools::registerEngineClass(ProEngine::ENGINE_CLASS_NAME,
                                         [] { return std::make_shared<ProEngine>(); });
    });
}

}  // namespace kestrion
