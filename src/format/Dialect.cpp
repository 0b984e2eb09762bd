#include "format/Dialect.h"

#include "config/Config.h"
#include "format/Dialect0Reader.h"
#include "format/Dialect1Reader.h"
#include "format/ZoneWriter.h"
#include "zone/Zone.h"

namespace kestrane {

namespace {

// The field forms both dialects share; the types they differ in are their own.
FieldForm sharedFieldForm(RecordKind kind, long long type) {
    switch (type) {
        case ftName:
        case ftNumber:
        case ftPlacement:
        case ftExit:
            return FieldForm::Plain;
        case ftText:
        case ftLongText:
            return FieldForm::Quoted;
        case ftPercent:
            return kind == rkMobile ? FieldForm::Plain : FieldForm::Nothing;
        default:
            return FieldForm::Nothing;
    }
}

// A whole zone text through one dialect's reader.
template <class Reader>
ZoneReadOutput readWith(std::string_view text, const ZoneReadInput& input) {
    // The reader fills out by reference, so out is declared first and outlives it. A new reader
    // for each text keeps section and record state from carrying over between files.
    ZoneReadOutput out;
    Reader reader(input, out);
    reader.run(text);
    return out;
}

// ".zone" files: the sections %mobiles, %objects and %locations, the zone
// information in the head comment, locations in blocks of their own.
class Dialect0 final : public Dialect {
public:
    int code() const override { return 0; }
    const std::string& extension() const override { return m_extension; }
    bool hasTiedLastField(RecordKind kind) const override { return kind == rkMobile || kind == rkObject; }
    RecordLayout recordLayout(RecordKind kind) const override {
        return kind == rkLocation ? RecordLayout::LocationBlock : RecordLayout::KeyLines;
    }
    FieldForm fieldForm(RecordKind kind, long long type, std::string_view) const override {
        switch (type) {
            case ftFlagList:
                return FieldForm::Braces;
            case ftLongText2:
                return FieldForm::Nothing;
            case ftReadOnly:
                return FieldForm::Plain;
            default:
                return sharedFieldForm(kind, type);
        }
    }
    std::string_view sectionMarker(RecordKind kind) const override {
        static const char* const markers[3] = {"%mobiles", "%objects", "%locations"};
        return kind >= 0 && kind < 3 ? markers[kind] : "";
    }
    bool flagListsInBraces() const override { return true; }
    bool bareEndTrap() const override { return false; }
    bool preprocessed() const override { return true; }
    char flagSeparator() const override { return ' '; }
    ZoneLayout zoneLayout() const override { return ZoneLayout::HeadComment; }
    const char* zoneInfoCaption() const override { return "Zone Properties"; }
    ZoneReadOutput read(std::string_view text, const ZoneReadInput& input) const override {
        return readWith<Dialect0Reader>(text, input);
    }
    Result<std::string> write(const ZoneWriteInput& input) const override { return WriteDialect0Zone(input); }

private:
    const std::string m_extension = ".zone";
};

// ".area" files: blocks from a key line named after their kind to one named
// END plus the kind, every field a key line, every kind's last field tied.
class Dialect1 final : public Dialect {
public:
    int code() const override { return 1; }
    const std::string& extension() const override { return m_extension; }
    bool hasTiedLastField(RecordKind) const override { return true; }
    RecordLayout recordLayout(RecordKind) const override { return RecordLayout::KeyLines; }
    FieldForm fieldForm(RecordKind kind, long long type, std::string_view value) const override {
        switch (type) {
            case ftFlagList:
            case ftLongText2:
                return FieldForm::Plain;
            case ftReadOnly:
                return value == "*" ? FieldForm::NameOnly : FieldForm::Plain;
            default:
                return sharedFieldForm(kind, type);
        }
    }
    std::string_view sectionMarker(RecordKind) const override { return {}; }
    bool flagListsInBraces() const override { return false; }
    bool bareEndTrap() const override { return true; }
    bool preprocessed() const override { return false; }
    char flagSeparator() const override { return ','; }
    ZoneLayout zoneLayout() const override { return ZoneLayout::ZoneBlock; }
    const char* zoneInfoCaption() const override { return "Area Properties"; }
    ZoneReadOutput read(std::string_view text, const ZoneReadInput& input) const override {
        return readWith<Dialect1Reader>(text, input);
    }
    Result<std::string> write(const ZoneWriteInput& input) const override { return WriteDialect1Zone(input); }

private:
    const std::string m_extension = ".area";
};

}  // namespace

const Dialect* DialectFor(int codeBase) {
    static const Dialect0 dialect0;
    static const Dialect1 dialect1;
    switch (codeBase) {
        case 0:
            return &dialect0;
        case 1:
            return &dialect1;
        default:
            return nullptr;
    }
}

std::string DialectCodesText() {
    std::vector<int> codes;
    for (int code = 0; DialectFor(code); ++code) codes.push_back(code);
    std::string text;
    for (size_t i = 0; i < codes.size(); ++i) {
        if (i > 0) text += i + 1 == codes.size() ? " or " : ", ";
        text += std::to_string(codes[i]);
    }
    return text;
}

std::string CodeBaseProblem(int codeBase, std::string_view asWritten) {
    if (DialectFor(codeBase)) return {};
    const std::string value = asWritten.empty() ? std::to_string(codeBase) : std::string(asWritten);
    return "must be " + DialectCodesText() + " (it is " + value + ")";
}

const Dialect& EditingDialect(int codeBase) {
    const Dialect* d = DialectFor(codeBase);
    // A CodeBase of 7, for example, gets dialect 0; DialectFor(0) is never null, so the
    // dereference holds.
    return d ? *d : *DialectFor(0);
}

const Dialect* DialectOfZoneFile(std::string_view path) {
    auto endsWith = [path](const std::string& tail) {
        if (path.size() <= tail.size()) return false;  // a bare ".zone" names no zone
        const std::string_view end = path.substr(path.size() - tail.size());
        for (size_t i = 0; i < tail.size(); ++i) {
            char c = end[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != tail[i]) return false;
        }
        const char before = path[path.size() - tail.size() - 1];
        return before != '/';
    };
    for (int code = 0; const Dialect* d = DialectFor(code); ++code)
        if (endsWith(d->extension()) || endsWith(d->savedExtension())) return d;
    return nullptr;
}
}  // namespace kestrane
