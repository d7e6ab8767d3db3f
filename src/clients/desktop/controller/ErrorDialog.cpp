#include "clients/desktop/controller/ErrorDialog.h"

#include <cxxabi.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "framework/KestrionException.h"

namespace kestrion {

namespace {

std::string typeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// One line per error, the error itself first and then each cause it carries.
void describe(std::exception_ptr error, std::string& out, int depth) {
    if (!error || depth > 10) return;
    try {
        std::rethrow_exception(error);
    } catch (const KestrionException& e) {
        out += typeName(typeid(e)) + ": " + e.what() + "\n";
        if (e.getCause()) {
            out += "Caused by: ";
            describe(e.getCause(), out, depth + 1);
        }
    } catch (const std::exception& e) {
        out += typeName(typeid(e)) + ": " + e.what() + "\n";
        try {
            std::rethrow_if_nested(e);
        } catch (...) {
            out += "Caused by: ";
            describe(std::current_exception(), out, depth + 1);
        }
    } catch (...) {
        out += "unknown error\n";
    }
}

}  // namespace

std::string ErrorDialog::getErrorText(std::exception_ptr error, const std::string& message) {
    std::string text =
        "Kestrion met an error it did not expect. Please report this problem with a short "
        "description of what you did and the error text below (the log file desktop.log in "
        "the .kestrion folder of your home directory has the details).\n\n";
    text += message + "\n";
    describe(error, text, 0);
    return text;
}

void ErrorDialog::show(QWidget* parent, std::exception_ptr error, const std::string& message) {
    static bool showing = false;
    if (showing) return;
    showing = true;
    QDialog dialog(parent);
    dialog.setWindowTitle("Uncaught Exception!");
    dialog.setModal(true);
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QPlainTextEdit(QString::fromStdString(getErrorText(error, message)));
    text->setReadOnly(true);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.resize(600, 400);
    dialog.exec();
    showing = false;
}

}  // namespace kestrion
