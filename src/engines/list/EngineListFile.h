#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engines/list/OutsideEngine.h"

namespace kestrion {

// The user's outside engines, kept in ~/.kestrion/engines.xml:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <ENGINES VERSION="1">
//     <ENGINE NAME="Stockfish 16" PROTOCOL="uci" COMMAND="/usr/games/stockfish"
//             DIRECTORY="/home/ann/engines">
//       <ARGUMENT VALUE="--threads"/>
//       <ARGUMENT VALUE="2"/>
//       <OPTION NAME="Hash" VALUE="128"/>
//     </ENGINE>
//   </ENGINES>
//
// VERSION is 1. One ENGINE per engine, in the order users see them: NAME (unique, not empty),
// PROTOCOL ("uci" or "xboard"), COMMAND (an absolute path) and DIRECTORY (optional: the
// working directory); its ARGUMENT elements are the program's arguments in order, its OPTION
// elements the values set for the engine's options (each NAME once). Every value is an
// attribute in UTF-8, so spaces, quotes and the like need nothing but XML's own escapes.
//
// A file of a version this program does not know, or with anything else in it, is refused
// rather than read in part: saving what was understood would throw the rest away.
class EngineListFile {
public:
    static constexpr int VERSION = 1;

    explicit EngineListFile(std::filesystem::path file);

    // ~/.kestrion/engines.xml
    static std::filesystem::path defaultPath();

    const std::filesystem::path& path() const { return file_; }

    // The engines of the file; none when there is no file. An EngineListException naming the
    // file and what is wrong with it when it cannot be read or makes no sense; the file is
    // left as it is.
    std::vector<OutsideEngine> load() const;

    // Replaces the file with `engines`, written next to it and renamed over it, so that a
    // crash leaves the old list or the new one. An EngineListException when an entry is
    // unfit (see above; nothing is written then) or the file cannot be written.
    void save(const std::vector<OutsideEngine>& engines) const;

    // The file's text for `engines`; an EngineListException when an entry is unfit.
    static std::string toXml(const std::vector<OutsideEngine>& engines);

private:
    std::filesystem::path file_;
};

}  // namespace kestrion
