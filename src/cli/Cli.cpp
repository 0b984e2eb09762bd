#include "Cli.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <unordered_map>

#include "config/Config.h"
#include "config/Version.h"
#include "document/ZoneDocument.h"
#include "map/MapLayout.h"

namespace kestrane {

namespace {

const char* const kUsage =
    "Usage: kestrane-zone COMMAND [OPTIONS] ZONEFILE...\n"
    "       kestrane-zone --help | --version\n"
    "\n"
    "Checks, re-saves and prints zone files with the rules of a configuration\n"
    "(flag file); the dialect comes from the configuration's CodeBase.\n"
    "\n"
    "Commands:\n"
    "  check   --config FILE.kq [--world DIR] [--no-notes] ZONEFILE...\n"
    "          load each file and print its counts, its load report and the\n"
    "          references between its records that do not resolve\n"
    "  resave  --config FILE.kq [--unix] [--force] --out DIR ZONEFILE...\n"
    "          load each file and save it again into DIR, as \"&Save Zone\" does\n"
    "  dump    --config FILE.kq [--layout] ZONEFILE\n"
    "          print the loaded zone as JSON (with --layout, its map too)\n"
    "\n"
    "Run \"kestrane-zone COMMAND --help\" for the details of a command.\n";

// Describes the line format and exit status that Tool::check produces, so a change there needs the
// same change here.
const char* const kCheckHelp =
    "Usage: kestrane-zone check --config FILE.kq [--world DIR] [--no-notes] ZONEFILE...\n"
    "\n"
    "Loads each zone file with the loader of the configuration's dialect and\n"
    "prints, per file, the numbers of mobiles, objects and locations, then its\n"
    "load report, one line per finding (line 0 stands for the whole file):\n"
    "  FILE:LINE: finding: text\n"
    "Findings tell what the file holds that the zone does not take in as written,\n"
    "or that a save would write differently, for example:\n"
    "  1 a record that never reached its end (lost, or merged into the next)\n"
    "  2 a location line that changes nothing\n"
    "  3 continuation text appended to a field that is not text (types 3, 4, 6)\n"
    "  4 a text that starts with no delimiter (the server reads one word)\n"
    "  5 a location header token that names no field or has no \":\"\n"
    "  6 a line outside every section (not #include, %, or a comment)\n"
    "  7 no zone information in a dialect 1 file (the zone is named after it)\n"
    "and also characters 4 and 5 in values, closing lines without their block,\n"
    "duplicate names within a kind, text after a closing delimiter, records\n"
    "without their closing line, comments and other text the server does not\n"
    "read, and sections, zones and include lines a save would not keep.\n"
    "Past ten findings of one kind on one line, or 500 of one kind in the file,\n"
    "one line counts the rest: \"... and 4,990 more like this on this line\".\n"
    "\n"
    "After the findings come the names that do not resolve: every exit, every\n"
    "placement and every field the configuration's REFERENCES lists is matched\n"
    "to a record as the server matches it (letter case ignored, name@zone in\n"
    "another zone, ^name a door object). Each is one line, LINE being the line\n"
    "the record begins at:\n"
    "  FILE:LINE: dangling reference: no record of the right kind has the name\n"
    "  FILE:LINE: door: no object for ^name, or one not lying in the location,\n"
    "            or not linked both ways to another object lying in a location\n"
    "  FILE:LINE: placement: a placement kind the configuration's CFLAGS lacks\n"
    "and then the notes, which are not errors:\n"
    "  FILE:LINE: note: one-way exit: no exit of the location leads back\n"
    "  FILE:LINE: note: unreached location: no exit leads to the location\n"
    "  FILE:LINE: note: placed nowhere: a mobile or object without a location\n"
    "\n"
    "  --world DIR  resolve name@zone against the zone files in DIR (loaded\n"
    "               with the same configuration); without it such names are\n"
    "               not checked. Exits of the other zones count as reaching a\n"
    "               location of this one.\n"
    "  --no-notes   leave the notes out\n"
    "\n"
    "Exit status: 0 no file has a finding or an error (notes alone are none),\n"
    "1 some file has one (or cannot be read, or the configuration cannot be\n"
    "used), 2 wrong usage.\n";

// The rules told here are carried out by Tool::resave: the clash check stops the whole run, while
// a file that would lose data is passed over alone.
const char* const kResaveHelp =
    "Usage: kestrane-zone resave --config FILE.kq [--unix] [--force] --out DIR ZONEFILE...\n"
    "\n"
    "Loads each zone file and writes it again exactly as \"&Save Zone\" would\n"
    "with the save folder DIR: the file is named after the zone's name, with\n"
    "\"bk\" after the extension (castle.zonebk). Prints the path written, one\n"
    "line per file. DIR is made when it does not exist.\n"
    "\n"
    "A file whose load report lists something the server reads that a save\n"
    "would not keep (a record or a line not loaded, a value that is not written,\n"
    "a character replaced, an include line left out) is not written, and says\n"
    "so: a wrong configuration does that to every line. \"kestrane-zone check\"\n"
    "lists the findings. Text the server does not read (a comment, text after a\n"
    "closing delimiter) is left out with a word on the error output, and the\n"
    "file is written. Findings that only tell how the file was read do not stop\n"
    "the write.\n"
    "When two files would be written to the same file (zones of the same name),\n"
    "nothing at all is written.\n"
    "\n"
    "  --unix   end lines with a line feed alone (\"Save Zone As &Unix Text File\")\n"
    "  --force  write also the files whose save would not keep everything\n"
    "\n"
    "Exit status: 0 all written, 1 some file was not written (it could not be\n"
    "loaded or written, a save would not keep all of it, or another file would\n"
    "be written to the same file), 2 wrong usage.\n";

// The status words are those of statusWord, and the object layout is that of writeList,
// writeReferences and writeLayout; keep them in step.
const char* const kDumpHelp =
    "Usage: kestrane-zone dump --config FILE.kq [--layout] ZONEFILE\n"
    "\n"
    "Prints the loaded zone as one JSON object in UTF-8:\n"
    "  {\"zone\": [...], \"mobiles\": [...], \"objects\": [...], \"locations\": [...]}\n"
    "Each list is in list order (position 1 first); each record is\n"
    "  {\"key\": ..., \"name\": ..., \"fields\": [{\"head\": \"Name,0\", \"value\": ...}, ...],\n"
    "   \"references\": [{\"field\": \"n\", \"value\": \"gate@castle\", \"kind\": \"location\",\n"
    "                   \"name\": \"gate\", \"zone\": \"castle\", \"door\": false,\n"
    "                   \"status\": \"resolved\", \"target\": \"LOCATION_3\"}, ...]}\n"
    "A reference's status is resolved, dangling, door (no such door object),\n"
    "placement (a placement kind the configuration lacks) or unchecked (another\n"
    "zone: the dump reads no world folder); target is the key of the record it\n"
    "names in this zone, null when none.\n"
    "Bytes above 127 are read as Latin-1 characters.\n"
    "\n"
    "  --layout  add the zone's map, as the Zone Map lays it out:\n"
    "    \"layout\": {\"groups\": 2, \"levels\": [0, 1], \"locations\": [...]}\n"
    "  with the locations in zone order (the first in the file first), each\n"
    "    {\"key\": ..., \"name\": ..., \"x\": 0, \"y\": -1, \"level\": 0, \"group\": 0,\n"
    "     \"exits\": [{\"direction\": \"n\", \"to\": ..., \"key\": ... or null, \"kind\": ...}]}\n"
    "  x grows to the east, y to the south, level upwards; group 0 is the\n"
    "  part of the map the first location's exits reach. An exit's kind is\n"
    "  \"normal\", \"one-way\" (no exit back), \"bent\" (its target is not in its\n"
    "  direction), \"plain\" (a direction without a grid step), \"door\" (^door),\n"
    "  \"cross-zone\" (room@zone), \"unchecked\" (no location of this zone and\n"
    "  nothing the check looks at, such as #1234) or \"dangling\" (what the\n"
    "  check reports: a name no location has, a door without its object).\n"
    "\n"
    "Exit status: 0 printed, 1 the file or configuration cannot be used, 2 wrong usage.\n";

// A problem's text on one output line: line breaks inside it shown as \r,
// \n, other control characters as \xNN (a zone file cannot send escape
// sequences to the terminal), and a very long text cut short.
// fullLength: the length of the whole text when this is an excerpt of it.
std::string oneLine(const std::string& text, size_t limit = 200, size_t fullLength = 0) {
    static const char* const hex = "0123456789abcdef";
    std::string s;
    // The limit counts bytes taken from the text, not characters printed: 200 control bytes come
    // out as 800 characters. Callers pass npos to show a message at full length with its control
    // characters still escaped.
    const size_t n = std::min(text.size(), limit);
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r')
            s += "\\r";
        else if (c == '\n')
            s += "\\n";
        else if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0)) {
            // The range 0x80 to 0x9f holds the Latin-1 control characters, which some terminals
            // obey like escape sequences. Byte 0x9b gives 9 and 11, printed as \x9b.
            s += "\\x";
            s += hex[c >> 4];
            s += hex[c & 15];
        } else
            s += static_cast<char>(c);
    }
    // An excerpt of 80 bytes from a text of 5000 is printed whole and still ends in "... (5000
    // characters)". Taking the larger length makes the default of 0 mean that the text is
    // complete.
    const size_t whole = std::max(fullLength, text.size());
    if (whole > n) s += "... (" + std::to_string(whole) + " characters)";
    return s;
}

