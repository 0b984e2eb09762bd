#pragma once
// Writes and removes files on a thread of its own, so that the thread which
// asks (the windows') never waits for the disk. Every write goes through
// WriteFileReplacing; what is asked is done in the order asked.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "config/Result.h"

namespace kestrane {

class BackgroundWriter {
public:
    BackgroundWriter();
    // Does what was asked, then stops.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // A write of the same path that has not begun yet gives way to this one:
    // only the newest text of a file is worth the disk's time.
    void write(std::string path, std::string text);
    // The same with the text made on the writer's thread, just before it is
    // written; when making it fails, the file is left as it was.
    void write(std::string path, std::function<Result<std::string>()> makeText);
    // A missing file is no error.
    void remove(std::string path);
    // Until everything asked so far is done.
    void wait();
    // How the last write or removal went.
    Status lastStatus() const;
    // Called on the writer's thread after each write or removal.
    void setOnDone(std::function<void(const Status&)> onDone);

private:
    struct Job {
        bool remove = false;
        std::string path;
        std::function<Result<std::string>()> makeText;
    };
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;  // a job, or the end
    std::condition_variable m_idle;  // nothing queued and nothing running
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stop = false;
    Status m_last;
    std::function<void(const Status&)> m_onDone;
    std::thread m_thread;  // last: started once the rest is ready
};

}  // namespace kestrane
