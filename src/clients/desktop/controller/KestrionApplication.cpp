/*
 * Turns an exception leaving an event handler into a report to the controller, and returns false
 * to Qt for that event.
 */
#include "clients/desktop/controller/KestrionApplication.h"

#include <exception>

#include "clients/desktop/controller/DesktopController.h"

namespace kestrion {

bool KestrionApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        DesktopController::getInstance().handleUncaughtError(std::current_exception());
        return false;
    }
}

}  // namespace kestrion
