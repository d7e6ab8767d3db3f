#include "engines/list/OutsideEngine.h"

#include <algorithm>
#include <cctype>

namespace kestrion {

namespace {

bool sameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string_view OutsideEngine::protocolName(Protocol protocol) {
    return protocol == Protocol::UCI ? "uci" : "xboard";
}

std::optional<OutsideEngine::Protocol> OutsideEngine::protocolFromName(std::string_view name) {
    for (Protocol protocol : {Protocol::UCI, Protocol::XBOARD}) {
        if (sameWord(name, protocolName(protocol))) return protocol;
    }
    return std::nullopt;
}

}  // namespace kestrion
