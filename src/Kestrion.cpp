// The program entry: "xboard" among the arguments (in any letter case) makes the program a
// chess engine for a graphical board program; otherwise the desktop front end starts.
#include <iostream>
#include <string>
#include <vector>

#include "clients/xboard/controller/XBoardController.h"
#include "lib/TextTools.h"

namespace kestrion {

class Kestrion {
public:
    static int main(const std::vector<std::string>& args) {
        for (const std::string& arg : args) {
            if (TextTools::equalsIgnoreCase(arg, "xboard")) {
                return XBoardController::getInstance().start(args) ? 0 : 1;
            }
        }
        std::cerr << "Kestrion: the desktop front end is not part of this build; start it "
                     "with the argument xboard for the XBoard engine."
                  << std::endl;
        return 1;
    }
};

}  // namespace kestrion

int main(int argc, char** argv) {
    return kestrion::Kestrion::main(std::vector<std::string>(argv + 1, argv + argc));
}
