/*
 * Finds a translation table or skin file by building a relative path from the language or skin and
 * trying the disk before the packaged copies. Text lookups return content at once, while
 * getGuiResourceURL returns a ResourceLocator that fetches the bytes later. The parsed
 * translations are the only state that changes after construction, and lock_ guards them.
 */
#include "framework/controller/VelResources.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "framework/TextTools.h"
#include "framework/controller/PackagedResources.h"
#include "framework/controller/PropertiesReader.h"
#include "framework/controller/VelResourcesException.h"

namespace kestrion {

bool VelResources::readPlainFile(const std::filesystem::path& file, std::string& out) {
    std::error_code error;
    // The error_code overload turns a missing path or a failed status query into false instead of
    // an exception, so lookups can go on to the packaged copy.
    if (!std::filesystem::is_regular_file(file, error)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

ResourceLocator ResourceLocator::plainFile(std::filesystem::path file) {
    // Made absolute now, so a later change of working directory does not redirect the locator.
    return ResourceLocator(true, std::filesystem::absolute(file).string(), {});
}

ResourceLocator ResourceLocator::packaged(std::string path, std::string_view bytes) {
    return ResourceLocator(false, std::move(path), bytes);
}

std::string ResourceLocator::getUrl() const { return (plain_ ? "file:" : "packaged:") + path_; }

std::string ResourceLocator::readBytes() const {
    // Packaged bytes are copied from memory, whereas a plain file is read anew on each call and
    // may have vanished since it was located.
    if (!plain_) return std::string(bytes_);
    std::string bytes;
    if (!VelResources::readPlainFile(path_, bytes))
        throw VelResourcesException("GUI file load failed");
    return bytes;
}

VelResources::VelResources(std::string language, std::string skin)
    : language_(std::move(language)), skin_(std::move(skin)) {}

std::string VelResources::getTranslationsPath() const {
    // Language "de" gives resources/translations/translations_de.properties.
    return std::string(packagedTranslationsDir) + "/" + std::string(translationsBaseName) + "_" +
           language_ + std::string(translationsExtension);
}

std::string VelResources::getGuiPath(const std::string& name) const {
    return std::string(packagedGuiDir) + "/" + skin_ + "/" + name;
}

const std::map<std::string, std::string>& VelResources::getTranslationsProperties() {
    // Held during the load too, so threads that arrive together wait for one read. Once filled,
    // translations_ is never reassigned, which keeps the returned reference valid for the object's
    // life.
    std::lock_guard<std::mutex> guard(lock_);
    if (!translations_) translations_ = loadTranslations();
    return *translations_;
}

std::map<std::string, std::string> VelResources::loadTranslations() const {
    const std::string path = getTranslationsPath();
    std::string plainFailure;
    std::string bytes;
    if (readPlainFile(path, bytes)) {
        // A plain file that does not parse falls through to the packaged copy; plainFailure
        // reaches the caller only if that copy fails as well.
        try {
            return PropertiesReader::parse(bytes);
        } catch (const std::invalid_argument& e) {
            plainFailure = "Translations file load failed (" + path + "): " + e.what();
        }
    } else {
        plainFailure = "Translations file not found (" + path + ")";
    }

    std::string packagedFailure;
    std::optional<std::string_view> packaged = PackagedResources::find(path);
    if (!packaged) packaged = PackagedResources::find("/" + path);
    if (packaged) {
        try {
            return PropertiesReader::parse(*packaged);
        } catch (const std::invalid_argument& e) {
            packagedFailure = "Translations file load failed (" + path + "): " + e.what();
        }
    } else {
        packagedFailure = "Translations file not found with classloader (" + path + ")";
    }
    throw VelResourcesException("File: " + plainFailure + " Jar: " + packagedFailure);
}

std::string VelResources::getGuiResource(const std::string& name) const {
    const std::string path = getGuiPath(name);
    std::string bytes;
    // A plain file that exists but cannot be opened also falls back to the packaged copy here.
    if (readPlainFile(path, bytes)) return TextTools::normaliseLines(bytes);
    const std::optional<std::string_view> packaged = PackagedResources::find(path);
    if (!packaged) {
        throw VelResourcesException("GUI Resource file not found with classloader (" + path + ")");
    }
    return TextTools::normaliseLines(*packaged);
}

ResourceLocator VelResources::getGuiResourceURL(const std::string& name) const {
    const std::string path = getGuiPath(name);
    std::error_code error;
    // Only existence is tested, so an unreadable plain file shows up later, in readBytes.
    if (std::filesystem::is_regular_file(path, error)) return ResourceLocator::plainFile(path);
    const std::optional<std::string_view> packaged = PackagedResources::find(path);
    if (!packaged) throw VelResourcesException("GUI file not found in Jar (" + path + ")");
    return ResourceLocator::packaged(path, *packaged);
}

}  // namespace kestrion
