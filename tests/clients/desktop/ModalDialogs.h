#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace kestrion::test {

// Answers a modal dialog that the code under test is about to open (and wait for): every
// few milliseconds a timer looks at QApplication::activeModalWidget(); the first visible one
// that `accept` (if given) takes is handed to `answer`, which must close it. The timer gives
// up after `timeoutMs`, closing whatever modal widget is open so a test fails instead of
// hanging.
inline void answerNextModal(std::function<void(QWidget*)> answer,
                            std::function<bool(QWidget*)> accept = {}, int timeoutMs = 20000) {
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool found = modal != nullptr && modal->isVisible() && (!accept || accept(modal));
        if (!found && clock->elapsed() < timeoutMs) return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (found) {
            answer(modal);
        } else if (modal != nullptr) {
            ADD_FAILURE() << "the expected dialog did not appear";
            modal->close();
        } else {
            ADD_FAILURE() << "no dialog appeared";
        }
    });
    timer->start(20);
}

}  // namespace kestrion::test