// One set of options for all commands. parseOptions accepts an option only for the command it
// belongs to, so the fields of the other commands keep their defaults.
struct ToolOptions {
    std::string command;
    std::string config;
    std::string outDir;
    std::string worldDir;
    bool noNotes = false;
    bool unixBreaks = false;
    bool force = false;
    bool layout = false;
    bool help = false;
    std::vector<std::string> files;
};

// Arguments pass through QString as Latin-1, one character per byte, so a
// file name that is not valid in the locale's encoding comes back unchanged.
QString argText(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}
std::string argBytes(const QString& text) { return text.toLatin1().toStdString(); }

const QCommandLineOption* findOption(const QList<QCommandLineOption>& options, const QString& name) {
    for (const QCommandLineOption& o : options)
        if (o.names().contains(name)) return &o;
    return nullptr;
}

// Where QCommandLineParser stopped, found again in the arguments so that
// the message names the argument as it was written ("--bogus=1", "-x"):
// the first argument from `from` on that is none of `options` as written,
// or a valued option that ends the line without its value. Past "--", and
// past the first argument that is no option when `firstPositionalEnds`,
// nothing is an option.
struct Refusal {
    qsizetype at = -1;
    bool missingValue = false;
};
Refusal firstRefused(const QStringList& args, qsizetype from, const QList<QCommandLineOption>& options,
                     bool firstPositionalEnds) {
    for (qsizetype i = from; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--")) break;
        if (a.size() < 2 || a[0] != QLatin1Char('-')) {
            if (firstPositionalEnds) break;
            continue;
        }
        if (a.startsWith(QLatin1String("--"))) {
            const qsizetype eq = a.indexOf(QLatin1Char('='));
            const QCommandLineOption* o = findOption(options, a.mid(2, eq < 0 ? -1 : eq - 2));
            if (!o) return {i, false};
            const bool valued = !o->valueName().isEmpty();
            if (valued && eq < 0) {
                if (i + 1 >= args.size()) return {i, true};
                ++i;  // its value, whatever it looks like
            } else if (!valued && eq >= 0) {
                return {i, false};
            }
            continue;
        }
        for (qsizetype c = 1; c < a.size(); ++c)  // short options, several in one ("-h")
            if (!findOption(options, QString(a[c]))) return {i, false};
    }
    return {};
}

