#pragma once

#include <exception>
#include <string>

class QWidget;

namespace kestrion {

// The modal "Uncaught Exception!" dialog: a request to report the problem, then what is
// known of the error (its type, message and causes).
class ErrorDialog {
public:
    // Shows the dialog and returns when the user closes it. An error raised while the dialog
    // is open is only logged, so a failing dialog cannot open dialogs without end.
    static void show(QWidget* parent, std::exception_ptr error, const std::string& message);

    // The text of the dialog.
    static std::string getErrorText(std::exception_ptr error, const std::string& message);
};

}  // namespace kestrion
