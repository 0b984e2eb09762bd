// The main window's part in keeping unsaved changes: a timer that has the
// recovery copy written, and the question at start-up. What a copy holds and
// when it is due is the core's (ZoneRecovery).
#include <QFileInfo>
#include <QStatusBar>
#include <QTimer>

#include "Prompter.h"
#include "TextCodec.h"
#include "mdiMain.h"

namespace kestrane {

namespace {
// Said in the status bar, where it does not interrupt: the copy before it stays.
QString notWrittenText(const Status& written) {
    return "No recovery copy of the unsaved changes: " + qmsg(written.error().message);
}
}  // namespace

void mdiMain::startRecovery() {
    m_recoveryTimer = new QTimer(this);
    m_recoveryTimer->setObjectName("tmrRecovery");
    m_recoveryTimer->setSingleShot(true);
    m_recoveryTimer->setInterval(ZoneRecovery::IntervalSeconds(m_store) * 1000);
    connect(m_recoveryTimer, &QTimer::timeout, this, [this] { writeRecovery(); });
    setRecoveryFolder(ZoneRecovery::DefaultFolder());
}

void mdiMain::setRecoveryFolder(const std::string& folder) {
    m_recoveryTimer->stop();
    m_recovery.reset();
    if (folder.empty()) return;
    m_recovery = std::make_unique<ZoneRecovery>(m_doc, folder);
    // The first change after a copy starts the timer; later ones do not
    // put it off, so steady typing is still kept every interval.
    m_recovery->onPending = [this] {
        if (!m_recoveryTimer->isActive()) m_recoveryTimer->start();
    };
    // Told on the writer's thread; said on the window's.
    m_recovery->setOnWritten([this](const Status& written) {
        if (written) return;
        const QString text = notWrittenText(written);
        QMetaObject::invokeMethod(
            this, [this, text] { statusBar()->showMessage(text); }, Qt::QueuedConnection);
    });
    if (m_recovery->pending()) m_recoveryTimer->start();
}

void mdiMain::writeRecovery() {
    if (!m_recovery) return;
    const Status written = m_recovery->writeNow();
    if (!written) statusBar()->showMessage(notWrittenText(written));
}

void mdiMain::offerRecovery() {
    if (!m_recovery) return;
    for (const ZoneRecovery::LeftBehind& found : ZoneRecovery::FindLeftBehind(m_recovery->folder())) {
        if (prompter().yesNo(this, "Kestrane", qmsg(ZoneRecovery::RestoreQuestion(found.copy)),
                             Prompter::Icon::Question)) {
            restoreRecovery(found);
            return;
        }
        if (const Status aside = ZoneRecovery::SetAside(found.path); !aside) ShowError(this, aside.error());
    }
}

void mdiMain::offerRecoveryAtStart() {
    m_recoveryAtStart = true;
    openStartFilesWhenReady();
}

void mdiMain::restoreRecovery(const ZoneRecovery::LeftBehind& found) {
    closeAllChildren();
    const Result<LoadReport> restored = m_recovery->restore(found);
    if (!restored) {
        Error e = restored.error();
        e.message = "The unsaved changes could not be restored." + std::string("\r\n") + e.message;
        e.title = "Kestrane";
        ShowError(this, e);
        // Kept, but not asked about again at every start.
        if (const Status aside = ZoneRecovery::SetAside(found.path); !aside) ShowError(this, aside.error());
        return;
    }
    updateFlagCaption();
    enableSaveZone();
    enableRecordMenus();
    for (RecordKind k : ListKinds) SetMenus(k);
    mnuZones_Click(0);
    const std::string zone =
        found.copy.zoneName.empty() ? std::string("the unnamed zone") : found.copy.zoneName;
    statusBar()->showMessage(qmsg("Restored the unsaved changes to " + zone + "; they are not saved yet."));
}

}  // namespace kestrane