// Whether --help came before argument `end`: help asked for before a
// mistake is help, as it has always been.
bool helpBefore(const QStringList& args, qsizetype end, const QList<QCommandLineOption>& options) {
    QCommandLineParser before;
    before.addOptions(options);
    before.parse(args.mid(0, end));
    return before.isSet(QStringLiteral("help"));
}

QCommandLineOption helpOption(const char* what) {
    return QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QString::fromLatin1(what));
}

// A command's options; each command has its own, and --config.
QList<QCommandLineOption> commandOptions(const std::string& command) {
    QList<QCommandLineOption> o{helpOption("print this command's help"),
                                {QStringLiteral("config"), QStringLiteral("the configuration (flag file)"),
                                 QStringLiteral("FILE.kq")}};
    if (command == "check") {
        o.append({QStringLiteral("world"), QStringLiteral("resolve name@zone against the zone files in DIR"),
                  QStringLiteral("DIR")});
        o.append({QStringLiteral("no-notes"), QStringLiteral("leave the notes out")});
    } else if (command == "resave") {
        o.append({QStringLiteral("out"), QStringLiteral("the folder written into"), QStringLiteral("DIR")});
        o.append({QStringLiteral("unix"), QStringLiteral("end lines with a line feed alone")});
        o.append({QStringLiteral("force"), QStringLiteral("write also what a save would not keep whole")});
    } else if (command == "dump") {
        o.append({QStringLiteral("layout"), QStringLiteral("add the zone's map")});
    }
    return o;
}

