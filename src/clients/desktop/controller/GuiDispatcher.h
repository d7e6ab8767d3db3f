#pragma once

#include <QObject>
#include <deque>
#include <functional>
#include <mutex>

namespace kestrion {

// Hands work from any thread to the window thread. The work waits in a queue guarded by a
// mutex of our own, and a queued call wakes the window thread to run it, so the hand-over of
// the copied data is visible to the thread checkers as well.
class GuiDispatcher : public QObject {
    Q_OBJECT
public:
    // Create it on the window thread: the work runs on the thread the object lives in.
    explicit GuiDispatcher(QObject* parent = nullptr) : QObject(parent) {}

    // Queues the work; may be called from any thread. The work runs later, in order.
    void post(std::function<void()> work);

public slots:
    // Runs the queued work on the window thread; an error escaping one piece of work goes
    // to the uncaught-error handler and the rest still runs.
    void drain();

private:
    std::mutex lock_;
    std::deque<std::function<void()>> queue_;
};

}  // namespace kestrion
