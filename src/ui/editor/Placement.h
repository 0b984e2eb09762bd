#pragma once
// The pure rules behind the placement, exit and flag-list inputs of the field
// value dialog: stored value formats and the kind-to-candidates table.
#include <QString>
#include <QStringList>
#include <optional>

#include "model/Zone.h"

// What a placement kind offers as targets, and the text of an empty target box.
struct PlacementCandidates {
    int listKind = rkMobile;  // which record list: rkMobile, rkObject or rkLocation
    QString emptyText;        // "" for a kind not in the table
};
PlacementCandidates CandidatesForKind(const QString& kind);  // exact names

// A stored placement value: KIND before the first ":", TARGET after the last.
struct PlacementParts {
    QString kind;
    QString target;
};
// Nothing when the value holds no ":".
std::optional<PlacementParts> SplitPlacement(const QString& value);
QString JoinPlacement(const QString& kind, const QString& target);

// The display texts of one record list in list order, leaving out every
// record whose text equals `except`.
QStringList RecordTexts(const RecordList& list, const QString& except = QString());

// Sorted as the dialog's lists sort: alphabetically without regard to case,
// equal texts keeping their order.
void SortForList(QStringList& texts);

// The separator of a flag field's value in the dialect: " " in dialect 0, "," in dialect 1.
QString FlagSeparator(int codeBase);
// The pieces of a stored flag value, trimmed, empty ones skipped.
QStringList SplitStoredFlags(const QString& value, int codeBase);
// The value "OK" writes for the checked flags given in list order: they are
// written in reverse order, joined by the dialect's separator.
QString JoinCheckedFlags(const QStringList& checkedInListOrder, int codeBase);
