#pragma once
// The stored formats of the values the field value dialog edits, and what it
// offers for them: placements (KIND:TARGET), exits (a door's "^"), flag lists
// and long texts, and the record names offered as targets.
#include <optional>
#include <string>
#include <vector>

#include "zone/Zone.h"

namespace kestrane {

class RecordList;

// What a placement kind offers as targets, and the hint of an empty target box.
struct PlacementCandidates {
    RecordKind listKind;    // which record list: rkMobile, rkObject or rkLocation
    std::string emptyText;  // "No Locations", "No Objects", "No Mobiles"; "" for a kind not in the table
};
// IN_ROOM offers locations, IN_CONTAINER objects, CARRIED_BY, WORN_BY,
// WIELDED_BY and BOTH_BY mobiles (exact names); any other kind offers
// mobiles without a hint.
PlacementCandidates CandidatesForKind(const std::string& kind);

// A stored placement value: KIND before the first ":", TARGET after the last.
struct PlacementParts {
    std::string kind;
    std::string target;
};
// Nothing when the value holds no ":".
std::optional<PlacementParts> SplitPlacement(const std::string& value);
std::string JoinPlacement(const std::string& kind, const std::string& target);

// The kind an empty placement starts with, a position (from 0) in the sorted
// kinds: the second, or the only one there is; none when there are none.
std::optional<size_t> DefaultPlacementKind(size_t kindCount);

// An exit through a door is stored as "^" and the door object's name.
bool IsDoorExit(const std::string& value);
// The value without a door's "^" (one, at the start), as the door box shows it.
std::string DoorOfExit(const std::string& value);
std::string JoinExit(bool throughDoor, const std::string& target);
// What the exit box offers when the zone has no location to choose from.
std::string DefaultExitTarget();  // "Temple@Start"

// The texts of one record list's records in list order, leaving out every
// record whose text equals *except, sorted alphabetically without regard to
// case, equal texts keeping their order: the targets a list offers.
std::vector<std::string> OfferedTexts(const RecordList& list,
                                      const std::optional<std::string>& except = std::nullopt);
// The same order for any texts.
void SortForList(std::vector<std::string>& texts);

// A flag's identity: flags differ by more than letter case.
std::string FlagKey(const std::string& flag);
// The flags of the flag file's section as offered: a flag listed again, in
// any letter case, is offered once, where it was first listed.
std::vector<std::string> DistinctFlags(const std::vector<std::string>& listed);

// The separator of a flag field's value in the dialect: ' ' in dialect 0, ',' in dialect 1.
char FlagSeparator(int codeBase);
// The pieces of a stored flag value, trimmed of blanks, empty ones skipped.
std::vector<std::string> SplitStoredFlags(const std::string& value, int codeBase);
// Which of the offered flags (as DistinctFlags gives them) a stored value
// checks, letter case ignored: one flag for each position.
std::vector<bool> CheckedFlags(const std::vector<std::string>& offered, const std::string& value,
                               int codeBase);
// The flags of a stored value that none of the offered flags is (letter case
// ignored), each once, in stored order: a flag the configuration's list
// lacks, a short form the server reads, a value split the other dialect's
// way. The flag dialog keeps them checked, so that OK does not drop them.
std::vector<std::string> UnlistedFlags(const std::vector<std::string>& offered, const std::string& value,
                                       int codeBase);
// The value "OK" writes for the checked flags given in list order: they are
// written in reverse order, joined by the dialect's separator.
std::string JoinCheckedFlags(const std::vector<std::string>& checkedInListOrder, int codeBase);

// A long text is stored with CR LF line breaks; the text box works with LF.
std::string LongTextForBox(const std::string& value);  // every CR LF becomes LF
std::string LongTextFromBox(const std::string& text);  // every LF becomes CR LF

}  // namespace kestrane
