/*
 * Turns the stored texts of placement and flag fields into parts the dialog can show, and puts
 * them together again for saving. The record texts and the sort supply the choices offered beside
 * them. Flags pass through FlagSeparator both ways, so a value must be split and joined with the
 * code base it belongs to.
 */
#include "Placement.h"

#include <algorithm>

#include "Prompter.h"
#include "format/Dialect.h"

PlacementCandidates CandidatesForKind(const QString& kind) {
    if (kind == QLatin1String("IN_ROOM")) return {rkLocation, QStringLiteral("No Locations")};
    if (kind == QLatin1String("IN_CONTAINER")) return {rkObject, QStringLiteral("No Objects")};
    if (kind == QLatin1String("CARRIED_BY") || kind == QLatin1String("WORN_BY") ||
        kind == QLatin1String("WIELDED_BY") || kind == QLatin1String("BOTH_BY"))
        return {rkMobile, QStringLiteral("No Mobiles")};
    // Any other kind still lists the mobiles, but with a null text for the empty box.
    return {rkMobile, QString()};
}

std::optional<PlacementParts> SplitPlacement(const QString& value) {
    const qsizetype first = value.indexOf(QLatin1Char(':'));
    if (first < 0) return std::nullopt;
    const qsizetype last = value.lastIndexOf(QLatin1Char(':'));
    // "A:B:C" has first at 1 and last at 3, giving kind "A" and target "C"; the middle is dropped.
    return PlacementParts{value.left(first), value.mid(last + 1)};
}

QString JoinPlacement(const QString& kind, const QString& target) { return kind + QLatin1Char(':') + target; }

QStringList RecordTexts(const RecordList& list, const QString& except) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(list.count()));
    for (size_t p = 1; p <= list.count(); ++p) {
        QString t = qs(list.at(p).text);
        // A null except, the default, leaves nothing out; an empty but non-null one leaves out
        // records whose text is empty.
        if (!except.isNull() && t == except) continue;
        out.push_back(std::move(t));
    }
    return out;
}

void SortForList(QStringList& texts) {
    std::stable_sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

QString FlagSeparator(int codeBase) { return QString(QLatin1Char(EditingDialect(codeBase).flagSeparator())); }

QStringList SplitStoredFlags(const QString& value, int codeBase) {
    QStringList out;
    if (value.isEmpty()) return out;
    for (const QString& piece : value.split(FlagSeparator(codeBase))) {
        // Only blanks count as padding here, as in the stored files.
        qsizetype b = 0, e = piece.size();
        while (b < e && piece[b] == QLatin1Char(' ')) ++b;
        while (e > b && piece[e - 1] == QLatin1Char(' ')) --e;
        if (b < e) out.push_back(piece.mid(b, e - b));
    }
    return out;
}

QString JoinCheckedFlags(const QStringList& checkedInListOrder, int codeBase) {
    // Each checked flag goes in front of what is there, so the list comes out
    // reversed; the trailing separator is dropped at the end.
    const QString sep = FlagSeparator(codeBase);
    QString out;
    for (const QString& flag : checkedInListOrder) out = flag + sep + out;
    // With a, b, c and a comma, out grows as "a,", "b,a,", "c,b,a," and ends as "c,b,a"; chop(1)
    // is enough because the separator is a single character.
    if (!out.isEmpty()) out.chop(1);
    return out;
}
