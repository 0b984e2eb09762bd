#pragma once
// The two zone-file dialects behind one interface. A configuration names its
// dialect by the number CodeBase; it is turned into a Dialect once, and the
// loader, the writer, the zone document, the command-line tool and the
// windows ask that object what the dialect does instead of testing the
// number themselves.
//
// A CodeBase other than 0 and 1 names no dialect. DialectFor gives nullptr
// for it, and each caller says what then happens:
//  - opening a zone, saving one and every command of kestrane-zone refuse
//    the configuration, naming its CodeBase;
//  - the zone-file chooser lists every file (there is no extension to
//    filter by), and the save target the document watches is unknown;
//  - the record editor goes on as under dialect 0 (EditingDialect): the
//    tied last fields, the separator of flag lists and the zone
//    information's caption are dialect 0's, as are the answers of the few
//    rules below the loader that take a number (ParseFieldLine, the key-line
//    rule, ZoneFilePathFor).
#include <string>
#include <string_view>
#include <vector>

#include "format/WriteRules.h"
#include "format/ZoneReader.h"

namespace kestrane {

// How the writer lays out one record of a kind.
enum class RecordLayout {
    KeyLines,       // one "stat = value" (or braces) line per field, from the name line to the closing field
    LocationBlock,  // header up to ";", flag lines, title up to "^", description closed by a line "^"
};

// Where the writer puts the zone information.
enum class ZoneLayout {
    // In the comment at the head of the file: the zone fields before the
    // first one whose stat name begins with "%", one blank before each,
    // read-only ones left out, so none may hold "*/"; the first is the
    // zone's name, which the file's name carries (the loader names the zone
    // after its file). The "%" fields follow the include lines as
    // "name:value" lines, then each kind's records after its section marker.
    HeadComment,
    // After the include lines, every zone field as a key line (read-only
    // ones too) from ZONE to ENDZONE, then all records with no markers.
    ZoneBlock,
};

class Dialect {
public:
    virtual ~Dialect() = default;

    // The CodeBase naming it, and "dialect 0" / "dialect 1" for messages.
    virtual int code() const = 0;
    std::string name() const { return "dialect " + std::to_string(code()); }

    // ---- files
    // The extension of its zone files, ".zone" or ".area".
    virtual const std::string& extension() const = 0;
    // What a save appends to the zone's name: the extension and then "bk".
    std::string savedExtension() const { return extension() + "bk"; }
    // The patterns the zone-file chooser lists: the files of the dialect and
    // the ones a save writes, so that a saved zone opens again.
    std::vector<std::string> chooserPatterns() const { return {"*" + extension(), "*" + savedExtension()}; }

    // ---- records
    // Whether the last field of a record of the kind (0..3, the zone
    // information included) repeats its first, the name: the editor shows it
    // grey and keeps it in step, the readers fill it in.
    virtual bool hasTiedLastField(RecordKind kind) const = 0;
    // How records of the kind (0..2) are written and read.
    virtual RecordLayout recordLayout(RecordKind kind) const = 0;
    bool locationBlocks(RecordKind kind) const { return recordLayout(kind) == RecordLayout::LocationBlock; }
    // The form a field of a key-line record is written in, once it passed
    // the skip rule; FieldForm::Nothing for a type the dialect has no line for.
    virtual FieldForm fieldForm(RecordKind kind, long long type, std::string_view value) const = 0;
    // The line that opens the records of the kind ("%mobiles"); empty when
    // the dialect has no section markers.
    virtual std::string_view sectionMarker(RecordKind kind) const = 0;
    // A flag list field's key line holds its flags in braces (and the reader
    // takes them from there), rather than as a plain value.
    virtual bool flagListsInBraces() const = 0;
    // A line reading ENDTRAP alone (no "=") is the field ENDTRAP holding
    // "*", the way fieldForm writes a read-only field holding "*".
    virtual bool bareEndTrap() const = 0;
    // The separator between the flags of a stored flag list value.
    virtual char flagSeparator() const = 0;
    // The server runs its files through the C preprocessor first: a comment
    // outside quotes, a line beginning with "#" and a backslash at a line's
    // end are never a value's text there, and every "=" after a key is
    // skipped.
    virtual bool preprocessed() const = 0;

    // ---- zone information
    virtual ZoneLayout zoneLayout() const = 0;
    // The caption of the zone information editor.
    virtual const char* zoneInfoCaption() const = 0;

    // ---- reading
    // Reads the text of a zone file of this dialect; input.codeBase names it
    // (ReadZoneText is the way in).
    virtual ZoneReadOutput read(std::string_view text, const ZoneReadInput& input) const = 0;
};

// The dialect CodeBase names, or nullptr for a number that names none. The
// one place a dialect is registered: they are numbered from 0 without gaps,
// and whatever lists them counts up until nullptr.
const Dialect* DialectFor(int codeBase);

// The CodeBase numbers that name a dialect, as messages list them: "0 or 1".
std::string DialectCodesText();
// What a message says of a CodeBase that names no dialect, for the caller to
// put in its own frame: "must be 0 or 1 (it is 2)", with the value as given
// (the configuration's own text where the caller has it, else the number);
// "" for a CodeBase that names a dialect.
std::string CodeBaseProblem(int codeBase, std::string_view asWritten = {});

// The dialect the record editor and the rules that take a bare number work
// with: the one CodeBase names, dialect 0 for any other number.
const Dialect& EditingDialect(int codeBase);

// The dialect a zone file's name says it is in: its extension, or the one a
// save writes ("castle.zone" and "castle.zonebk" are dialect 0), letter case
// ignored, as zones copied from other systems come in capitals. nullptr for
// any other name.
const Dialect* DialectOfZoneFile(std::string_view path);
}  // namespace kestrane
