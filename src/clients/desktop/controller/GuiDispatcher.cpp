/*
 * Runs work posted from any thread on the window thread, oldest first, and passes an escaping
 * error to the controller before going on.
 */
#include "clients/desktop/controller/GuiDispatcher.h"

#include <exception>

#include "clients/desktop/controller/DesktopController.h"

namespace kestrion {

void GuiDispatcher::post(std::function<void()> work) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        queue_.push_back(std::move(work));
    }
    QMetaObject::invokeMethod(this, "drain", Qt::QueuedConnection);
}

void GuiDispatcher::drain() {
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (queue_.empty()) return;
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        // The lock is released by now, so the work may call post() itself without a deadlock.
        try {
            work();
        } catch (...) {
            DesktopController::getInstance().handleUncaughtError(std::current_exception());
        }
    }
}

}  // namespace kestrion
