#pragma once
// Unsaved work that survives a crash: while the zone has changes no file
// holds, a recovery copy of it is kept in the user's data folder, written on
// a thread of its own so the window never waits for the disk. A save, going
// back to the saved state, a new or opened zone, or a clean exit removes it;
// a copy whose program no longer runs is offered at the next start.
//
// The window decides only when: it runs a timer while pending() and calls
// writeNow when it fires, and asks the user about FindLeftBehind's copies.
#include <functional>
#include <string>
#include <vector>

#include "config/BackgroundWriter.h"
#include "config/Result.h"
#include "document/RecoveryCopy.h"
#include "document/ZoneDocument.h"

namespace kestrane {

class SettingsStore;

class ZoneRecovery : public ZoneDocumentListener {
public:
    // Copies go into folder, made when the first copy is written.
    ZoneRecovery(ZoneDocument& doc, std::string folder);
    // Waits for the writes asked for. The copy stays: only discard (a clean
    // exit) removes it, so an end by any other road leaves it to be offered.
    ~ZoneRecovery() override;
    ZoneRecovery(const ZoneRecovery&) = delete;
    ZoneRecovery& operator=(const ZoneRecovery&) = delete;

    const std::string& folder() const { return m_folder; }
    // This program's copy: "<pid>-<start time>.recovery" in the folder.
    const std::string& copyPath() const { return m_path; }

    // The zone has changed since the copy was last written and is modified:
    // a copy is due. onPending is called when this turns true.
    bool pending() const { return m_pending; }
    std::function<void()> onPending;

    // Takes a snapshot of the zone on this thread and hands it to the
    // writer's, which builds the copy's text and writes it (or, when the
    // zone is unmodified, has the copy removed). Fails here only when the
    // folder cannot be made; a zone the zone writer refuses is told to
    // onWritten, and the copy written before it stays.
    Status writeNow();
    // Called on the writer's thread when a write or removal is done.
    void setOnWritten(std::function<void(const Status&)> onWritten) {
        m_writer.setOnDone(std::move(onWritten));
    }
    // A clean exit: the copy is removed, and with it the claim on it.
    void discard();
    // Until the writer has done what it was asked (tests, exit).
    void wait() { m_writer.wait(); }
    // How the last write or removal went, once done.
    Status lastWrite() const { return m_writer.lastStatus(); }

    // ZoneDocumentListener
    void historyChanged() override { update(); }
    void zoneReplaced() override { update(); }

    // ---- at start-up
    struct LeftBehind {
        std::string path;
        RecoveryCopy copy;
    };
    // The copies in folder whose programs no longer run, newest first. A
    // running program holds a lock on its copy, which ends with it (a crash,
    // a kill, a power cut); files that are not recovery copies are passed over.
    static std::vector<LeftBehind> FindLeftBehind(const std::string& folder);
    // Brings the copy's zone into the document (ZoneDocument::restore) and
    // makes the file this program's own copy, so it is kept until the zone
    // is saved. On failure nothing changes and the file is left where it is.
    Result<LoadReport> restore(const LeftBehind& found);
    // A copy the user declined: kept aside under SetAsidePath (in place of
    // the one declined before), no longer offered.
    static Status SetAside(const std::string& path);
    static std::string SetAsidePath(const std::string& folder);
    // "Kestrane was not closed properly. Restore the unsaved changes to castle?"
    static std::string RestoreQuestion(const RecoveryCopy& copy);

    // The folder the program keeps its copies in: "Recovery" in the
    // per-user data folder, "" when there is none.
    static std::string DefaultFolder();
    // Seconds from a change to its copy: the setting "RecoverySeconds"
    // (1..30), 30 when absent or out of range.
    static int IntervalSeconds(const SettingsStore& store);

private:
    void update();
    bool claim();        // takes the lock on this program's copy; false when the folder cannot be made
    void releaseLock();  // and the lock file with it

    ZoneDocument& m_doc;
    std::string m_folder;
    std::string m_path;
    std::string m_lockPath;
    int m_lockFd = -1;
    bool m_pending = false;
    bool m_written = false;  // the copy may be on disk
    BackgroundWriter m_writer;
};

}  // namespace kestrane
