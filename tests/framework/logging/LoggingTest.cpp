// Several threads at once: also run under ThreadSanitizer.
// ctest-label: concurrency
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "framework/KestrionException.h"
#include "framework/logging/Logger.h"
#include "framework/logging/Logging.h"
#include "framework/logging/VelLoggingConsoleFormatter.h"
#include "framework/logging/VelLoggingFileFormatter.h"
#include "support/TestSupport.h"

namespace kestrion {
namespace {

// The trace test expects this name in full, with both enclosing namespaces, so renaming or moving
// the class changes the expected text.
KESTRION_DECLARE_EXCEPTION(OuterTestException, KestrionException);

using test::readFile;

// std::getline drops the line breaks, and a break at the very end adds no empty line: "a\nb\n"
// gives two lines. Line counts in the tests rely on this.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The four tab-separated parts of a file line; the message keeps any tabs of its own.
struct FileLine {
    // Level and source keep their square brackets, as in "[INFO]".
    std::string time, level, source, message;
};

// Expects a line without its line break and returns false, leaving `out` untouched, if there are
// fewer than three tabs. A search that finds nothing passes npos on, so the next one is not
// started. In "T\t[INFO]\t[C]\ta\tb" the first three tabs are at 1, 8 and 12: the level is the 8 -
// 1 - 1 = 6 characters from 2, and the message is "a\tb".
bool parseFileLine(const std::string& line, FileLine& out) {
    const size_t first = line.find('\t');
    const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
    const size_t third = second == std::string::npos ? second : line.find('\t', second + 1);
    if (third == std::string::npos) return false;
    out.time = line.substr(0, first);
    out.level = line.substr(first + 1, second - first - 1);
    out.source = line.substr(second + 1, third - second - 1);
    out.message = line.substr(third + 1);
    return true;
}

// Sends everything written to standard error while it lives into a file.
class StderrCapture {
public:
    // Redirects the file descriptor itself, so both stdio output and direct writes to descriptor 2
    // are caught. `saved_` keeps a duplicate of the original target for the way back.
    explicit StderrCapture(const std::filesystem::path& file) : file_(file) {
        // Text still buffered belongs to the old target and must leave before the switch, or it
        // would land in the captured file.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        FILE* sink = std::fopen(file.c_str(), "w");
        ::dup2(::fileno(sink), STDERR_FILENO);
        // Descriptor 2 now refers to the same open file on its own, so closing the stream ends
        // only the extra descriptor.
        std::fclose(sink);
    }
    ~StderrCapture() { restore(); }
    // Puts standard error back before reading, which also flushes what is still buffered into the
    // file. The destructor may run restore again without effect.
    std::string finish() {
        restore();
        return readFile(file_);
    }

private:
    // May be called repeatedly: -1 in `saved_` means the original is already back. The flush has
    // to come before dup2, while descriptor 2 still leads to the file.
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    std::filesystem::path file_;
    int saved_ = -1;
};

class LoggingTest : public ::testing::Test {
protected:
    // The configuration is reached through static calls and would carry over into the next test.
    // GoogleTest calls this before the members are destroyed, so the reset happens while the
    // directory of the log file still exists.
    void TearDown() override {
        Logging::reset();
        Logging::setLevel(LogLevel::INFO);
    }

