#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/controller/TranslatableComponent.h"
#include "framework/controller/VelControllerSettings.h"
#include "framework/controller/VelResources.h"

namespace kestrion {

// Base of the front-end controllers: holds the controller settings and the resource and
// translation loader, and configures logging from the settings.
//
// A front end loads its settings, then calls initController once; after that the
// translation and resource operations work. They take no locks: a front end calls them from
// its start-up thread and, in the desktop front end, from the window thread.
class VelController {
public:
    // Text shown in place of a translation that the table lacks, followed by the key, so that
    // the missing key is visible in the window.
    static constexpr std::string_view MISSING_TRANSLATION = "##TRANSLATION##";

    virtual ~VelController() = default;
    VelController(const VelController&) = delete;
    VelController& operator=(const VelController&) = delete;

    // Keeps the settings, configures logging from them (initLogging) and creates the resource
    // loader for their language and skin. Throws VelControllerException when logging cannot
    // be configured (the loader is then not created).
    void initController(std::shared_ptr<VelControllerSettings> settings);

    // Configures logging from LOG_LEVEL, LOG_FILE, LOG_TO_FILE and LOG_TO_CONSOLE. Throws
    // VelControllerException "IOException", with the cause, when the log file cannot be
    // opened (a missing directory is not created).
    void initLogging();

    // A new resource loader for the current RES_LANGUAGE and RES_SKIN; the old one is dropped.
    void initResources();

    // Switches RES_LANGUAGE (without saving the settings) and creates a new loader for it. A
    // language without a table is accepted here; the next translation lookup then fails.
    void setLanguage(const std::string& language);

    // The translation of a key, or "##TRANSLATION##" followed by the key when the table has
    // none. Throws VelResourcesException when the table cannot be read.
    std::string getTranslation(const std::string& key);

    // The translation of a key; no value when the table has none or no key is given (empty).
    // Throws VelResourcesException when the table cannot be read.
    std::optional<std::string> getStrictTranslation(const std::string& key);

    // Applies the current translations to a window element and, depth first, to every
    // element it contains.
    void translateComponents(TranslatableComponent& component);

    // Skin files of the current skin (see VelResources).
    std::string getGuiResource(const std::string& name);
    ResourceLocator getGuiResourceURL(const std::string& name);

    // The loader, and the settings the controller was initialised with; empty before
    // initController.
    VelResources* getResources() { return resources_.get(); }
    const std::shared_ptr<VelControllerSettings>& getControllerSettings() const {
        return controllerSettings_;
    }

protected:
    VelController() = default;

private:
    VelControllerSettings& settings() const;
    VelResources& resources() const;

    std::shared_ptr<VelControllerSettings> controllerSettings_;
    std::unique_ptr<VelResources> resources_;
};

}  // namespace kestrion