// Parses a command's arguments (args[0] is the command); returns an error
// text or "".
std::string parseOptions(const QStringList& args, ToolOptions& o) {
    const QList<QCommandLineOption> options = commandOptions(o.command);
    QCommandLineParser parser;
    parser.addOptions(options);
    if (!parser.parse(args)) {
        const Refusal r = firstRefused(args, 1, options, false);
        if (r.at < 0) return argBytes(parser.errorText());  // not expected: every refusal is found again
        if (helpBefore(args, r.at, options)) {
            o.help = true;
            return "";
        }
        return r.missingValue ? argBytes(args[r.at]) + " needs a value"
                              : "unknown option " + argBytes(args[r.at]);
    }
    // Only a command's own options are asked about: the parser warns of any other.
    auto isSet = [&](const char* name) {
        const QString n = QString::fromLatin1(name);
        return findOption(options, n) && parser.isSet(n);
    };
    auto value = [&](const char* name) {
        return isSet(name) ? argBytes(parser.value(QString::fromLatin1(name))) : std::string();
    };
    o.help = isSet("help");
    o.config = value("config");
    o.outDir = value("out");
    o.worldDir = value("world");
    o.noNotes = isSet("no-notes");
    o.unixBreaks = isSet("unix");
    o.force = isSet("force");
    o.layout = isSet("layout");
    for (const QString& file : parser.positionalArguments()) o.files.push_back(argBytes(file));
    if (o.help) return "";
    if (o.config.empty()) return "--config FILE.kq is required";
    if (o.command == "resave" && o.outDir.empty()) return "--out DIR is required";
    if (o.files.empty()) return "no zone file given";
    if (o.command == "dump" && o.files.size() != 1) return "dump takes exactly one zone file";
    return "";
}

struct Tool {
    std::ostream& out;
    std::ostream& err;
    clsFileOps ops;

    // The configuration's dialect, or an error message.
    bool dialect(const std::string& config, int& codeBase) {
        if (!ops.foFSO.FileExists(config)) {
            err << "kestrane-zone: " << config << ": the configuration file does not exist\n";
            return false;
        }
        codeBase = ReadCodeBase(ops, config);
        if (!DialectFor(codeBase)) {
            err << "kestrane-zone: " << config << ": [GENERAL] CodeBase "
                << CodeBaseProblem(codeBase, oneLine(ops.uGetKeyValue(config, "GENERAL", "CodeBase", "")))
                << "\n";
            return false;
        }
        return true;
    }