    // Declared before `logFile`, whose initialiser reads the path of this directory.
    test::TempDir dir;
    std::filesystem::path logFile = dir.path() / "test.log";
    // File lines are expected to show this name, in brackets, as their third part.
    const Logger& log = Logger::getLogger("tarnwell.kestrion.lib.LoggingTest");
};

// A console line carries neither time nor logger name, and a tab in the message passes through
// unchanged. With the file output off, the log file must not even be created.
TEST_F(LoggingTest, ConsoleLineIsLevelInBracketsThenMessage) {
    StderrCapture capture(dir.path() / "stderr");
    Logging::configure("INFO", false, logFile, true);
    log.info("Shutdown Kestrion.");
    log.severe("a\tb");
    EXPECT_EQ(capture.finish(), "[INFO] Shutdown Kestrion.\n[SEVERE] a\tb\n");
    EXPECT_FALSE(std::filesystem::exists(logFile));
}

TEST_F(LoggingTest, FileLineHasTimeLevelAndClassSeparatedByThreeTabs) {
    Logging::configure("INFO", true, logFile, false);
    log.info("Starting Kestrion XBoard Interface 0.5.");
    // The file is read while logging is still configured, so a record has to be in the file by the
    // time the logging call returns. Several tests here depend on that.
    const std::string text = readFile(logFile);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\t'), 3);
    ASSERT_TRUE(text.ends_with("\n"));
    FileLine line;
    // The parser takes a line without its break, hence the cut of one character, which the
    // assertion before it has shown to be a line break.
    ASSERT_TRUE(parseFileLine(text.substr(0, text.size() - 1), line)) << text;
    EXPECT_EQ(line.level, "[INFO]");
    EXPECT_EQ(line.source, "[tarnwell.kestrion.lib.LoggingTest]");
    EXPECT_EQ(line.message, "Starting Kestrion XBoard Interface 0.5.");
    // Date first, one blank, then the time of day with seconds.
    const size_t blank = line.time.find(' ');
    ASSERT_NE(blank, std::string::npos) << line.time;
    EXPECT_NE(line.time.find(':', blank), std::string::npos) << line.time;
    EXPECT_EQ(line.time.find('\n'), std::string::npos);
}

TEST_F(LoggingTest, FileTimeWithoutConfiguredLocaleIsIsoDateBlankTime) {
    // The test environment sets no locale; force that case explicitly for the formatter.
    const char* savedLcAll = std::getenv("LC_ALL");
    // Copied, because a later setenv may invalidate the pointer that getenv returned.
    const std::string saved = savedLcAll ? savedLcAll : "";
    setenv("LC_ALL", "C", 1);
    // Built while LC_ALL is "C", and the variable is put back before formatTime is called. The
    // test therefore needs the formatter to choose its format on construction and not on each
    // call.
    VelLoggingFileFormatter formatter;
    if (savedLcAll)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");

    std::tm when{};
    // tm_year counts from 1900, so 2024 is stored as 124, and month 0 is January. With tm_isdst at
    // -1, mktime works out itself whether daylight saving time applies.
    when.tm_year = 2024 - 1900;
    when.tm_mon = 0;
    when.tm_mday = 31;
    when.tm_hour = 14;
    when.tm_min = 5;
    when.tm_sec = 9;
    when.tm_isdst = -1;
    // mktime takes the fields as local time, so the formatter must print local time for the hours
    // to match. The extra 250 milliseconds must not show: the text ends at whole seconds.
    const auto time =
        std::chrono::system_clock::from_time_t(std::mktime(&when)) + std::chrono::milliseconds(250);
    EXPECT_EQ(formatter.formatTime(time), "2024-01-31 14:05:09");
}

TEST_F(LoggingTest, ThresholdIsChosenByExactLevelName) {
    struct Case {
        const char* levelName;
        const char*
            expected;  // first letters of the levels written, S I F R = SEVERE INFO FINE FINER
    };
    // A name that does not match exactly, such as "info", "INF0" with a zero or the empty text, is
    // no error but lets everything through, like ALL. WARNING gives only "S" because INFO lies
    // below it, and CONFIG gives "SI" because it lies between INFO and FINE.
    const Case cases[] = {
        {"INFO", "SI"},   {"SEVERE", "S"}, {"FINE", "SIF"},  {"FINER", "SIFR"},
        {"ALL", "SIFR"},  {"OFF", ""},     {"info", "SIFR"}, {"Info", "SIFR"},
        {"INF0", "SIFR"}, {"", "SIFR"},    {"WARNING", "S"}, {"CONFIG", "SI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelName);
        // Configuring appends to an existing file, so without this the letters of earlier cases
        // would be counted again.
        std::filesystem::remove(logFile);
        Logging::configure(c.levelName, true, logFile, false);
        log.severe("S");
        log.info("I");
        log.fine("F");
        log.finer("R");
        ASSERT_TRUE(std::filesystem::exists(logFile)) << "the file is opened even at OFF";
        std::string written;
        // Each message is a single letter at the end of its line, so joining the last characters
        // gives, for example, "SIF" at FINE.
        for (const std::string& line : splitLines(readFile(logFile))) written += line.back();
        EXPECT_EQ(written, c.expected);
    }
}

// Costly texts are guarded with isLoggable, so its answer must be exactly whether a record of
// that level is written: never false for a written level, never true for a dropped one.
TEST_F(LoggingTest, GuardedFineTextIsNotBuiltAtInfo) {
    const LogLevel levels[] = {LogLevel::SEVERE, LogLevel::WARNING, LogLevel::INFO,
                               LogLevel::CONFIG, LogLevel::FINE,    LogLevel::FINER,
                               LogLevel::FINEST};
    for (const char* threshold : {"INFO", "FINE", "SEVERE", "OFF", "ALL"}) {
        for (const LogLevel level : levels) {
            SCOPED_TRACE(std::string(threshold) + " " + std::string(getLogLevelName(level)));
            std::filesystem::remove(logFile);
            Logging::configure(threshold, true, logFile, false);
            const bool loggable = log.isLoggable(level);
            // Logged without asking first, on purpose: the answer taken before is then compared
            // with what really reached the file, for 5 thresholds times 7 levels.
            log.log(level, "whole game as PGN");
            const bool written = readFile(logFile).find("whole game as PGN") != std::string::npos;
            EXPECT_EQ(loggable, written);
        }
    }
    // The loop only shows that answer and output agree. These checks also fix which answer is
    // right for FINE on either side of the threshold.
    Logging::configure("INFO", true, logFile, false);
    EXPECT_FALSE(log.isLoggable(LogLevel::FINE));
    Logging::configure("FINE", true, logFile, false);
    EXPECT_TRUE(log.isLoggable(LogLevel::FINE));
}

TEST_F(LoggingTest, NoOutputsWriteNothingAndFailNothing) {
    StderrCapture capture(dir.path() / "stderr");
    // The level lets everything through, so the silence comes from having no outputs and not from
    // the threshold. The record with an attached error must be dropped just as quietly.
    Logging::configure("ALL", false, logFile, false);
    EXPECT_NO_THROW(log.severe("nowhere"));
    EXPECT_NO_THROW(
        log.log(LogLevel::SEVERE, "nowhere", std::make_exception_ptr(std::runtime_error("x"))));
    EXPECT_EQ(capture.finish(), "");
    EXPECT_FALSE(std::filesystem::exists(logFile));
    EXPECT_TRUE(Logging::getHandlers().empty());
}

TEST_F(LoggingTest, SecondConfigurationAppendsAndDoesNotDoubleOutputs) {
    Logging::configure("INFO", true, logFile, false);
    log.info("first start");
    // Configuring again replaces the earlier output. If the first one stayed attached, "second
    // start" would be written twice and the file would have three lines instead of two.
    Logging::configure("INFO", true, logFile, false);
    log.info("second start");
    EXPECT_EQ(Logging::getHandlers().size(), 1u);
    const auto lines = splitLines(readFile(logFile));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with("\tfirst start"));
    EXPECT_TRUE(lines[1].ends_with("\tsecond start"));
}

TEST_F(LoggingTest, RelativeLogFileIsTakenFromWorkingDirectory) {
    const auto previous = std::filesystem::current_path();
    // The working directory belongs to the whole process, so it is changed only for the configure
    // call. Logging happens after the change back, so the path must have been resolved by then.
    std::filesystem::current_path(dir.path());
    Logging::configure("INFO", true, "relative.log", false);
    std::filesystem::current_path(previous);
    log.info("here");
    // The searched text is a tab followed by "here" and a line break: the escape takes the letter
    // t.
    EXPECT_NE(readFile(dir.path() / "relative.log").find("\there\n"), std::string::npos);
}

TEST_F(LoggingTest, AttachedErrorTraceFollowsMessageLine) {
    const auto cause = std::make_exception_ptr(
        std::system_error(std::make_error_code(std::errc::permission_denied), "open x"));
    // An error with a cause, so one record gives three lines: the message, the error itself and
    // then "Caused by:" with the cause.
    const auto error = std::make_exception_ptr(OuterTestException("IOException", cause));
    StderrCapture capture(dir.path() / "stderr");
    Logging::configure("INFO", true, logFile, true);
    log.log(LogLevel::SEVERE, "Unexpected Exception, program halted !", error);

    const auto consoleLines = splitLines(capture.finish());
    ASSERT_EQ(consoleLines.size(), 3u);
    EXPECT_EQ(consoleLines[0], "[SEVERE] Unexpected Exception, program halted !");
    EXPECT_EQ(consoleLines[1], "kestrion::(anonymous namespace)::OuterTestException: IOException");
    // Only the start is compared, because std::system_error adds the platform's own description of
    // the error code to its text.
    EXPECT_TRUE(consoleLines[2].starts_with("Caused by: std::system_error: open x"));

    const auto fileLines = splitLines(readFile(logFile));
    ASSERT_EQ(fileLines.size(), 3u);
    EXPECT_TRUE(
        fileLines[0].ends_with("\t[SEVERE]\t[tarnwell.kestrion.lib.LoggingTest]\t"
                               "Unexpected Exception, program halted !"));
    // The trace lines are the same in both outputs; in the file they get no time, level or source
    // of their own.
    EXPECT_EQ(fileLines[1], consoleLines[1]);
    EXPECT_EQ(fileLines[2], consoleLines[2]);
}

TEST_F(LoggingTest, TraceNamesErrorsOfAnyKind) {
    struct Case {
        const char* name;
        std::exception_ptr error;
        const char* expected;
    };
    std::exception_ptr nested;
    try {
        try {
            throw std::invalid_argument("inner");
        } catch (...) {
            // Has to be called inside the handler, where the "inner" error is the current
            // exception and so becomes the nested one.
            std::throw_with_nested(std::runtime_error("outer"));
        }
    } catch (...) {
        nested = std::current_exception();
    }
    // The type names are those of the C++ library in use: `std::_Nested_exception` is the wrapper
    // that libstdc++ throws for a nested error. An int has no message, so its type name stands
    // alone without a colon.
    const Case cases[] = {
        {"standard", std::make_exception_ptr(std::out_of_range("index 99")),
         "std::out_of_range: index 99\n"},
        {"nested", nested,
         "std::_Nested_exception<std::runtime_error>: outer\nCaused by: std::invalid_argument: "
         "inner\n"},
        {"not an exception class", std::make_exception_ptr(42), "int\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VelLoggingFormatter::printTrace(c.error, "\n"), c.expected);
    }
}

TEST_F(LoggingTest, DirectoryOfLogFileMissingFailsAndAttachesNothing) {
    // Sets up a working console output first. After the failed second call that output is gone as
    // well, and the level is already the new one, so a failed configure does not fall back to the
    // former state.
    Logging::configure("INFO", false, logFile, true);
    EXPECT_THROW(Logging::configure("FINE", true, dir.path() / "missing" / "x.log", true),
                 std::system_error);
    EXPECT_TRUE(Logging::getHandlers().empty()) << "the console output is not attached either";
    EXPECT_EQ(Logging::getLevel(), LogLevel::FINE) << "steps already done stay done";
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

TEST_F(LoggingTest, RecordsFromFourThreadsNeverInterleave) {
    Logging::configure("ALL", true, logFile, false);
    constexpr int threads = 4;
    constexpr int perThread = 2500;
    // Long enough that a record cannot be written by a single small write by accident.
    const std::string padding(200, 'x');
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // `t` is copied because the loop goes on changing it while the thread runs. The rest is
        // captured by reference, which holds because the threads are joined before those variables
        // go out of scope.
        workers.emplace_back([&, t] {
            const Logger& own = Logger::getLogger("tarnwell.kestrion.Worker" + std::to_string(t));
            for (int i = 0; i < perThread; ++i) {
                own.fine("thread " + std::to_string(t) + " record " + std::to_string(i) + " " +
                         padding + " end");
            }
        });
    }
    for (auto& worker : workers) worker.join();

    const auto lines = splitLines(readFile(logFile));
    ASSERT_EQ(lines.size(), static_cast<size_t>(threads * perThread));
    // The next record number expected from each thread. Together with the total of 4 * 2500 =
    // 10000 lines, this shows that no record is lost or written twice.
    std::vector<int> next(threads, 0);
    for (const std::string& text : lines) {
        FileLine line;
        ASSERT_TRUE(parseFileLine(text, line)) << text;
        ASSERT_EQ(line.level, "[FINE]");
        int t = -1;
        int i = -1;
        char rest[256] = {};
        // %255s leaves room for the closing zero in the 256 characters of `rest` and stops at the
        // blank after the padding. The numbers read here serve to rebuild the expected message in
        // full below.
        ASSERT_EQ(std::sscanf(line.message.c_str(), "thread %d record %d %255s", &t, &i, rest), 3)
            << text;
        // Checked before `t` is used as an index into `next`.
        ASSERT_TRUE(t >= 0 && t < threads) << text;
        ASSERT_EQ(line.source, "[tarnwell.kestrion.Worker" + std::to_string(t) + "]");
        ASSERT_EQ(line.message, "thread " + std::to_string(t) + " record " + std::to_string(i) +
                                    " " + padding + " end");
        // Each thread's records arrive in the order it issued them.
        ASSERT_EQ(i, next[t]++);
    }
}

}  // namespace
}  // namespace kestrion
