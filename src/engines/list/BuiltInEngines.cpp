/*
 * Holds the fixed table of built-in engines and answers lookups in it by display name, short name
 * or class name. The three public finders share one linear search and differ only in the field
 * they compare.
 */
#include "engines/list/BuiltInEngines.h"

#include <algorithm>
#include <memory>

#include "engines/kestrion/KestrionEngine.h"
#include "engines/pro/ProEngine.h"

namespace kestrion {

namespace {

// Gives each engine type a plain function whose address fits the table's `create` pointer.
template <typename EngineType>
std::shared_ptr<Engine> create() {
    return std::make_shared<EngineType>();
}

constexpr BuiltInEngine BUILT_IN_ENGINES[] = {
    {KestrionEngine::ENGINE_NAME, "kestrion", KestrionEngine::ENGINE_CLASS_NAME,
     &create<KestrionEngine>, 0, false},
    {ProEngine::ENGINE_NAME, "pro", ProEngine::ENGINE_CLASS_NAME, &create<ProEngine>,
     ProEngine::MAX_THREADS, true},
};

template <typename Key>
const BuiltInEngine* findBuiltIn(std::string_view wanted, Key key) {
    // The match is exact and case-sensitive; with equal keys the earlier entry would win.
    const auto found = std::find_if(std::begin(BUILT_IN_ENGINES), std::end(BUILT_IN_ENGINES),
                                    [&](const BuiltInEngine& e) { return key(e) == wanted; });
    // Points into the static table, so the result stays valid and the caller must not free it.
    return found == std::end(BUILT_IN_ENGINES) ? nullptr : &*found;
}

}  // namespace

std::span<const BuiltInEngine> builtInEngines() { return BUILT_IN_ENGINES; }

const BuiltInEngine* findBuiltInEngineByName(std::string_view name) {
    return findBuiltIn(name, [](const BuiltInEngine& e) { return e.name; });
}

const BuiltInEngine* findBuiltInEngineByShortName(std::string_view shortName) {
    return findBuiltIn(shortName, [](const BuiltInEngine& e) { return e.shortName; });
}

const BuiltInEngine* findBuiltInEngineByClass(std::string_view className) {
    return findBuiltIn(className, [](const BuiltInEngine& e) { return e.className; });
}

}  // namespace kestrion