    // Loads one file into the document; on failure tells why on standard error.
    bool load(const ToolOptions& o, const std::string& file, ZoneDocument& doc, LoadReport& report,
              bool* configBroken = nullptr) {
        // open takes only the zone file, so the configuration has to be set on the document before
        // it.
        doc.setConfiguration(o.config);
        auto r = doc.open(file);
        if (!r) {
            const Error& e = r.error();
            // An error that names a section, or the configuration as its file, would come back for
            // each further zone file. The flag is written only on failure, so callers start it at
            // false.
            if (configBroken) *configBroken = !e.section.empty() || e.file == o.config;
            err << "kestrane-zone: " << file << ": " << oneLine(e.message, std::string::npos) << "\n";
            return false;
        }
        report = std::move(*r);
        return true;
    }

    int check(const ToolOptions& o) {
        int codeBase = 0;
        if (!dialect(o.config, codeBase)) return 1;
        bool anyProblem = false;
        // One document for every file: the world folder is read once, and
        // again only when one of its files changes meanwhile.
        ZoneDocument doc;
        doc.setConfiguration(o.config);
        doc.setWorldFolder(o.worldDir);
        if (!o.worldDir.empty()) {
            auto w = doc.readWorld();
            if (!w) {
                err << "kestrane-zone: " << oneLine(w.error().message, std::string::npos) << "\n";
                return 1;
            }
            for (const std::string& skipped : (*w)->skipped())
                err << "kestrane-zone: " << skipped
                    << ": cannot be loaded; names in its zone are not resolved\n";
        }
        for (const std::string& file : o.files) {
            LoadReport report;
            bool configBroken = false;
            if (!load(o, file, doc, report, &configBroken)) {
                anyProblem = true;
                if (configBroken) break;  // the same for every file
                continue;
            }
            const size_t told = report.findingCount();
            out << file << ": " << LoadCountsText(report) << ", " << told
                << (told == 1 ? " finding" : " findings") << "\n";
            for (const LoadFinding& f : report.findings) {
                out << file << ":" << f.line << ": " << oneLine(f.finding);
                if (!f.text.empty())
                    out << ": "
                        << oneLine(f.text, 200, f.textLength);  // a finding about the whole file has none
                out << "\n";
            }
            if (!report.findings.empty()) anyProblem = true;
            // Opening set the file's own folder: name@zone resolves against
            // the folder named, or, without one, is not checked.
            doc.setWorldFolder(o.worldDir);
            const ReferenceIndex& index = o.worldDir.empty() ? doc.references() : doc.referencesWithWorld();
            for (const ZoneProblem& p : index.problems()) {
                if (o.noNotes && IsNote(p.kind)) continue;
                out << file << ":" << p.line << ": " << ZoneProblemKindText(p.kind) << ": "
                    << oneLine(p.text()) << "\n";
            }
            if (index.errorCount()) anyProblem = true;
        }
        return anyProblem ? 1 : 0;
    }

    // "what its finding tells of, at line 3 (...)" or "what 10 of its 11
    // findings tell of, the first at line 11 (...)", of the findings of the
    // kinds `which` picks; "" when there are none.
    static std::string whatFindingsTell(const LoadReport& report, bool (*which)(LoadFindingKind)) {
        size_t picked = 0;
        const LoadFinding* first = nullptr;
        for (const LoadFinding& f : report.findings) {
            if (!which(f.kindCode)) continue;
            picked += f.moreLikeThis ? f.moreLikeThis : 1;
            if (!first) first = &f;
        }
        if (!first) return "";
        const size_t all = report.findingCount();
        const std::string at = "line " + std::to_string(first->line) + " (" + oneLine(first->finding) + ")";
        if (all == 1) return "what its finding tells of, at " + at;
        return "what " +
               (picked == all ? "its " + std::to_string(all)
                              : std::to_string(picked) + " of its " + std::to_string(all)) +
               " findings tell of, the first at " + at;
    }

    // Why a save of this load would not keep everything the file holds, or
    // "" when it keeps it all.
    static std::string whatASaveLoses(const LoadReport& report) {
        // The text doubles as the verdict: resave writes the file only when it is empty, or when
        // --force keeps it from asking.
        const std::string what = whatFindingsTell(report, LoadFindingLosesData);
        if (what.empty()) return "";
        return "not written: a save would not keep " + what +
               "; \"kestrane-zone check\" lists the findings, --force writes the file anyway";
    }

