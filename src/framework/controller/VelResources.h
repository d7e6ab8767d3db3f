#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kestrion {

// Where a skin file was found, for loaders that take either a file or bytes (images).
class ResourceLocator {
public:
    // A plain file below the working directory.
    static ResourceLocator plainFile(std::filesystem::path file);
    // A packaged copy; the bytes live as long as the program.
    static ResourceLocator packaged(std::string path, std::string_view bytes);

    bool isPlainFile() const { return plain_; }
    // The plain file (absolute), or the packaged path ("resources/gui/default/x.gif").
    const std::string& getPath() const { return path_; }
    // "file:" and the absolute path of a plain file; "packaged:" and the path otherwise.
    std::string getUrl() const;
    // The whole content. Throws VelResourcesException "GUI file load failed" when a plain
    // file cannot be read.
    std::string readBytes() const;

private:
    ResourceLocator(bool plain, std::string path, std::string_view bytes)
        : plain_(plain), path_(std::move(path)), bytes_(bytes) {}
    bool plain_;
    std::string path_;
    std::string_view bytes_;
};

// Finds the translation table of a language and the files of a skin. Each file is looked up
// first as a plain file below the working directory (resources/translations/...,
// resources/gui/SKIN/...), so that a user can override any file, and otherwise among the
// copies packaged with the program.
//
// Nothing is read at construction; the translation table is read on first use and kept for
// the life of the object (a new language means a new object). Safe to use from several
// threads.
class VelResources {
public:
    static constexpr std::string_view resDirectory = "resources";
    static constexpr std::string_view translationsDir = "translations";
    static constexpr std::string_view guiDir = "gui";
    static constexpr std::string_view translationsExtension = ".properties";
    static constexpr std::string_view translationsBaseName = "translations";
    static constexpr std::string_view packagedTranslationsDir = "resources/translations";
    static constexpr std::string_view packagedGuiDir = "resources/gui";

    VelResources(std::string language, std::string skin);

    const std::string& getLanguage() const { return language_; }
    const std::string& getSkin() const { return skin_; }

    // The translation table, read on the first call. Throws VelResourcesException
    // "File: <why the plain file failed> Jar: <why the packaged copy failed>" when neither
    // can be read; a later call tries again.
    const std::map<std::string, std::string>& getTranslationsProperties();

    // The text of a skin file, every line (ended by \n, \r\n or \r) followed by "\n".
    // Throws VelResourcesException "GUI Resource file not found with classloader (<path>)"
    // or "GUI file load failed".
    std::string getGuiResource(const std::string& name) const;

    // Where a skin file is: the plain file if it exists, otherwise the packaged copy. Throws
    // VelResourcesException "GUI file not found in Jar (<path>)".
    ResourceLocator getGuiResourceURL(const std::string& name) const;

    // Reads a whole plain file; false when it does not exist, is no regular file or cannot be
    // read.
    static bool readPlainFile(const std::filesystem::path& file, std::string& out);

    // Relative paths, as both the plain and the packaged lookup use them.
    std::string getTranslationsPath() const;
    std::string getGuiPath(const std::string& name) const;

private:
    std::map<std::string, std::string> loadTranslations() const;

    std::string language_;
    std::string skin_;
    std::mutex lock_;
    std::optional<std::map<std::string, std::string>> translations_;
};

}  // namespace kestrion
