#include "format/Dialect0Reader.h"

#include <algorithm>
#include <cstring>

#include "format/FastPaths.h"
#include "format/LineSource.h"

namespace kestrane {

namespace {

bool startsNoCase(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (UpperAscii(text[i]) != UpperAscii(word[i])) return false;
    return true;
}

bool keyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The server names a record by the letters, digits and "_" its value begins
// with, and compares names without regard to letter case.
bool sameName(std::string_view a, std::string_view b) {
    a = a.substr(FirstNonBlank(a));
    b = b.substr(FirstNonBlank(b));
    size_t i = 0;
    for (; i < a.size() && i < b.size() && keyChar(a[i]) && keyChar(b[i]); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    const bool aEnds = i == a.size() || !keyChar(a[i]);
    const bool bEnds = i == b.size() || !keyChar(b[i]);
    return aEnds && bEnds;
}

// The beginning of a location header without its ";": a label alone, or a
// label and exits ("n:yard", "s:^door").
bool headerBegins(std::string_view s) {
    size_t e = 0;
    while (e < s.size() && keyChar(s[e])) ++e;
    if (e == 0) return false;
    if (OnlyBlanks(s.substr(e))) return true;
    if (!BlankChar(s[e]) || s.find(':') == std::string_view::npos) return false;
    // A "^" is a door after an exit's ":", else the end of a title.
    for (size_t k = s.find('^'); k != std::string_view::npos; k = s.find('^', k + 1)) {
        size_t b = k;
        while (b > 0 && BlankChar(s[b - 1])) --b;
        if (b == 0 || s[b - 1] != ':') return false;
    }
    return true;
}

// The server skips every "=" after a key, blanks between them too: the
// last "=" of the run that begins at eq.
size_t lastEqual(std::string_view s, size_t eq) {
    if (eq == std::string_view::npos) return eq;
    for (size_t k = eq + 1; k < s.size() && (BlankChar(s[k]) || s[k] == '='); ++k)
        if (s[k] == '=') eq = k;
    return eq;
}

std::string_view trimSpaces(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

// The letters that follow the blanks at the start of a "%zone:" line's text.
std::pair<size_t, size_t> zoneLineName(std::string_view value) {
    const size_t b = FirstNonBlank(value);
    size_t e = b;
    while (e < value.size() && ((value[e] >= 'a' && value[e] <= 'z') || (value[e] >= 'A' && value[e] <= 'Z')))
        ++e;
    return {b, e};
}
}  // namespace

bool ZoneLineNames(std::string_view value, std::string_view zone) {
    const auto [b, e] = zoneLineName(value);
    if (e - b != zone.size()) return false;
    for (size_t i = 0; i < zone.size(); ++i)
        if (UpperAscii(value[b + i]) != UpperAscii(zone[i])) return false;
    return true;
}

std::string RenamedZoneLine(std::string_view value, std::string_view newName) {
    const auto [b, e] = zoneLineName(value);
    std::string out(value.substr(0, b));
    out += newName;
    out += value.substr(e);
    return out;
}

Dialect0Reader::Dialect0Reader(const ZoneReadInput& input, ZoneReadOutput& output)
    : ReaderCore(input, output) {
    const SectionData& mob = m_sec[sMobile];
    const SectionData& obj = m_sec[sObject];
    m_lastMobile = mob.fieldCount() ? mob.statsUpper[mob.fieldCount() - 1] : std::string();
    m_lastObject = obj.fieldCount() ? obj.statsUpper[obj.fieldCount() - 1] : std::string();
    // Keys are built only when they could be one of those compared with
    // them; any other key is noted as matching none.
    for (char c : {'%', '^', 'E', '\0'}) m_wanted[static_cast<unsigned char>(c)] = true;
    for (const std::string* last : {&m_lastMobile, &m_lastObject}) {
        if (last->empty())
            m_wanted.fill(true);
        else
            m_wanted[static_cast<unsigned char>((*last)[0])] = true;
    }
    m_flagSet.assign(m_sec[sLocation].defs.size(), 0);
}

void Dialect0Reader::run(std::string_view text) {
    m_textHasControl =
        std::memchr(text.data(), FieldSep, text.size()) || std::memchr(text.data(), ValueSep, text.size());
    m_textHasComment = text.find("/*") != std::string_view::npos;
    LineSource source(text);
    std::string_view l;
    while (source.next(l)) {
        ++m_lineNo;
        m_line = l;
        if (m_cur <= sLocation) {
            // Inside the sections every line is read as the server gets it
            // from its preprocessor: a line ending in a backslash joined with
            // the next one, comments left out, "#" lines taken out.
            if (!l.empty() && l.back() == '\\') {
                if (!m_splicing) m_spliced.clear();
                m_splicing = true;
                m_spliced.append(l.data(), l.size() - 1);
                continue;
            }
            if (m_splicing) {
                m_splicing = false;
                m_spliced.append(l);
                l = m_spliced;
            }
            if (m_textHasComment && !serverLine(l)) continue;
            if (!l.empty() && l[0] == '#') {
                directiveLine(l);
                continue;
            }
            if (m_openFlags >= 0 && flagsGoOn(l)) continue;
            if (m_wordNext >= 0 && wordOfNextLine(l)) continue;
        }
        if (textOpen()) {
            if (m_text.sec == sZone && m_head == HeadIn) {
                // A zone text in the head comment ends with the comment.
                const size_t close = l.find("*/");
                if (close == std::string_view::npos) {
                    feedText(l);
                    continue;
                }
                feedText(l.substr(0, close));
                m_text.sec = -1;
                m_head = HeadDone;
                line(l.substr(close + 2));
                continue;
            }
            if (feedText(l)) continue;
        }
        line(l);
    }
    endOfFile();
    zoneValues();
    finish();
}

void Dialect0Reader::line(std::string_view l) {
    if (m_cur == sLocation && locationLineFirst(l)) return;
    const size_t p = FirstNonBlank(l);
    if (m_cur == sNone || m_cur == sZone) {
        if (p < l.size() && l[p] == '%' && markerLine(l, p)) return;
        preambleLine(l, p);
        return;
    }
    if (p == l.size()) {
        if (m_cur == sLocation) locationLine(l, p);
        return;  // blank lines between fields are nothing
    }
    if (l[p] == '%' && markerLine(l, p)) return;
    if (m_cur == sLocation)
        locationLine(l, p);
    else
        recordLine(l, p);
}

// ---- sections

bool Dialect0Reader::markerLine(std::string_view l, size_t p) {
    const std::string_view r = l.substr(p);
    if (startsNoCase(r, "%zone:")) {
        const std::string value(r.substr(6));
        if (m_zoneMarkerSeen || m_anySection) {
            if (!m_toldZones)
                finding(lfSeveralZones,
                        m_zoneMarkerSeen
                            ? "a further \"%zone:\" line begins another zone, which the server reads apart; "
                              "a save writes one zone holding the records of all of them"
                            : "after the sections so far: the server reads this zone only up to this line, "
                              "and a save writes one zone holding all the records",
                        -1, l);
            m_toldZones = true;
            // The server reads the part whose "%zone:" line names the zone
            // of the file: that line is the one a save keeps.
            if (m_zoneMarkerSeen && (m_markerNamesFile || !ZoneLineNames(value, m_in.fileBaseName)))
                return true;
        }
        m_zoneMarkerSeen = true;
        m_markerNamesFile = ZoneLineNames(value, m_in.fileBaseName);
        // A zone field of that name takes it; otherwise it is kept as the zone's own line.
        SectionData& z = m_sec[sZone];
        for (size_t j = 0; j < z.fieldCount(); ++j)
            if (z.statsUpper[j] == "%ZONE") {
                z.values[j] = value;
                return true;
            }
        m_out.zoneMarker = value;
        return true;
    }
    int to = -1;
    if (startsNoCase(r, "%mobiles"))
        to = sMobile;
    else if (startsNoCase(r, "%objects"))
        to = sObject;
    else if (startsNoCase(r, "%locations"))
        to = sLocation;
    if (to < 0 && (m_cur == sNone || m_cur == sZone)) {
        // "name:value" of a zone field whose name begins with "%".
        const size_t colon = r.find(':');
        if (colon != std::string_view::npos) {
            std::string stat(r.substr(0, colon));
            for (char& c : stat) c = UpperAscii(c);
            SectionData& z = m_sec[sZone];
            for (size_t j = 0; j < z.fieldCount(); ++j)
                if (z.statsUpper[j] == stat) {
                    z.values[j] = std::string(r.substr(colon + 1));
                    return true;
                }
        }
    }
    if (to < 0) {
        // The zone section of this program's own files: "%zone" as a key.
        const size_t eq = l.find('=');
        if (l[0] != '%' && eq == std::string_view::npos) return false;
        if (eq == std::string_view::npos) {
            m_key.assign(l);
            for (char& c : m_key) c = UpperAscii(c);
        } else {
            fast::LineKey(l, eq, m_key);
        }
        if (m_key != "%ZONE") return false;
        to = sZone;
    }
    switchSection(to, l);
    return true;
}

void Dialect0Reader::endRecordInProgress(const std::string& why) {
    if (m_cur == sMobile || m_cur == sObject) {
        if (!recordOpen(m_cur)) return;
        finding(lfNoEndLine,
                recordWords(m_cur) + " has no closing " +
                    ShownField(m_sec[m_cur].defs, m_sec[m_cur].fieldCount() - 1) + " line: it ends " + why,
                m_cur, m_line);
        completeRecord(kindOf(m_cur), true, true, false, true);
    } else if (m_cur == sLocation && recordOpen(sLocation)) {
        finding(lfUnfinishedRecord, recordWords(sLocation) + " is not loaded (" + why + " first)", sLocation,
                m_line);
        dropRecord(sLocation);
    }
}

void Dialect0Reader::switchSection(int to, std::string_view l) {
    if (m_cur == sMobile || m_cur == sObject)
        endRecordInProgress("at the \"" + ShownValue(l) + "\" line");
    else if (m_cur == sLocation)
        endRecordInProgress("the \"" + ShownValue(l) + "\" line came");
    if (to != sZone) {
        const int order = to;  // mobiles 0, objects 1, locations 2
        if ((order <= m_lastOrder || m_lastOrder == sLocation) && !m_toldOrder) {
            finding(lfSectionOrder,
                    "the server reads %mobiles, %objects and %locations once each and in this order, and "
                    "nothing after "
                    "%locations; a save writes every record in its own section, so the server reads them all",
                    -1, l);
            m_toldOrder = true;
        }
        m_lastOrder = std::max(m_lastOrder, order);
        m_anySection = true;
        m_rec[static_cast<size_t>(to)].current = -1;
    }
    m_cur = to;
    m_loc = Header;
    m_locCurrent = 0;
    m_lastKey.clear();
}

bool Dialect0Reader::serverLine(std::string_view& l) {
    if (!m_inComment && l.find("/*") == std::string_view::npos) return true;
    // The C preprocessor the server runs first leaves out every comment that
    // is not inside quotes: a "..." or '...' that ends at its closing quote
    // or at the end of the line, a backslash taking the character after it.
    // A comment over lines joins the text before it and the text after it
    // into one line.
    std::string& out = m_serverLine;
    if (!m_inComment) out.clear();
    char quote = 0;
    for (size_t i = 0; i < l.size();) {
        if (m_inComment) {
            const size_t close = l.find("*/", i);
            if (close == std::string_view::npos) return false;
            m_inComment = false;
            i = close + 2;
            continue;
        }
        const char c = l[i];
        if (quote != 0) {
            out += c;
            if (c == '\\' && i + 1 < l.size())
                out += l[++i];
            else if (c == quote)
                quote = 0;
            ++i;
        } else if (c == '/' && i + 1 < l.size() && l[i + 1] == '*') {
            finding(lfCommentNotKept, "the server does not read it, and a save leaves it out", m_cur, l);
            m_inComment = true;
            i += 2;
        } else {
            if (c == '"' || c == '\'') quote = c;
            out += c;
            ++i;
        }
    }
    l = out;
    return true;
}

void Dialect0Reader::preambleLine(std::string_view l, size_t p) {
    if (m_cur == sNone && m_head != HeadDone && p < l.size()) {
        if (m_head == HeadNotYet && l.compare(p, 2, "/*") == 0) {
            m_head = HeadIn;
            l = l.substr(p + 2);
        }
        if (m_head == HeadIn) {
            const size_t close = l.find("*/");
            headCommentPart(close == std::string_view::npos ? l : l.substr(0, close));
            if (close == std::string_view::npos) return;
            m_head = HeadDone;
            l = l.substr(close + 2);
            p = FirstNonBlank(l);
            if (p == l.size()) return;
        } else {
            m_head = HeadDone;
        }
    }
    if (m_cur == sZone) return;  // nothing of the zone section is kept
    if (p < l.size() && l.compare(p, 8, "#include") == 0 && !m_outsideComment) includeLine(l, p);
    if (strayOutside(l)) finding(lfOutsideSections, "not read", -1, l);
}

void Dialect0Reader::headCommentPart(std::string_view part) {
    // The zone fields this program writes into the head comment, one key
    // line each; the zone's name is always its file's.
    SectionData& z = m_sec[sZone];
    const std::string_view key = part.substr(FirstNonBlank(part));
    if (key.empty()) return;
    const KeyMatch m = MatchKeyLine(key, z, 0);
    if (m.slot <= 0) return;
    const size_t slot = static_cast<size_t>(m.slot);
    const size_t eq = m.eq != std::string_view::npos ? m.eq : key.find('=');
    if (z.isDelimited[slot] && eq != std::string_view::npos)
        startText(sZone, slot, key.substr(eq + 1));
    else
        KeyLineValue(key, z, m, 0, z.values[slot]);
}

void Dialect0Reader::directiveLine(std::string_view l) {
    // A "#" at the start of a line makes it the preprocessor's, even inside
    // a text: the server never gets it. An #include of a file the
    // configuration writes at the head of every zone changes nothing.
    if (l.compare(0, 8, "#include") == 0) {
        std::string_view r = l.substr(8);
        r = r.substr(FirstNonBlank(r));
        if (!r.empty() && (r[0] == '"' || r[0] == '<')) {
            includeLine(l, 0);  // told when the configuration does not write it
            return;
        }
    }
    finding(lfDroppedLine,
            "a line beginning with \"#\" is read by the server's preprocessor, not as zone text: a save "
            "leaves it out",
            m_cur, l);
}

void Dialect0Reader::includeLine(std::string_view l, size_t p) {
    if (!m_in.includesKnown) return;
    std::string_view r = l.substr(p + 8);
    r = r.substr(FirstNonBlank(r));
    if (r.empty() || (r[0] != '"' && r[0] != '<')) return;
    const char close = r[0] == '"' ? '"' : '>';
    const size_t e = r.find(close, 1);
    const std::string name(r.substr(1, e == std::string_view::npos ? std::string_view::npos : e - 1));
    if (std::find(m_in.includes.begin(), m_in.includes.end(), name) != m_in.includes.end()) return;
    finding(lfIncludeNotKept,
            "\"" + ShownValue(name) +
                "\" is not among the include files the configuration writes: a save leaves it out",
            -1, l);
}

// ---- mobiles and objects

void Dialect0Reader::recordLine(std::string_view l, size_t p) {
    const size_t eq = l.find('=');
    if (l[0] == '%' || eq != std::string_view::npos) {
        m_keyMatchesNone = false;
        if (eq == std::string_view::npos) {
            m_lastKey.assign(l);
            for (char& c : m_lastKey) c = UpperAscii(c);
        } else if (m_wanted[static_cast<unsigned char>(fast::KeyInitial(l, eq))]) {
            fast::LineKey(l, eq, m_lastKey);
            // Blanks and tabs around a key are nothing to the server, in any
            // order ("End \t = a", "\t End = a").
            if (!m_lastKey.empty() && (m_lastKey.front() == ' ' || m_lastKey.back() == ' '))
                m_lastKey = std::string(trimSpaces(m_lastKey));
        } else {
            m_lastKey.clear();
            m_keyMatchesNone = true;
        }
        const std::string& last = m_cur == sMobile ? m_lastMobile : m_lastObject;
        if (!m_keyMatchesNone && m_lastKey == last) {
            closingLine(l, eq);
            m_lastKey.clear();
            return;
        }
    }
    // A line whose key was END that did not close the record: the lines up to
    // the next key line are not read.
    if (std::string_view(m_lastKey) == "END") return;
    fieldLine(l, p);
}

void Dialect0Reader::closingLine(std::string_view l, size_t eq) {
    const SectionData& d = m_sec[m_cur];
    eq = lastEqual(l, eq);
    if (recordOpen(m_cur) && eq != std::string_view::npos && !sameName(l.substr(eq + 1), d.values[0])) {
        const std::string named(trimSpaces(l.substr(eq + 1)));
        finding(lfWrongEndName,
                "\"" + ShownValue(named) + "\" is not the name \"" + ShownValue(d.values[0]) +
                    "\", so the server leaves this " + KindLower(kindOf(m_cur)) +
                    " out; a save writes its own name there, and the server then reads it",
                m_cur, l);
    }
    m_rec[m_cur].inFile[0] = 1;
    completeRecord(kindOf(m_cur), true, true, false, true);
}

void Dialect0Reader::fieldLine(std::string_view l, size_t p) {
    SectionData& d = m_sec[m_cur];
    Progress& pr = m_rec[m_cur];
    // Blanks in front of a key are nothing to the server.
    const std::string_view key = l.substr(p);
    KeyMatch m = MatchKeyLine(key, d, 0);
    size_t keyLength = m.slot >= 0 ? d.statsUpper[static_cast<size_t>(m.slot)].size() : 0;
    if (m.slot < 0) {
        // The server also takes a key shortened to its first letters.
        const ShortKeyMatch sk = MatchShortenedKey(key, d, false);
        if (sk.slot < 0) {
            bareKeyLine(l, p);
            return;
        }
        m.slot = sk.slot;
        keyLength = sk.keyEnd;
        if (sk.alsoFits > 0)
            finding(lfAmbiguousKey,
                    "\"" + ShownValue(key.substr(sk.keyBegin, sk.keyEnd - sk.keyBegin)) + "\" begins " +
                        std::to_string(sk.alsoFits + 1) + " field names; it is read as " +
                        ShownField(d.defs, static_cast<size_t>(sk.slot)) + ", which the server may not do",
                    m_cur, l);
    }
    const size_t slot = static_cast<size_t>(m.slot);
    if (slot == 0 && pr.inFile[0]) {
        // The server needs no closing line: a Name line begins the next record.
        endRecordInProgress("where the next Name line begins");
    }
    if (!recordOpen(m_cur)) startRecord(m_cur);
    const bool again = pr.inFile[slot] != 0;
    markSet(m_cur, slot);
    std::string& v = d.values[slot];
    if (again && d.isFlagList[slot]) {
        // The server adds the flags of a second line to those of the first.
        std::string before = std::move(v);
        flagValue(m_cur, slot, key, keyLength);
        if (!before.empty()) v = v.empty() ? std::move(before) : before + " " + v;
        return;
    }
    if (!d.isFlagList[slot]) m.eq = lastEqual(key, m.eq != std::string_view::npos ? m.eq : key.find('='));
    if (d.isDelimited[slot]) {
        const size_t eq = m.eq;
        if (eq != std::string_view::npos && OnlyBlanks(key.substr(eq + 1)) &&
            d.statsUpper[slot] != "EXAMINE") {
            // Only an Examine text may begin on a later line: for any other
            // text the server reads the first word of the next line, and no
            // more of that line.
            v.clear();
            m_wordNext = m_cur;
            m_wordNextSlot = slot;
            return;
        }
        if (eq != std::string_view::npos) {
            startText(m_cur, slot, key.substr(eq + 1));
            return;
        }
    } else if (d.isFlagList[slot]) {
        flagValue(m_cur, slot, key, keyLength);
        return;
    }
    KeyLineValue(key, d, m, 0, v);
}

void Dialect0Reader::flagValue(int s, size_t slot, std::string_view key, size_t keyLength) {
    std::string& v = m_sec[static_cast<size_t>(s)].values[slot];
    // The server reads the flags between "{" and "}"; without a "}" on the
    // line the line's rule stands.
    const size_t open = key.find('{', keyLength);
    const size_t close = open == std::string_view::npos ? open : key.find('}', open + 1);
    if (close == std::string_view::npos) {
        FlagValue(key, keyLength, v);
        // The server reads on to the "}", over as many lines as it takes.
        if (open != std::string_view::npos) {
            m_openFlags = s;
            m_openFlagsSlot = slot;
            m_openFlagsLine = m_lineNo;
        }
        return;
    }
    std::string_view inner = key.substr(open + 1, close - open - 1);
    v.assign(inner);
    for (char& c : v)
        if (c == '\t') c = ' ';
    const std::string_view t = trimSpaces(v);
    v = std::string(t);
    textAfterFlags(s, slot, key.substr(close + 1), m_line);
}

void Dialect0Reader::textAfterFlags(int s, size_t slot, std::string_view rest, std::string_view line) {
    if (OnlyBlanks(rest)) return;
    finding(lfTextNotRead,
            "after the \"}\" of " + ShownField(m_sec[static_cast<size_t>(s)].defs, slot) + ": \"" +
                ShownValue(rest.substr(FirstNonBlank(rest))) + "\" is not read",
            s, line);
}

bool Dialect0Reader::flagsGoOn(std::string_view l) {
    const int s = m_openFlags;
    SectionData& d = m_sec[static_cast<size_t>(s)];
    const size_t close = l.find('}');
    const std::string_view part = close == std::string_view::npos ? l : l.substr(0, close);
    // Flag names only: a line of another shape most likely follows a
    // missing "}", and the server, which reads on to the next "}", would
    // stop at its first word that names no flag.
    const size_t p = FirstNonBlank(part);
    if (close == std::string_view::npos &&
        ((p < part.size() && part[p] == '%') || part.find_first_of("=;^{") != std::string_view::npos)) {
        finding(lfUnfinishedRecord,
                "the flag list of " + ShownField(d.defs, m_openFlagsSlot) + ", begun at line " +
                    std::to_string(m_openFlagsLine) +
                    ", has no closing \"}\" before this line: the server reads on to the next \"}\"",
                s, l);
        m_openFlags = -1;
        return false;
    }
    std::string& v = d.values[m_openFlagsSlot];
    std::string words(part);
    for (char& c : words)
        if (c == '\t') c = ' ';
    const std::string_view w = trimSpaces(words);
    if (!w.empty()) {
        if (!v.empty()) v += ' ';
        v.append(w);
    }
    if (close == std::string_view::npos) return true;
    m_openFlags = -1;
    textAfterFlags(s, m_openFlagsSlot, l.substr(close + 1), l);
    return true;
}

void Dialect0Reader::bareKeyLine(std::string_view l, size_t p) {
    // "Strength 90": a key and its value with no "=" between them.
    SectionData& d = m_sec[m_cur];
    const std::string_view key = l.substr(p);
    const ShortKeyMatch bk = MatchBareKey(key, d);
    if (bk.slot < 0) {
        continuationLine(l);
        return;
    }
    const size_t slot = static_cast<size_t>(bk.slot);
    if (bk.alsoFits > 0)
        finding(lfAmbiguousKey,
                "\"" + std::string(key.substr(bk.keyBegin, bk.keyEnd - bk.keyBegin)) + "\" begins " +
                    std::to_string(bk.alsoFits + 1) + " field names; it is read as " +
                    ShownField(d.defs, slot) + ", which the server may not do",
                m_cur, l);
    // The blank before the value stands where the "=" would.
    const size_t at = p + bk.keyEnd;
    if (slot + 1 == d.fieldCount() &&
        d.statsUpper[slot] == (m_cur == sMobile ? m_lastMobile : m_lastObject)) {
        closingLine(l, at);
        return;
    }
    Progress& pr = m_rec[m_cur];
    if (slot == 0 && pr.inFile[0]) endRecordInProgress("where the next Name line begins");
    if (!recordOpen(m_cur)) startRecord(m_cur);
    markSet(m_cur, slot);
    if (d.isDelimited[slot]) {
        startText(m_cur, slot, l.substr(at + 1));
        return;
    }
    KeyMatch m;
    m.slot = bk.slot;
    m.eq = bk.keyEnd;
    KeyLineValue(key, d, m, 0, d.values[slot]);
}

bool Dialect0Reader::wordOfNextLine(std::string_view l) {
    const int s = m_wordNext;
    m_wordNext = -1;
    const size_t p = FirstNonBlank(l);
    if (p < l.size() && l[p] == '%') return false;
    SectionData& d = m_sec[static_cast<size_t>(s)];
    std::string& v = d.values[m_wordNextSlot];
    size_t e = 0;
    while (e < l.size() && !BlankChar(l[e])) ++e;
    v.assign(l.substr(0, e));
    finding(lfUndelimitedValue,
            ShownField(d.defs, m_wordNextSlot) + " has nothing after \"=\" on its line: the server takes " +
                (e == 0 ? std::string("it as empty") : "\"" + ShownValue(v) + "\" as its text") +
                " and does not read the rest of this line (only an Examine text may begin on a later line)",
            s, l);
    return true;
}

void Dialect0Reader::continuationLine(std::string_view l) {
    SectionData& d = m_sec[m_cur];
    Progress& pr = m_rec[m_cur];
    const long cf = pr.current;
    if (!recordOpen(m_cur) || cf < 0 || static_cast<size_t>(cf) >= d.fieldCount()) {
        finding(
            lfDroppedLine,
            recordOpen(m_cur) ? "no field of the record to add it to: not read" : "between records: not read",
            recordOpen(m_cur) ? m_cur : -1, l);
        return;
    }
    const size_t slot = static_cast<size_t>(cf);
    if (d.isDelimited[slot]) {
        finding(
            lfDroppedLine,
            "after the text of " + ShownField(d.defs, slot) + ", where the server reads no text: not kept",
            m_cur, l);
        return;
    }
    std::string& v = d.values[slot];
    v += "\r\n";
    v += l;
    if (!d.isTextType[slot])
        finding(lfContinuationNotText, "appended to " + ShownField(d.defs, slot), m_cur, l);
}

// ---- locations

// Lines whose place in a location makes them text or flags whatever they
// look like; true when taken.
bool Dialect0Reader::locationLineFirst(std::string_view l) {
    switch (m_loc) {
        case Title:
            titleLine(l);
            return true;
        case Description:
            descriptionLine(l);
            return true;
        case TitleNext: {
            // The server reads one flag line; a further one begins the title.
            const size_t p = FirstNonBlank(l);
            size_t keyLength = 0;
            const int slot = p < l.size() ? flagSlotOf(l, p, keyLength) : -1;
            if (slot >= 0) secondFlagLine(slot, l);
            beginTitle(l);
            return true;
        }
        case Flags: {
            if (m_flagsSet == 0) return false;
            // After the flag line, the title begins at once: the server reads
            // one flag line.
            const size_t p = FirstNonBlank(l);
            size_t keyLength = 0;
            const int slot = p < l.size() ? flagSlotOf(l, p, keyLength) : -1;
            if (slot >= 0 && !m_flagSet[static_cast<size_t>(slot)]) {
                flagValue(sLocation, static_cast<size_t>(slot), l.substr(p), keyLength);
                m_flagSet[static_cast<size_t>(slot)] = 1;
                if (++m_flagsSet == m_sec[sLocation].flagFieldCount) m_loc = TitleNext;
                return true;
            }
            if (slot >= 0) secondFlagLine(slot, l);
            beginTitle(l);
            return true;
        }
        case Header:
            return m_headerOpen && headerGoesOn(l);
    }
    return false;
}

void Dialect0Reader::secondFlagLine(int slot, std::string_view l) {
    finding(lfFlagLineInTitle,
            "a second " + ShownField(m_sec[sLocation].defs, static_cast<size_t>(slot)) +
                " line: the server reads it as the first line of the title",
            sLocation, l);
}

bool Dialect0Reader::headerGoesOn(std::string_view l) {
    // The server reads a header's exits up to its ";" over line ends: lines
    // of exits, or the ";" alone, carry it on.
    if (OnlyBlanks(l)) return true;
    if (l.find(';') == std::string_view::npos && l.find(':') == std::string_view::npos) {
        m_headerOpen = false;
        const Progress& pr = m_rec[sLocation];
        finding(lfLocationLineIgnored, "not a header, flag or title line", sLocation, pr.startedText, nullptr,
                pr.startedAt);
        dropRecord(sLocation);
        return false;
    }
    const size_t from = m_header.size();
    m_header += ' ';
    m_header.append(l);
    const size_t semicolon = m_header.find(';', from);
    if (semicolon == std::string::npos) return true;
    m_headerOpen = false;
    headerLine(m_header, 0, semicolon);
    m_loc = Flags;
    return true;
}

void Dialect0Reader::locationLine(std::string_view l, size_t p) {
    SectionData& d = m_sec[sLocation];
    if (p == l.size()) return;  // blank lines before the header or the flag line
    const size_t semicolon = l.find(';');
    if (m_loc == Header || m_flagsSet == 0) {
        if (semicolon != std::string_view::npos) {
            headerLine(l, p, semicolon);
            m_loc = Flags;
            return;
        }
        size_t keyLength = 0;
        const int slot = flagSlotOf(l, p, keyLength);
        if (slot >= 0) {
            if (!recordOpen(sLocation)) startRecord(sLocation);
            flagValue(sLocation, static_cast<size_t>(slot), l.substr(p), keyLength);
            m_flagSet[static_cast<size_t>(slot)] = 1;
            m_loc = ++m_flagsSet == d.flagFieldCount ? TitleNext : Flags;
            return;
        }
        if (m_loc == Header && headerBegins(l.substr(p))) {
            // A header whose ";" comes on a later line.
            startRecord(sLocation);
            m_header.assign(l.substr(p));
            m_headerOpen = true;
            return;
        }
        const size_t caret = l.find('^');
        if ((caret != std::string_view::npos && l.size() - p > 1) ||
            (m_loc == Flags && d.flagFieldCount == 0)) {
            beginTitle(l);
            return;
        }
        finding(lfLocationLineIgnored, "not a header, flag or title line", sLocation, l);
    }
}

int Dialect0Reader::flagSlotOf(std::string_view l, size_t p, size_t& keyLength) {
    SectionData& d = m_sec[sLocation];
    const std::string_view key = l.substr(p);
    int slot = MatchFlagLine(key, d);
    if (slot >= 0) {
        keyLength = d.statsUpper[static_cast<size_t>(slot)].size();
        return slot;
    }
    const ShortKeyMatch sk = MatchShortenedKey(key, d, true);
    keyLength = sk.keyEnd;
    return sk.slot;
}

int Dialect0Reader::exitSlot(const std::string& direction, const std::vector<char>& given) const {
    const SectionData& d = m_sec[sLocation];
    const size_t n = d.fieldCount();
    for (size_t j = 0; j < n; ++j)
        if (d.statsUpper[j] == direction) return static_cast<int>(j);
    if (direction.empty()) return -1;
    // The server knows directions by their first letters: "no" and "north"
    // are the exit "n". A shortened direction names the first exit field
    // whose name it begins; a longer one the longest exit name it begins
    // with, unless this header gave that exit already.
    int longest = -1;
    for (size_t j = 0; j < n; ++j) {
        if (d.typeCode[j] != 7) continue;
        const std::string& stat = d.statsUpper[j];
        if (stat.size() > direction.size() && stat.compare(0, direction.size(), direction) == 0)
            return static_cast<int>(j);
        if (stat.size() < direction.size() && !stat.empty() && direction.compare(0, stat.size(), stat) == 0 &&
            !given[j] && (longest < 0 || d.statsUpper[static_cast<size_t>(longest)].size() < stat.size()))
            longest = static_cast<int>(j);
    }
    return longest;
}

void Dialect0Reader::headerLine(std::string_view l, size_t p, size_t semicolon) {
    SectionData& d = m_sec[sLocation];
    if (!recordOpen(sLocation)) startRecord(sLocation);
    // The header ends at its first ";".
    const std::string_view h = l.substr(p, semicolon - p);
    std::vector<std::string_view> tokens;
    for (size_t k = 0; k < h.size();) {
        while (k < h.size() && BlankChar(h[k])) ++k;
        size_t e = k;
        while (e < h.size() && !BlankChar(h[e])) ++e;
        if (e > k) tokens.push_back(h.substr(k, e - k));
        k = e;
    }
    d.values[0] = tokens.empty() ? std::string() : std::string(tokens[0]);
    m_rec[sLocation].inFile[0] = 1;
    std::vector<char> given(d.defs.size(), 0);
    for (size_t t = 1; t < tokens.size(); ++t) {
        const std::string_view token = tokens[t];
        const size_t colon = token.find(':');
        if (colon == std::string_view::npos) {
            finding(lfHeaderToken, "\"" + ShownValue(token) + "\" has no \":\"", sLocation, l);
            continue;
        }
        std::string direction(token.substr(0, colon));
        for (char& c : direction) c = UpperAscii(c);
        std::string_view target = token.substr(colon + 1);
        // "n: yard": the server skips blanks after the ":".
        if (target.empty() && t + 1 < tokens.size() && tokens[t + 1].find(':') == std::string_view::npos)
            target = tokens[++t];
        const int slot = exitSlot(direction, given);
        if (slot < 0) {
            finding(lfHeaderToken, "\"" + ShownValue(token) + "\" names no field", sLocation, l);
            continue;
        }
        d.values[static_cast<size_t>(slot)] = std::string(target);
        m_rec[sLocation].inFile[static_cast<size_t>(slot)] = 1;
        given[static_cast<size_t>(slot)] = 1;
    }
    const std::string_view rest = l.substr(semicolon + 1);
    if (!OnlyBlanks(rest))
        finding(lfTextNotRead,
                "after the \";\" that ends the header: \"" + ShownValue(rest.substr(FirstNonBlank(rest))) +
                    "\" is not read",
                sLocation, l);
}

void Dialect0Reader::beginTitle(std::string_view l) {
    if (!recordOpen(sLocation)) startRecord(sLocation);
    m_loc = Title;
    m_titleFirst = true;
    titleLine(l);
}

void Dialect0Reader::titleLine(std::string_view l) {
    SectionData& d = m_sec[sLocation];
    // The title runs to its first "^", over as many lines as it takes.
    const size_t caret = l.find('^');
    const std::string_view part = caret == std::string_view::npos ? l : l.substr(0, caret);
    if (d.titleSlot >= 0) {
        std::string& v = d.values[static_cast<size_t>(d.titleSlot)];
        if (!m_titleFirst) v += "\r\n";
        v += part;
    }
    m_titleFirst = false;
    if (caret == std::string_view::npos) return;
    if (d.titleSlot < 0)
        finding(lfLocationLineIgnored, "a title, but no field's definition begins with \"Title\"", sLocation,
                l);
    const std::string_view rest = l.substr(caret + 1);
    if (!OnlyBlanks(rest))
        finding(lfTextNotRead,
                "after the \"^\" that ends the title: \"" + ShownValue(rest.substr(FirstNonBlank(rest))) +
                    "\" is not read",
                sLocation, l);
    m_loc = Description;
    m_descFirst = true;
    m_descMerge = false;
    m_toldDescRunsOn = false;
    if (d.descSlot >= 0) m_locCurrent = d.descSlot;
}

void Dialect0Reader::descriptionLine(std::string_view l) {
    SectionData& d = m_sec[sLocation];
    // The server reads an empty line together with the line after it, so a
    // "^" right after an empty line is text, and the description goes on.
    if (!m_descMerge && l.size() == 1 && l[0] == '^') {
        completeLocation();
        return;
    }
    if (m_descMerge && l.size() == 1 && l[0] == '^' && !m_toldDescRunsOn) {
        m_toldDescRunsOn = true;
        finding(lfTextRunsOn,
                "this \"^\" follows an empty line, so the server reads it as text of the description, which "
                "goes on",
                sLocation, l);
    }
    m_descMerge = !m_descMerge && l.empty();
    if (m_locCurrent < 0 || static_cast<size_t>(m_locCurrent) >= d.fieldCount()) {
        finding(lfDroppedLine, "no field of the location takes the description: not read", sLocation, l);
        return;
    }
    std::string& v = d.values[static_cast<size_t>(m_locCurrent)];
    if (!m_descFirst || !v.empty()) v += "\r\n";
    v += l;
    m_descFirst = false;
}

void Dialect0Reader::completeLocation() {
    completeRecord(rkLocation, false, false, false, true);
    m_loc = Header;
    m_flagsSet = 0;
    std::fill(m_flagSet.begin(), m_flagSet.end(), 0);
}

// ---- the end

void Dialect0Reader::endOfFile() {
    if (textOpen()) endTextAtEof();
    if (m_openFlags >= 0) {
        finding(lfUnfinishedRecord,
                "the file ends inside the flag list of " +
                    ShownField(m_sec[static_cast<size_t>(m_openFlags)].defs, m_openFlagsSlot) +
                    ", begun at line " + std::to_string(m_openFlagsLine) + ": no closing \"}\"",
                m_openFlags, m_line);
        m_openFlags = -1;
    }
    if (m_inComment) finding(lfCommentNotKept, "the file ends inside this comment", -1, m_line);
    if (m_cur == sMobile || m_cur == sObject) {
        endRecordInProgress("at the end of the file");
    } else if (m_cur == sLocation && recordOpen(sLocation)) {
        Progress& p = m_rec[sLocation];
        const std::string name = m_sec[sLocation].values[0];
        finding(lfUnfinishedRecord, recordWords(sLocation) + " is not loaded (the file ended first)",
                sLocation, p.startedText, &name, p.startedAt);
        dropRecord(sLocation);
    }
}

void Dialect0Reader::zoneValues() {
    // The zone's name is its file's; the other zone fields come from the
    // head comment, where this program writes them.
    SectionData& z = m_sec[sZone];
    const size_t n = z.fieldCount();
    std::vector<std::string> zv(n + 1);
    for (size_t j = 1; j < n; ++j) {
        std::string& v = z.values[j];
        if (m_textHasControl && fast::HasControl(v)) {
            finding(lfControlCharacter, "a zone value, replaced by a blank", sZone, v);
            v = SafeValue(std::move(v));
        }
        zv[j] = std::move(v);
        v.clear();
    }
    if (n >= 1) zv[0] = m_in.fileBaseName;
    m_out.zoneValues = std::move(zv);
}

}  // namespace kestrane