    // Text the server does not read (comments and the like) is left out of
    // the file, which gives the server the same world: written, with a word.
    static std::string unreadTextLeftOut(const LoadReport& report) {
        // Unlike a loss of data this neither stops the write nor changes the exit status; resave
        // only prints it.
        const std::string what = whatFindingsTell(report, LoadFindingDropsUnreadText);
        if (what.empty()) return "";
        return "written without text the server does not read: " + what +
               "; \"kestrane-zone check\" lists the findings";
    }

    int resave(const ToolOptions& o) {
        int codeBase = 0;
        if (!dialect(o.config, codeBase)) return 1;
        bool failed = false;
        // Every file is loaded once before anything is written, to find the
        // files that would be written over each other.
        std::vector<char> loadable(o.files.size(), 0);
        std::map<std::string, size_t> firstFor;  // target -> the first input writing it
        std::vector<std::pair<size_t, size_t>> clashes;
        std::vector<std::string> targets(o.files.size());
        for (size_t i = 0; i < o.files.size(); ++i) {
            ZoneDocument doc;
            LoadReport report;
            bool configBroken = false;
            if (!load(o, o.files[i], doc, report, &configBroken)) {
                failed = true;
                if (configBroken) return 1;  // the same for every file
                continue;
            }
            loadable[i] = 1;
            doc.state().SaveDir = o.outDir;
            targets[i] = doc.saveTarget();
            if (targets[i].empty()) continue;  // the save says why
            const std::string key = std::filesystem::path(targets[i]).lexically_normal().string();
            const auto [at, fresh] = firstFor.emplace(key, i);
            if (!fresh) clashes.emplace_back(at->second, i);
        }
        if (!clashes.empty()) {
            for (const auto& [a, b] : clashes)
                err << "kestrane-zone: " << o.files[a] << " and " << o.files[b]
                    << " would both be written to " << targets[b] << " (zones of the same name)\n";
            err << "kestrane-zone: nothing written\n";
            return 1;
        }
        std::error_code ec;
        std::filesystem::create_directories(o.outDir, ec);
        for (size_t i = 0; i < o.files.size(); ++i) {
            if (!loadable[i]) continue;
            const std::string& file = o.files[i];
            ZoneDocument doc;
            LoadReport report;
            if (!load(o, file, doc, report)) {
                failed = true;
                continue;
            }
            if (!o.force) {
                const std::string lost = whatASaveLoses(report);
                if (!lost.empty()) {
                    err << "kestrane-zone: " << file << ": " << lost << "\n";
                    failed = true;
                    continue;
                }
            }
            // The loader names a zone without zone information after its file.
            if (report.zoneNamedAfterFile)
                err << "kestrane-zone: " << file
                    << ": no zone information in the file; saving it under the name \""
                    << doc.zone().ZoneValues[0] << "\"\n";
            doc.state().SaveDir = o.outDir;
            if (doc.saveTarget() != targets[i]) {
                // Changed on disk since it was first read: its name may now
                // be that of another file's zone.
                err << "kestrane-zone: " << file
                    << ": not written: the file changed while it was being resaved\n";
                failed = true;
                continue;
            }
            auto saved = doc.save(o.unixBreaks);
            if (!saved) {
                err << "kestrane-zone: " << file << ": " << oneLine(saved.error().message, std::string::npos)
                    << "\n";
                failed = true;
                continue;
            }
            if (const std::string left = unreadTextLeftOut(report); !left.empty())
                err << "kestrane-zone: " << file << ": " << left << "\n";
            out << saved->writtenPath << "\n";
        }
        return failed ? 1 : 0;
    }

    static const char* statusWord(ReferenceStatus s) {
        switch (s) {
            case ReferenceStatus::Resolved:
                return "resolved";
            case ReferenceStatus::Dangling:
                return "dangling";
            case ReferenceStatus::BadDoor:
                return "door";
            case ReferenceStatus::BadPlacement:
                return "placement";
            case ReferenceStatus::NotChecked:
                return "unchecked";
        }
        return "unchecked";
    }

