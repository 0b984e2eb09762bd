/*
 * Queues file writes and removals and carries them out one at a time on a worker thread. write and
 * remove add jobs under a mutex and wake run, which takes the oldest, lets go of the mutex for the
 * disk work, then locks again to record the result. wait returns once the queue is empty and no
 * job is running. The destructor sets the stop flag and joins, so run works off the queue before
 * it ends.
 */
#include "config/BackgroundWriter.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "config/SafeWrite.h"

namespace kestrane {

BackgroundWriter::BackgroundWriter() : m_thread([this] { run(); }) {}

BackgroundWriter::~BackgroundWriter() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void BackgroundWriter::write(std::string path, std::string text) {
    // std::function needs a callable that can be copied, hence the shared pointer. The text is
    // moved out when called, so a job's maker may run only once.
    auto held = std::make_shared<std::string>(std::move(text));
    write(std::move(path), [held]() -> Result<std::string> { return std::move(*held); });
}

void BackgroundWriter::write(std::string path, std::function<Result<std::string>()> makeText) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only the newest queued job is compared: replacing an older one would put this text ahead
        // of jobs asked for in between.
        if (!m_jobs.empty() && !m_jobs.back().remove && m_jobs.back().path == path)
            m_jobs.back().makeText = std::move(makeText);
        else
            m_jobs.push_back(Job{false, std::move(path), std::move(makeText)});
    }
    m_wake.notify_one();
}

void BackgroundWriter::setOnDone(std::function<void(const Status&)> onDone) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_onDone = std::move(onDone);
}

void BackgroundWriter::remove(std::string path) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A write not yet begun of a file about to go is not worth doing.
        if (!m_jobs.empty() && !m_jobs.back().remove && m_jobs.back().path == path) m_jobs.pop_back();
        m_jobs.push_back(Job{true, std::move(path), {}});
    }
    m_wake.notify_one();
}

void BackgroundWriter::wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

Status BackgroundWriter::lastStatus() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_last;
}

void BackgroundWriter::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_jobs.empty()) return;  // stopping, and nothing left to do
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        lock.unlock();
        Status done;
        if (job.remove) {
            if (::unlink(job.path.c_str()) != 0 && errno != ENOENT) {
                Error e;
                e.message = "Could not remove \"" + job.path + "\": " + std::strerror(errno) + ".";
                e.file = job.path;
                done = e;
            }
        } else if (Result<std::string> text = job.makeText()) {
            done = WriteFileReplacing(job.path, *text);
        } else {
            done = text.error();
        }
        lock.lock();
        // Called from a copy with the mutex free, so the callback may queue more work. It must not
        // call wait, which would never return while m_busy is set.
        const std::function<void(const Status&)> onDone = m_onDone;
        lock.unlock();
        if (onDone) onDone(done);
        lock.lock();
        m_last = std::move(done);
        m_busy = false;
        if (m_jobs.empty()) m_idle.notify_all();
    }
}

}  // namespace kestrane
