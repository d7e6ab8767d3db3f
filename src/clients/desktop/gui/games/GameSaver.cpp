/*
 * Carries a save through two threads that take turns. start launches work, which runs write,
 * fulfils written and posts finish; finish then runs commit and report on the window thread, while
 * the worker waits for committed before it calls release. If the saver is destroyed before finish
 * has run, the destructor waits for written and commits in its place. job_ stays set from start
 * until finish takes it.
 */
#include "clients/desktop/gui/games/GameSaver.h"

#include <future>
#include <stdexcept>
#include <utility>

#include "clients/desktop/controller/GuiDispatcher.h"
#include "framework/logging/Logger.h"

namespace kestrion {

namespace {

const Logger& log() {
    static const Logger& logger =
        Logger::getLogger("tarnwell.kestrion.clients.desktop.gui.games.GameSaver");
    return logger;
}

std::function<void()>& beforeWriteHook() {
    static std::function<void()> hook;
    return hook;
}

std::uint64_t& backgroundBytes() {
    static std::uint64_t bytes = GameSaver::BACKGROUND_BYTES;
    return bytes;
}

}  // namespace

// The steps of one save and the two moments that hand it over between the threads: the
// copy is written (the window thread may commit), and the commit is done (the worker may
// release).
struct GameSaver::Job {
    Steps steps;
    // Set by the worker before it fulfils written and read by the window thread after that, so it
    // needs no lock.
    std::exception_ptr error;
    std::promise<void> written;
    std::promise<void> committed;
};

void GameSaver::setBeforeWriteForTests(std::function<void()> hook) {
    beforeWriteHook() = std::move(hook);
}

void GameSaver::setBackgroundBytesForTests(std::uint64_t bytes) { backgroundBytes() = bytes; }

bool GameSaver::savesInBackground(std::uint64_t size) const {
    return dispatcher_ != nullptr && size >= backgroundBytes();
}

GameSaver::~GameSaver() {
    if (job_) {
        job_->written.get_future().wait();
        if (const std::exception_ptr error = commit(*job_)) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception&) {
                log().log(LogLevel::SEVERE, "Save failed while the window closed",
                          std::current_exception());
            }
        }
    }
    // The commit has to come before this join, since the worker waits for committed. Without a job
    // the last worker may still be in release.
    if (worker_.joinable()) worker_.join();
}

// Moving worker_ into the new thread leaves it empty, so the assignment does not meet a joinable
// thread, which would end the program.
void GameSaver::start(Steps steps) {
    if (job_) throw std::logic_error("a save started while another runs");
    job_ = std::make_shared<Job>();
    job_->steps = std::move(steps);
    // The last save's worker may still be releasing the old file: the new one waits for it,
    // not the window.
    worker_ = std::thread(
        [this, job = job_, hook = beforeWriteHook(), last = std::move(worker_)]() mutable {
            if (last.joinable()) last.join();
            work(job, hook);
        });
}

void GameSaver::work(const std::shared_ptr<Job>& job, const std::function<void()>& hook) {
    try {
        if (hook) hook();
        job->steps.write();
    } catch (...) {
        job->error = std::current_exception();
    }
    std::future<void> committed = job->committed.get_future();
    job->written.set_value();
    dispatcher_->post([this, alive = std::weak_ptr<int>(alive_)] {
        if (!alive.expired()) finish();
    });
    committed.wait();
    job->steps.release();
}

std::exception_ptr GameSaver::commit(Job& job) {
    std::exception_ptr error = job.error;
    if (!error) {
        try {
            job.steps.commit();
        } catch (...) {
            error = std::current_exception();
        }
    }
    // Fulfilled after a failure too, or the worker would wait forever and a join with it.
    job.committed.set_value();
    return error;
}

void GameSaver::finish() {
    // job_ is emptied first, so that report or a waiting callback can start the next save.
    const std::shared_ptr<Job> job = std::exchange(job_, nullptr);
    const std::exception_ptr error = commit(*job);
    job->steps.report(error);
    // The list is taken out before the loop, so a callback can call whenSaved without changing the
    // vector being walked.
    for (const std::function<void()>& then : std::exchange(whenSaved_, {})) then();
}

bool GameSaver::whenSaved(std::function<void()> then) {
    if (!job_) return false;
    whenSaved_.push_back(std::move(then));
    return true;
}

}  // namespace kestrion