    static void writeReferences(std::ostream& out, const std::vector<Reference>& refs) {
        out << ", \"references\": [";
        for (size_t i = 0; i < refs.size(); ++i) {
            const Reference& r = refs[i];
            const RecordKind k = r.targetKind;
            out << (i ? ", " : "") << "{\"field\": " << JsonString(r.stat)
                << ", \"value\": " << JsonString(r.value)
                << ", \"kind\": " << (k != rkNone ? JsonString(KindLower(k)) : std::string("null"))
                << ", \"name\": " << JsonString(r.parsed.name) << ", \"zone\": " << JsonString(r.parsed.zone)
                << ", \"door\": " << (r.parsed.door ? "true" : "false") << ", \"status\": \""
                << statusWord(r.status)
                << "\", \"target\": " << (r.targetKey.empty() ? std::string("null") : JsonString(r.targetKey))
                << "}";
        }
        out << "]";
    }

    static void writeList(std::ostream& out, const RecordList& list, const ReferenceIndex& index) {
        out << "[";
        for (size_t p = 1; p <= list.count(); ++p) {
            const RecordEntry& e = list.at(p);
            out << (p > 1 ? ",\n    " : "\n    ") << "{\"key\": " << JsonString(e.key)
                << ", \"name\": " << JsonString(e.text) << ", \"fields\": [";
            const std::vector<std::string> elements = RecordElements(e.recordString);
            // The last element is the empty text after the final separator.
            for (size_t i = 0; i + 1 < elements.size(); ++i) {
                const std::string& el = elements[i];
                const size_t vs = el.find(ValueSep);
                const std::string head = vs == std::string::npos ? el : el.substr(0, vs);
                const std::string value = vs == std::string::npos ? std::string() : el.substr(vs + 1);
                out << (i ? ", " : "") << "{\"head\": " << JsonString(head)
                    << ", \"value\": " << JsonString(value) << "}";
            }
            out << "]";
            writeReferences(out, index.referencesOf(list.kind(), e.key));
            out << "}";
        }
        out << (list.count() ? "\n  ]" : "]");
    }

    int dump(const ToolOptions& o) {
        int codeBase = 0;
        if (!dialect(o.config, codeBase)) return 1;
        ZoneDocument doc;
        LoadReport report;
        if (!load(o, o.files[0], doc, report)) return 1;
        const Zone& zone = doc.zone();
        const ReferenceIndex& index = doc.references();  // this zone's own: the dump reads no world folder
        out << "{\n  \"zone\": [";
        for (size_t i = 0; i < zone.ZoneValues.size(); ++i)
            out << (i ? ", " : "") << JsonString(zone.ZoneValues[i]);
        out << "],\n  \"mobiles\": ";
        writeList(out, zone.lists[0], index);
        out << ",\n  \"objects\": ";
        writeList(out, zone.lists[1], index);
        out << ",\n  \"locations\": ";
        writeList(out, zone.lists[2], index);
        if (o.layout) {
            auto directions = ReadMapDirections(ops, o.config);
            if (!directions) {
                err << "kestrane-zone: " << o.config << ": "
                    << oneLine(directions.error().message, std::string::npos) << "\n";
                return 1;
            }
            out << ",\n  \"layout\": ";
            MapLayout map = MapLayout::compute(zone, *directions);
            map.markDangling(index);
            writeLayout(out, map);
        }
        out << "\n}\n";
        return 0;
    }

