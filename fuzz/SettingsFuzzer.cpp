// Settings XML files into the settings records of the engine and of the XBoard front end.
// A file either loads, and then the record saved and loaded into a fresh record of the same
// class reproduces the identical document, or it is refused with one of the settings errors
// the program handles ("IOException", "SAXException", "IllegalArgumentException",
// "NumberFormatException") and nothing else.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "FuzzSupport.h"
#include "clients/xboard/controller/XBoardSettings.h"
#include "engines/EngineSettings.h"
#include "framework/controller/VelSettingsException.h"

namespace kestrion {
namespace {

std::filesystem::path fileIn(const char* name) {
    return std::filesystem::path(std::getenv("HOME")) / name;
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

template <typename Settings>
void checkLoad(const std::string& text) {
    static const std::set<std::string> kinds = {
        "IOException", "SAXException", "IllegalArgumentException", "NumberFormatException"};
    const std::filesystem::path file = fileIn("fuzz-settings.xml");
    writeFile(file, text);
    Settings settings;
    try {
        settings.load(file);
    } catch (const VelSettingsException& error) {
        FUZZ_CHECK(kinds.count(error.what()) == 1, error.what());
        return;
    }
    const std::filesystem::path saved = fileIn("fuzz-settings-saved.xml");
    settings.save(saved);
    Settings again;
    try {
        again.load(saved);
    } catch (const VelSettingsException& error) {
        fuzz::fail("a saved settings file does not load", settings.getXMLDump() + error.what());
    }
    FUZZ_CHECK(again.getXMLDump() == settings.getXMLDump(),
               "saved:\n" + settings.getXMLDump() + "\nloaded back:\n" + again.getXMLDump());
}

}  // namespace
}  // namespace kestrion

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrion;
    fuzz::prepareProcess();
    if (size > 8192) return 0;
    const std::string text = fuzz::toText(data, size);
    checkLoad<EngineSettings>(text);
    checkLoad<XBoardSettings>(text);
    return 0;
}
