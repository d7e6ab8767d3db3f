#pragma once

#include <QApplication>

namespace kestrion {

// The desktop's application object: an error escaping any event handler ends up with the
// desktop controller's uncaught-error handler (logged and shown), and the program goes on.
class KestrionApplication : public QApplication {
public:
    KestrionApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace kestrion
