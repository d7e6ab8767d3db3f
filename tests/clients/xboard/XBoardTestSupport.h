#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kestrion::test {

// Reads whole lines from a file descriptor, waiting at most a generous time for each, so that
// a hang shows as a failed test rather than a stuck run.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}
    // The next line without its terminator, or nothing at the end of the stream or after the
    // wait.
    std::optional<std::string> readLine(std::chrono::milliseconds wait = std::chrono::seconds(60));
    // Every line up to the end of the stream.
    std::vector<std::string> readToEnd(std::chrono::milliseconds wait = std::chrono::seconds(60));

private:
    int fd_;
    std::string buffer_;
};

// A built program (below the build directory) started with pipes on standard input, output
// and error, with HOME set to a directory of the test's choosing and no display.
class ChildProcess {
public:
    ChildProcess(const std::string& executable, const std::vector<std::string>& args,
                 const std::string& home);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void send(const std::string& line);
    // Closes standard input: the program sees the end of its input.
    void closeInput();
    std::optional<std::string> readLine() { return out_.readLine(); }
    std::vector<std::string> readRemainingOutput() { return out_.readToEnd(); }
    std::vector<std::string> readRemainingErrors() { return err_.readToEnd(); }
    // Waits for the program to end and gives its exit status (128 + signal when killed).
    int wait();

private:
    int pid_ = -1;
    int in_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    LineReader out_;
    LineReader err_;
    bool exited_ = false;
    int status_ = -1;
};

}  // namespace kestrion::test
