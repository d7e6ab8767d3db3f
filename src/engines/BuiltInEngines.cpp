#include "engines/BuiltInEngines.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "engines/kestrion/KestrionEngine.h"
#include "engines/pro/ProEngine.h"
#include "game/player/PlayerEngine.h"

namespace kestrion {

namespace {

constexpr BuiltInEngine BUILT_IN_ENGINES[] = {
    {KestrionEngine::ENGINE_NAME, KestrionEngine::ENGINE_CLASS_NAME},
    {ProEngine::ENGINE_NAME, ProEngine::ENGINE_CLASS_NAME},
};

template <typename Key>
const BuiltInEngine* findBuiltIn(std::string_view wanted, Key key) {
    const auto found = std::find_if(std::begin(BUILT_IN_ENGINES), std::end(BUILT_IN_ENGINES),
                                    [&](const BuiltInEngine& e) { return key(e) == wanted; });
    return found == std::end(BUILT_IN_ENGINES) ? nullptr : &*found;
}

}  // namespace

void registerBuiltInEngines() {
    static std::once_flag once;
    std::call_once(once, [] {
        PlayerTools::registerEngineClass(KestrionEngine::ENGINE_CLASS_NAME,
                                         [] { return std::make_shared<KestrionEngine>(); });
        PlayerTools::registerEngineClass(ProEngine::ENGINE_CLASS_NAME,
                                         [] { return std::make_shared<ProEngine>(); });
    });
}

std::span<const BuiltInEngine> builtInEngines() { return BUILT_IN_ENGINES; }

const BuiltInEngine* findBuiltInEngineByName(std::string_view name) {
    return findBuiltIn(name, [](const BuiltInEngine& e) { return e.name; });
}

const BuiltInEngine* findBuiltInEngineByClass(std::string_view className) {
    return findBuiltIn(className, [](const BuiltInEngine& e) { return e.className; });
}

}  // namespace kestrion