    static void writeLayout(std::ostream& out, const MapLayout& map) {
        out << "{\"groups\": " << map.groupCount() << ", \"levels\": [";
        const std::vector<int> levels = map.levels();
        for (size_t i = 0; i < levels.size(); ++i) out << (i ? ", " : "") << levels[i];
        out << "], \"locations\": [";
        bool first = true;
        for (const MapLocation& loc : map.locations()) {
            out << (first ? "\n    " : ",\n    ") << "{\"key\": " << JsonString(loc.key)
                << ", \"name\": " << JsonString(loc.name) << ", \"x\": " << loc.pos.x
                << ", \"y\": " << loc.pos.y << ", \"level\": " << loc.pos.level
                << ", \"group\": " << loc.group << ", \"exits\": [";
            first = false;
            for (size_t i = 0; i < loc.exits.size(); ++i) {
                const MapExit& e = loc.exits[i];
                out << (i ? ", " : "") << "{\"direction\": " << JsonString(e.stat)
                    << ", \"to\": " << JsonString(e.targetName)
                    << ", \"key\": " << (e.targetKey.empty() ? std::string("null") : JsonString(e.targetKey))
                    << ", \"kind\": \"" << ExitKindName(e.kind()) << "\"}";
            }
            out << "]}";
        }
        out << (first ? "]}" : "\n  ]}");
    }
};

}  // namespace

std::string JsonString(const std::string& bytes) {
    static const char* const hex = "0123456789abcdef";
    std::string s;
    s.reserve(bytes.size() + 2);
    s += '"';
    for (unsigned char c : bytes) {
        switch (c) {
            case '"':
                s += "\\\"";
                break;
            case '\\':
                s += "\\\\";
                break;
            case '\r':
                s += "\\r";
                break;
            case '\n':
                s += "\\n";
                break;
            case '\t':
                s += "\\t";
                break;
            case '\b':
                s += "\\b";
                break;
            case '\f':
                s += "\\f";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    s += "\\u00";
                    s += hex[c >> 4];
                    s += hex[c & 15];
                } else if (c < 0x80) {
                    s += static_cast<char>(c);
                } else {  // Latin-1 character as UTF-8
                    s += static_cast<char>(0xC0 | (c >> 6));
                    s += static_cast<char>(0x80 | (c & 0x3F));
                }
        }
    }
    s += '"';
    return s;
}

int RunZoneTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kUsage;
        return 2;
    }
    // The program's own options come before the command; everything from
    // the command on is the command's.
    QStringList line{QStringLiteral("kestrane-zone")};
    for (const std::string& a : args) line << argText(a);
    const QList<QCommandLineOption> ownOptions{
        helpOption("print this help"), QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                                                          QStringLiteral("print the version"))};
    QCommandLineParser parser;
    parser.addOptions(ownOptions);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("check, resave or dump"));
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    auto unknownCommand = [&](const QString& command) {
        err << "kestrane-zone: unknown command \"" << argBytes(command) << "\"\n\n" << kUsage;
        return 2;
    };
    if (!parser.parse(line)) {
        const Refusal r = firstRefused(line, 1, ownOptions, true);
        if (r.at < 0 || !helpBefore(line, r.at, ownOptions))
            return unknownCommand(r.at < 0 ? line[1] : line[r.at]);
        out << kUsage;
        return 0;
    }
    const QStringList commandLine = parser.positionalArguments();
    if (parser.isSet(QStringLiteral("help")) ||
        (!commandLine.isEmpty() && commandLine[0] == QLatin1String("help"))) {
        out << kUsage;
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        out << "kestrane-zone " << ProgramVersion() << "\n";
        return 0;
    }
    if (commandLine.isEmpty()) return unknownCommand(line[1]);  // "--" alone
    const std::string command = argBytes(commandLine[0]);
    if (command != "check" && command != "resave" && command != "dump") return unknownCommand(commandLine[0]);
    ToolOptions o;
    o.command = command;
    const std::string problem = parseOptions(commandLine, o);
    const char* help = command == "check" ? kCheckHelp : command == "resave" ? kResaveHelp : kDumpHelp;
    if (o.help) {
        out << help;
        return 0;
    }
    if (!problem.empty()) {
        err << "kestrane-zone " << command << ": " << problem << "\n\n" << help;
        return 2;
    }
    Tool tool{out, err, {}};
    if (command == "check") return tool.check(o);
    if (command == "resave") return tool.resave(o);
    return tool.dump(o);
}

}  // namespace kestrane
