#pragma once
// "Where is this used?": the records that refer to one record, those of
// this zone first (a double click or Enter opens one on its field), then
// those of the other zone files of the world, which are only listed.
// Non-modal; one per main window, replaced by the next question.
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "document/ZoneReferences.h"
#include "ui/dialogs/ListWindow.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace kestrane {

class frmWhereUsed : public ListWindow {
    Q_OBJECT
public:
    using Open = std::function<void(RecordKind kind, const std::string& key, size_t field)>;
    frmWhereUsed(const QString& heading, const std::vector<Referrer>& inZone,
                 const std::vector<OutsideReferrer>& outside, Open open, QWidget* owner);

    // Closes the owner's list, if any, and shows this one.
    static frmWhereUsed* ShowFor(QWidget* owner, const QString& heading, const std::vector<Referrer>& inZone,
                                 const std::vector<OutsideReferrer>& outside, Open open);

    QTreeWidget* lstReferrers() const { return m_list; }
    QLabel* lblHeading() const { return m_heading; }

private:
    void choose() override { openCurrent(); }
    void openCurrent();

    std::vector<Referrer> m_inZone;
    Open m_open;
    QLabel* m_heading = nullptr;
    QTreeWidget* m_list = nullptr;
};

}  // namespace kestrane
