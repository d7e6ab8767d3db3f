#include "FuzzSupport.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "lib/logging/Logging.h"

namespace kestrion::fuzz {

namespace {

// The temporary home lives as long as the process; libFuzzer ends the process with exit(),
// which runs this destructor and removes the directory.
class TemporaryHome {
public:
    TemporaryHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrion-fuzz-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        path_ = pattern;
        setenv("HOME", path_.c_str(), 1);
    }
    ~TemporaryHome() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

private:
    std::filesystem::path path_;
};

}  // namespace

void prepareProcess() {
    static const bool prepared = [] {
        static TemporaryHome home;
        Logging::reset();
        Logging::setLevel(LogLevel::OFF);
        return true;
    }();
    (void)prepared;
}

void fail(std::string_view what, std::string_view detail) {
    std::fprintf(stderr, "FUZZ PROPERTY BROKEN: %.*s\n  %.*s\n", static_cast<int>(what.size()),
                 what.data(), static_cast<int>(detail.size()), detail.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace kestrion::fuzz
