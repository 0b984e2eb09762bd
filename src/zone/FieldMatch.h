#pragma once
// A record's stored fields set against the fields its kind has in the
// configuration now. The configuration is read afresh by every operation, so
// it may have changed since a record (or the zone information) was stored:
// while the stored heads line up with it, values go by position; once they
// do not, they go by stat name, so that no value lands in another field.
#include <string>
#include <vector>

#include "config/Config.h"  // EditorField
#include "zone/Zone.h"      // FieldValue

namespace kestrane {

// One field as a record or the zone information holds it.
struct StoredField {
    std::string head;  // stat name "," type code; empty when the element had no ValueSep
    std::string value;
};

// A field the record holds that the configuration no longer has. It stays
// with the record, head and value as they were, until the user removes it.
struct KeptField {
    std::string head;
    std::string value;
    // How many of the configuration's fields come before it when the record
    // is stored again: it keeps its place among them, and so stays inside
    // the record in the file, before a last field that closes it.
    size_t after = 0;
};

// The stat name of a head: the text before its first comma.
std::string HeadStat(const std::string& head);
// Whether two stat names are the same one: letter case ignored, as zone
// files and the configuration's own check of repeated names ignore it.
bool SameStat(const std::string& a, const std::string& b);

struct FieldMatch {
    // The heads line up with the configuration: one per field, in its order,
    // stat names and type codes equal. Values then went by position.
    bool linedUp = true;
    std::vector<std::string> values;  // one per configuration field
    std::vector<bool> found;          // per configuration field: the record had a value for it
    std::vector<KeptField> kept;      // the record's fields the configuration lacks, in stored order
};

// The stored fields of a RecordString's elements after the name (the
// SetMudObj array; its last element, the empty text after the final
// FieldSep, is not a field).
std::vector<StoredField> StoredFields(const std::vector<std::string>& elements);

// The presence a record has once it is committed again. Field j of the new
// RecordString has newHeads[j] ("stat,type"); it keeps the state of the
// field of the same stat name in oldRecordString unless touched[j] says the
// user changed it (or there is no such field), and then follows the
// writer's rules (Edited). Matching by name keeps a field's state when the
// configuration moved its fields under the record.
FieldPresence PresenceAfterCommit(const FieldPresence& before, const std::string& oldRecordString,
                                  const std::vector<std::string>& newHeads, const std::vector<bool>& touched);

// Whether a stored head is this configuration field's: the same stat name
// and the same type code, read as the record editor reads one.
bool HeadIs(const std::string& head, const EditorField& field);

// The rule. By position when the heads line up; an element without a head is
// taken as the field at its place (and one past the last field is dropped:
// it could not be stored again). Otherwise by stat name, letter case ignored
// as zone files ignore it; the first field is the name whatever it is called,
// and so is a tied last field, so either pairs with the record's own first or
// last field when no field of its name is there (a tied last field with
// neither repeats the name). Whatever finds no field is kept.
FieldMatch MatchFields(const std::vector<StoredField>& stored, const std::vector<EditorField>& fields,
                       bool tiedLastField);

// The fields as they are stored again: the configuration's, in its order,
// with each kept field after as many of them as its place says.
std::vector<FieldValue> WithKeptFields(std::vector<FieldValue> fields, const std::vector<KeptField>& kept);

// What the user is told, once, when a record does not line up; kind 3 is
// the zone information, whose kept fields the zone file cannot hold.
std::string FieldsChangedTitle();  // "Configuration Changed"
std::string FieldsChangedText(RecordKind kind);
// The question before a kept field is removed from a record.
std::string RemoveKeptFieldTitle();  // "Remove Field"
std::string RemoveKeptFieldText(RecordKind kind, const std::string& stat);
// How a kept field is shown in the editor: "Speed (not in configuration)".
std::string KeptFieldLabel(const std::string& stat);

}  // namespace kestrane
