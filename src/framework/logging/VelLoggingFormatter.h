#pragma once

#include <exception>
#include <string>

#include "framework/logging/Logger.h"

namespace kestrion {

// Turns a record into the complete text an output writes for it. Formatters keep no state
// but the line separator, so one formatter may serve several threads at once.
class VelLoggingFormatter {
public:
    virtual ~VelLoggingFormatter() = default;

    // The text of one record, ending with the line separator (and the error trace, if any).
    virtual std::string format(const LogRecord& record) const = 0;

    const std::string& getLineSeparator() const { return lineSeparator_; }

    // The printed trace of an error: a first line with the error's kind and message, then one
    // "Caused by: " line for each cause in turn, every line ending with the separator. Errors
    // of this program carry their cause; standard nested exceptions are followed as well.
    static std::string printTrace(const std::exception_ptr& error,
                                  const std::string& lineSeparator);

protected:
    VelLoggingFormatter();

private:
    std::string lineSeparator_;
};

}  // namespace kestrion
