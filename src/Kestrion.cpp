// The program entry: "xboard" or "uci" among the arguments (in any letter case) makes the
// program a chess engine for a graphical board program speaking that protocol; otherwise the
// desktop front end starts.
#include <string>
#include <vector>

#include "clients/desktop/controller/DesktopController.h"
#include "clients/uci/controller/UCIController.h"
#include "clients/xboard/controller/XBoardController.h"
#include "lib/TextTools.h"

namespace kestrion {

class Kestrion {
public:
    // argc and argv go to the window toolkit, which needs them for the life of the program.
    // The first argument that names a protocol picks it.
    static int main(int& argc, char** argv) {
        const std::vector<std::string> args(argv + 1, argv + argc);
        for (const std::string& arg : args) {
            if (TextTools::equalsIgnoreCase(arg, "xboard")) {
                return XBoardController::getInstance().start(args) ? 0 : 1;
            }
            if (TextTools::equalsIgnoreCase(arg, "uci")) {
                return UCIController::getInstance().start(args) ? 0 : 1;
            }
        }
        return DesktopController::run(argc, argv, args);
    }
};

}  // namespace kestrion

int main(int argc, char** argv) { return kestrion::Kestrion::main(argc, argv); }
