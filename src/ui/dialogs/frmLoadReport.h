#pragma once
// The load report of the zone file last opened: one row per finding (line,
// finding, record, text) and the number of records of each kind loaded.
// Non-modal; one per main window, replaced by the next load.
#include <QString>

#include "ListWindow.h"
#include "document/ZoneDocument.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace kestrane {

// "castle.zone: 2 mobiles, 16 objects, 18 locations loaded, 1 finding"
QString LoadSummary(const LoadReport& report, const std::string& zoneFilePath);

class frmLoadReport : public ListWindow {
    Q_OBJECT
public:
    frmLoadReport(const LoadReport& report, const std::string& zoneFilePath, QWidget* owner);

    QTreeWidget* lstFindings() const { return m_list; }
    QLabel* lblCounts() const { return m_counts; }

    // Closes the owner's report window, if any, and shows a new one when the
    // report has findings. Returns the window shown, or nullptr.
    static frmLoadReport* ShowFor(QWidget* owner, const LoadReport& report, const std::string& zoneFilePath);

private:
    void placeOver(QWidget* owner);

    QTreeWidget* m_list = nullptr;
    QLabel* m_counts = nullptr;
};

}  // namespace kestrane
