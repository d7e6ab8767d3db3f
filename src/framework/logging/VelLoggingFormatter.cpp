#include "framework/logging/VelLoggingFormatter.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "framework/KestrionException.h"

namespace kestrion {

namespace {

std::string demangle(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

// Describes one error ("kind: message") and returns its cause, if it has one.
std::exception_ptr describe(const std::exception_ptr& error, std::string& line) {
    try {
        std::rethrow_exception(error);
    } catch (const KestrionException& e) {
        line = demangle(typeid(e).name()) + ": " + e.what();
        if (e.getCause()) return e.getCause();
        if (const auto* nested = dynamic_cast<const std::nested_exception*>(&e)) {
            return nested->nested_ptr();
        }
    } catch (const std::exception& e) {
        line = demangle(typeid(e).name()) + ": " + e.what();
        if (const auto* nested = dynamic_cast<const std::nested_exception*>(&e)) {
            return nested->nested_ptr();
        }
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        line = type != nullptr ? demangle(type->name()) : "unknown error";
    }
    return nullptr;
}

}  // namespace

// Linux ends lines with a line feed; the separator is read once per formatter so that the
// formats stay in one place should another platform need another one.
VelLoggingFormatter::VelLoggingFormatter() : lineSeparator_("\n") {}

std::string VelLoggingFormatter::printTrace(const std::exception_ptr& error,
                                            const std::string& lineSeparator) {
    // A cause chain is finite in practice; the bound only protects the log from a chain that
    // someone built into a cycle.
    constexpr int maxCauses = 64;
    std::string trace;
    std::exception_ptr current = error;
    for (int depth = 0; current && depth <= maxCauses; ++depth) {
        std::string line;
        std::exception_ptr cause = describe(current, line);
        if (depth > 0) trace += "Caused by: ";
        trace += line;
        trace += lineSeparator;
        current = cause;
    }
    return trace;
}

}  // namespace kestrion
