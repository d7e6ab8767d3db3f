#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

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

// Clicks a button with the mouse where its label starts: a radio button takes clicks only on
// its indicator and text, not in the empty rest of its bounds.
inline void clickButton(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// The message box that `action` opens (and waits for), answered with OK.
struct Message {
    std::string text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

inline Message messageOf(const std::function<void()>& action) {
    Message message;
    answerNextModal(
        [&message](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            message = {box->text().toStdString(), box->icon()};
            box->accept();
        },
        [](QWidget* modal) { return qobject_cast<QMessageBox*>(modal) != nullptr; });
    action();
    return message;
}

}  // namespace kestrion::test
