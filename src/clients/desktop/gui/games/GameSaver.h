#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace kestrion {

class GuiDispatcher;

// Runs the long half of a save, the copy of a big game file, on a thread of its own, so that
// the window stays usable meanwhile; the short half (the rename and the index update) and the
// report run on the window thread afterwards. One save at a time: while one runs, isSaving
// says so and the caller refuses another. Destroying the saver waits for the copy and
// finishes the save (without a report), so that closing the window never loses it.
class GameSaver {
public:
    // Files this big are saved on the worker thread; smaller ones take no longer to copy
    // than a click takes to answer.
    static constexpr std::uint64_t BACKGROUND_BYTES = 16u << 20;

    explicit GameSaver(GuiDispatcher* dispatcher) : dispatcher_(dispatcher) {}
    ~GameSaver();
    GameSaver(const GameSaver&) = delete;
    GameSaver& operator=(const GameSaver&) = delete;

    // Whether a file of `size` bytes is saved on the worker thread. Without a dispatcher to
    // bring the result back to the window thread, none is.
    bool savesInBackground(std::uint64_t size) const;
    bool isSaving() const { return job_ != nullptr; }

    // `write` runs on the worker thread and touches nothing that the window thread uses;
    // `commit` then runs on the window thread and `report` after it, with what either threw.
    // `release` runs on the worker after the commit and drops what the save kept (the old
    // file, which for a big file takes a tenth of a second to free).
    struct Steps {
        std::function<void()> write;
        std::function<void()> commit;
        std::function<void(std::exception_ptr)> report;
        std::function<void()> release;
    };
    void start(Steps steps);
    // Runs `then` on the window thread when the save running now has been reported; false
    // (and `then` never runs) when none runs.
    bool whenSaved(std::function<void()> then);

    // For tests: runs on the worker thread before each copy (a test holds a save there), and
    // the size from which files are saved there (instead of BACKGROUND_BYTES).
    static void setBeforeWriteForTests(std::function<void()> hook);
    static void setBackgroundBytesForTests(std::uint64_t bytes);

private:
    struct Job;
    void finish();
    void work(const std::shared_ptr<Job>& job, const std::function<void()>& hook);
    // Runs the job's commit once its copy is done; what either threw.
    static std::exception_ptr commit(Job& job);

    GuiDispatcher* dispatcher_;
    std::shared_ptr<Job> job_;
    std::vector<std::function<void()>> whenSaved_;
    // Expires with this object, so that the hand-back posted for it is dropped afterwards.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::thread worker_;
};

}  // namespace kestrion
