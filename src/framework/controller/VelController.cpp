/*
 * Gives a front end its logging, translations and skin files, all driven by one shared settings
 * object. initController stores the settings, configures logging and then builds the resource
 * loader; the lookups go through resources(), which throws std::logic_error while there is no
 * loader. A language change replaces the loader, and later lookups use the new one. Window
 * elements already translated keep their text until translateComponents runs again.
 */
#include "framework/controller/VelController.h"

#include <stdexcept>
#include <system_error>

#include "framework/controller/VelControllerException.h"
#include "framework/logging/Logging.h"

namespace kestrion {

VelControllerSettings& VelController::settings() const {
    if (!controllerSettings_) throw std::logic_error("controller used before initController");
    return *controllerSettings_;
}

VelResources& VelController::resources() const {
    if (!resources_) throw std::logic_error("controller used before initController");
    return *resources_;
}

void VelController::initController(std::shared_ptr<VelControllerSettings> settings) {
    if (!settings) throw std::invalid_argument("initController needs settings");
    // Stored first because initLogging and initResources read it through settings(). If logging
    // then fails, the settings stay in place.
    controllerSettings_ = std::move(settings);
    initLogging();
    initResources();
}

void VelController::initLogging() {
    const VelControllerSettings& s = settings();
    try {
        Logging::configure(s.getString(VelControllerSettings::LOG_LEVEL),
                           s.getBoolean(VelControllerSettings::LOG_TO_FILE),
                           s.getString(VelControllerSettings::LOG_FILE),
                           s.getBoolean(VelControllerSettings::LOG_TO_CONSOLE));
    } catch (const std::system_error&) {
        // Also std::filesystem::filesystem_error, from making the log path absolute.
        throw VelControllerException("IOException", std::current_exception());
    }
}

void VelController::initResources() {
    const VelControllerSettings& s = settings();
    // The new loader is complete before the old one is released, so a throwing constructor leaves
    // the old one in use. Pointers obtained earlier from getResources are invalid after a
    // replacement.
    resources_ = std::make_unique<VelResources>(s.getString(VelControllerSettings::RES_LANGUAGE),
                                                s.getString(VelControllerSettings::RES_SKIN));
}

void VelController::setLanguage(const std::string& language) {
    // The settings object is shared, so whoever else holds it sees the new language too. It must
    // be set before initResources reads it.
    settings().setString(VelControllerSettings::RES_LANGUAGE, language);
    initResources();
}

std::string VelController::getTranslation(const std::string& key) {
    // Tests whether an entry exists, not whether it has text: a key with an empty value gives an
    // empty string, not the marker.
    if (auto translation = getStrictTranslation(key)) return *translation;
    return std::string(MISSING_TRANSLATION) + key;
}

std::optional<std::string> VelController::getStrictTranslation(const std::string& key) {
    // Answered before resources() is asked, so an empty key gives no value even before
    // initController.
    if (key.empty()) return std::nullopt;
    const auto& table = resources().getTranslationsProperties();
    const auto found = table.find(key);
    if (found == table.end()) return std::nullopt;
    return found->second;
}

void VelController::translateComponents(TranslatableComponent& component) {
    // An element without keys is passed over, but its children are still visited.
    if (const auto* keys = component.getTranslationKeys()) {
        if (keys->textTranslation) component.setTranslatedText(getTranslation(keys->textKey));
        if (keys->toolTipTranslation) {
            component.setTranslatedToolTip(getTranslation(keys->toolTipKey));
        }
    }
    // The recursion has no guard against cycles, so an element must not contain itself, directly
    // or through others.
    for (TranslatableComponent* child : component.getTranslatableChildren()) {
        if (child != nullptr) translateComponents(*child);
    }
}

std::string VelController::getGuiResource(const std::string& name) {
    return resources().getGuiResource(name);
}

ResourceLocator VelController::getGuiResourceURL(const std::string& name) {
    return resources().getGuiResourceURL(name);
}

}  // namespace kestrion
