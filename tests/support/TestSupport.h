#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kestrion::test {

// Path of a file below tests/fixtures.
std::filesystem::path fixturePath(const std::string& name);

// The whole content of a file as bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& file);
// Writes `text` as the whole file, making its directory first when there is none.
void writeFile(const std::filesystem::path& file, const std::string& text);

// The NAME attributes of the SETTING elements of a settings file's text, in file order.
std::vector<std::string> settingNames(const std::string& xml);

// A fresh directory below the system's temporary directory, removed when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The program's own directory in a home directory made for a test.
inline std::filesystem::path userDir(const TempDir& home) { return home.path() / ".kestrion"; }

// Outcome of running a program to its end.
struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a built executable (below the build directory) with the given arguments and standard
// input, and collects its output. Used by tests that exercise the command-line programs.
ProcessResult runProgram(const std::string& executable, const std::vector<std::string>& args,
                         const std::string& input = "");

}  // namespace kestrion::test
