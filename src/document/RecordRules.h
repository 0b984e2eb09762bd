#pragma once
// The rules every record follows, whoever edits it (the record editor, the
// record commands, the command-line tool), and the texts that tell the user
// when a rule refuses something.
#include <string>
#include <vector>

#include "zone/Zone.h"

namespace kestrane {

struct FieldRow;

// A name that reads as a number (12, 3.5, -1, 1e3) would be taken for a
// number by the server. Blanks around the number still make it one; the
// words inf and nan are names.
bool ReadsAsNumber(const std::string& text);
// Empty, or reads as a number: refused as a record's (or the zone's) name.
bool IsUnusableName(const std::string& name);

// "Replace Spaces With Underscore?" and then "Remove Spaces?" applied to a
// typed name: big guard becomes big_guard, or bigguard.
std::string ApplySpaceOptions(std::string name, bool replaceSpaces, bool removeSpaces);

// A percent value as the field value dialog stores it: a number below 0
// becomes "0", one above 100 becomes "100"; any other text stays as it is.
std::string ClampPercent(const std::string& text);

// Whether row (from 1) of a record's rows may be opened for editing: not
// the tied last field, not a read-only field (type 99).
bool FieldIsEditable(size_t row, size_t rowCount, int typeCode, bool tiedLastField);

// The other rows that an edit of one row changes, each shown grey after:
// the tied last field takes a changed name (row 1), and a "Trap" that is not
// empty sets "EndTrap" to "*", even when its value did not change.
struct RowChange {
    size_t row;  // from 1
    std::string value;
};
std::vector<RowChange> EditFollowUps(const std::vector<FieldRow>& rows, size_t editedRow, bool valueChanged,
                                     bool tiedLastField);

// The option that gives a new record of the kind (0..2) its key without
// asking: optAutoMobile, optAutoObject, optAutoRoomID.
int AutoKeyOption(RecordKind kind);

// What opening from a record list does.
enum class ListOpening {
    Nothing,
    NewRecord,  // an editor for a new record of the list's kind
    Selected,   // the selected record's editor (none when nothing is selected)
};
// A double click: an empty list starts a new record.
ListOpening DoubleClickOpening(size_t recordCount);
// Enter in the list: an empty list does nothing.
ListOpening EnterOpening(size_t recordCount);
// Edit in a record menu: as a double click, but Edit of an empty mobile list
// does nothing.
ListOpening EditMenuOpening(RecordKind kind, size_t recordCount);
// Removing a mobile closes its editor, dropping what it holds; the editor of
// a removed object or location stays open (its commit then finds the record
// gone).
bool RemovalClosesEditor(RecordKind kind);

// Type codes whose empty value is stored as "0" (number, percentage).
bool StoresEmptyAsZero(int typeCode);

// "[Mobile] guard": the caption of an editor of an existing record.
std::string RecordCaption(RecordKind kind, const std::string& name);

// The caption of one more editor of a new record: "New Mobile", else the
// lowest free number ("New Mobile 2") among the captions of the kind's open
// editors.
std::string NewEditorCaption(RecordKind kind, const std::vector<std::string>& captionsInUse);

// The texts of the record commands and the commit, by kind (0..2).
std::string NewRecordPrompt(RecordKind kind);       // "Please enter the mobile's name:"
std::string NewRecordTitle(RecordKind kind);        // "New Mobile"
std::string NewRecordEmptyAnswer(RecordKind kind);  // "You must enter a name to create a mobile!"
std::string NewKeyTaken(RecordKind kind, const std::string& key);
std::string CopyPrompt(RecordKind kind);  // "Please enter the name of the new mobile."
std::string CopyTitle(RecordKind kind);   // "Copy Mobile"
std::string CopyEmptyAnswer(RecordKind kind);
std::string CopyNameTaken(RecordKind kind);       // "Sorry, a mobile with this name already exists."
std::string CopyNameTakenTitle(RecordKind kind);  // "Mobile Exits"
std::string UnusableNameText();
std::string UnusableNameTitle(const std::string& statName);  // "Empty Field: [NAME]"
std::string DuplicateNameText(RecordKind kind, const std::string& name);
std::string DuplicateNameTitle(RecordKind kind);  // "Mobile Exists"
std::string KeyInUseText(RecordKind kind, const std::string& key);
std::string RecordGoneText(RecordKind kind);

}  // namespace kestrane
