#pragma once

#include <filesystem>
#include <string>

namespace kestrion {

// Reads the engine's data files (the opening book). A plain file below resources/engine in
// the base directory (the working directory unless a test says otherwise) wins over the copy
// packaged with the program, so that a user can try another book without rebuilding.
class EngineResources {
public:
    static constexpr const char* ENGINE_DIRECTORY = "resources/engine";

    EngineResources() = default;
    explicit EngineResources(std::filesystem::path baseDirectory)
        : baseDirectory_(std::move(baseDirectory)) {}

    // The resource's text, every line followed by "\n". VelResourcesException "Engine file
    // not found in Jar (<path>)" when neither a plain file nor a packaged copy exists,
    // "Engine file load failed" when the plain file cannot be read.
    std::string getEngineResource(const std::string& name) const;

private:
    std::filesystem::path baseDirectory_;
};

}  // namespace kestrion
