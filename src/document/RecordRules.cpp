#include "document/RecordRules.h"

#include <QString>
#include <algorithm>

#include "config/Config.h"
#include "document/ZoneDocument.h"
#include "zone/Zone.h"

namespace kestrane {

namespace {
const std::string CRLF = "\r\n";

// "a mobile", "an object", "a location"
std::string withArticle(RecordKind kind) { return (kind == rkObject ? "an " : "a ") + KindLower(kind); }
}  // namespace

bool ReadsAsNumber(const std::string& text) {
    // QString::toDouble accepts blanks around the number and the words inf
    // and nan; those words are names, so a digit is required.
    bool ok = false;
    QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).toDouble(&ok);
    if (!ok) return false;
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsUnusableName(const std::string& name) { return name.empty() || ReadsAsNumber(name); }

std::string ApplySpaceOptions(std::string name, bool replaceSpaces, bool removeSpaces) {
    if (replaceSpaces) std::replace(name.begin(), name.end(), ' ', '_');
    if (removeSpaces) name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name;
}

std::string ClampPercent(const std::string& text) {
    bool ok = false;
    const double v =
        QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).trimmed().toDouble(&ok);
    if (!ok) return text;
    if (v < 0) return "0";
    if (v > 100) return "100";
    return text;
}

bool FieldIsEditable(size_t row, size_t rowCount, int typeCode, bool tiedLastField) {
    if (row == rowCount && tiedLastField) return false;
    return typeCode != ftReadOnly;
}

int AutoKeyOption(RecordKind kind) {
    return kind == rkMobile ? optAutoMobile : kind == rkObject ? optAutoObject : optAutoRoomID;
}

ListOpening DoubleClickOpening(size_t recordCount) {
    return recordCount == 0 ? ListOpening::NewRecord : ListOpening::Selected;
}

ListOpening EnterOpening(size_t recordCount) {
    return recordCount == 0 ? ListOpening::Nothing : ListOpening::Selected;
}

ListOpening EditMenuOpening(RecordKind kind, size_t recordCount) {
    if (kind == rkMobile && recordCount == 0) return ListOpening::Nothing;
    return DoubleClickOpening(recordCount);
}

bool RemovalClosesEditor(RecordKind kind) { return kind == rkMobile; }

std::vector<RowChange> EditFollowUps(const std::vector<FieldRow>& rows, size_t editedRow, bool valueChanged,
                                     bool tiedLastField) {
    std::vector<RowChange> out;
    if (editedRow < 1 || editedRow > rows.size()) return out;
    const FieldRow& edited = rows[editedRow - 1];
    if (edited.stat == "Trap" && !edited.value.empty()) {
        const auto endTrap =
            std::find_if(rows.begin(), rows.end(), [](const FieldRow& r) { return r.stat == "EndTrap"; });
        if (endTrap != rows.end()) out.push_back({static_cast<size_t>(endTrap - rows.begin()) + 1, "*"});
    }
    if (valueChanged && tiedLastField && editedRow == 1) out.push_back({rows.size(), edited.value});
    return out;
}

bool StoresEmptyAsZero(int typeCode) { return typeCode == ftNumber || typeCode == ftPercent; }

std::string RecordCaption(RecordKind kind, const std::string& name) {
    return "[" + KindProper(kind) + "] " + name;
}

std::string NewRecordPrompt(RecordKind kind) {
    if (kind == rkLocation) return "Please enter the location's room id:";
    return "Please enter the " + KindLower(kind) + "'s name:";
}

std::string NewRecordTitle(RecordKind kind) { return "New " + KindProper(kind); }

std::string NewRecordEmptyAnswer(RecordKind kind) {
    if (kind == rkLocation) return "You must enter a room id to create a location!";
    return "You must enter a name to create " + withArticle(kind) + "!";
}

std::string NewKeyTaken(RecordKind kind, const std::string& key) {
    return "Sorry, the name " + key + " is already used by another " + KindLower(kind) + "." + CRLF +
           "Please enter another name.";
}

std::string CopyPrompt(RecordKind kind) {
    return "Please enter the name of the new " + KindLower(kind) + ".";
}
std::string CopyTitle(RecordKind kind) { return "Copy " + KindProper(kind); }
std::string CopyEmptyAnswer(RecordKind kind) {
    return "You must enter a name to create " + withArticle(kind) + "!";
}
std::string CopyNameTaken(RecordKind kind) {
    return "Sorry, " + withArticle(kind) + " with this name already exists.";
}
std::string CopyNameTakenTitle(RecordKind kind) { return KindProper(kind) + " Exits"; }

std::string UnusableNameText() {
    return "Either you have entered a number for the name of this item, or there is no name." + CRLF +
           "Please make sure you have properly entered a non-numeric entry or have filled the field in.";
}

std::string UnusableNameTitle(const std::string& statName) {
    // Letters whose upper case lies outside Latin-1 (such as y with
    // diaeresis) stay as they are.
    std::string upper = statName;
    for (char& c : upper) {
        const QChar u = QChar(static_cast<unsigned char>(c)).toUpper();
        if (u.unicode() < 256) c = static_cast<char>(u.unicode());
    }
    return "Empty Field: [" + upper + "]";
}

std::string DuplicateNameText(RecordKind kind, const std::string& name) {
    return "There is already " + withArticle(kind) + " named " + name + "." + CRLF +
           "Please change the name.";
}

std::string DuplicateNameTitle(RecordKind kind) { return KindProper(kind) + " Exists"; }

std::string KeyInUseText(RecordKind kind, const std::string& key) {
    const std::string lower = KindLower(kind);
    return "Another " + lower + " already uses the key " + key + "." + CRLF + "This " + lower +
           " was not stored.";
}

std::string RecordGoneText(RecordKind kind) {
    return "This " + KindLower(kind) +
           " is no longer in the list: it was removed while this editor was open." + CRLF +
           "Nothing was stored.";
}

std::string NewEditorCaption(RecordKind kind, const std::vector<std::string>& captionsInUse) {
    const std::string base = NewRecordTitle(kind);
    std::vector<int> used;
    for (const std::string& t : captionsInUse) {
        if (t == base)
            used.push_back(1);
        else if (t.size() > base.size() && t.compare(0, base.size() + 1, base + ' ') == 0)
            used.push_back(QString::fromLatin1(t.data() + base.size() + 1,
                                               static_cast<qsizetype>(t.size() - base.size() - 1))
                               .toInt());
    }
    int n = 1;
    while (std::find(used.begin(), used.end(), n) != used.end()) ++n;
    return n == 1 ? base : base + ' ' + std::to_string(n);
}

}  // namespace kestrane
