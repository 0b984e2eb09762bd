#pragma once
// Reading a configuration ("flag file", *.kq). Every read goes through
// clsFileOps::uGetKeyValue; nothing is cached between operations.
#include <functional>
#include <string>
#include <vector>

#include "config/FileOps.h"
#include "config/Result.h"

namespace kestrane {

enum FieldType {
    ftName = 0,
    ftNumber = 1,
    ftFlagList = 2,
    ftText = 3,
    ftLongText = 4,
    ftPlacement = 5,
    ftLongText2 = 6,
    ftExit = 7,
    ftPercent = 8,
    ftReadOnly = 99,
};

// One field as the record editor sees it: stat name (text before the first
// comma) and the normalised type code (text after the last comma, 0..99).
struct EditorField {
    std::string stat;
    int type = 0;
};

// GENERAL/CodeBase as a whole number; missing, empty or non-numeric gives 0.
// Values other than 0 and 1 are returned as they are, for the caller to refuse.
int ReadCodeBase(clsFileOps& ops, const std::string& flagFile);

// Normalises the type text of a definition as the record editor does:
// non-numeric -> 0, below 0 -> 0, above 99 -> 99. Sets *wee when it was 1000.
int NormaliseTypeCode(const std::string& typeText, bool* wee = nullptr);

// The field list of one kind's section for the record editor ("param", P1..Pn).
// Fails (naming file, section and key) where ReadDefinitions fails, and on
// two definitions with the same stat name. onWee is called once per type code
// of exactly 1000, before processing goes on.
Result<std::vector<EditorField>> ReadEditorFields(clsFileOps& ops, const std::string& flagFile,
                                                  const std::string& section,
                                                  const std::function<void(const std::string&)>& onWee = {});

// The raw definitions P1..Pn of a section as the loaders and the writer use
// them (text exactly as read). Fails on a file that cannot be read as a
// configuration (clsFileOps::TextProblem), a missing/non-numeric count, a
// count below 1, a missing definition, one without a comma, one whose text
// after the first comma is not a whole number (a second comma included), or
// a stat name that repeats an earlier one of the section (letter case ignored).
Result<std::vector<std::string>> ReadDefinitions(clsFileOps& ops, const std::string& flagFile,
                                                 const std::string& section);

// FLAGS and F1..Fn of a flag section (or CFLAGS). Fails when FLAGS is missing
// or not a whole number (a negative count is refused too).
Result<std::vector<std::string>> ReadFlagList(clsFileOps& ops, const std::string& flagFile,
                                              const std::string& section);

// INCLUDES: PARAM and P1..Pn, each the file name of one include line.
Result<std::vector<std::string>> ReadIncludes(clsFileOps& ops, const std::string& flagFile);

// OPTIONAL of a section, never split; "" when missing.
std::string ReadOptional(clsFileOps& ops, const std::string& flagFile, const std::string& section);

// True when ",stat," occurs in the optional list (case-sensitive).
bool IsOptional(const std::string& optionalList, const std::string& stat);

// Whole-number parsing as the program uses it everywhere: optional blanks,
// optional sign, digits only. Returns false for anything else or overflow.
bool ParseWholeNumber(const std::string& text, long long& out);

}  // namespace kestrane
