#include "format/Dialect1Reader.h"

#include <cstring>

#include "format/FastPaths.h"
#include "format/LineSource.h"

namespace kestrane {

Dialect1Reader::Dialect1Reader(const ZoneReadInput& input, ZoneReadOutput& output)
    : ReaderCore(input, output) {}

void Dialect1Reader::run(std::string_view text) {
    m_textHasControl =
        std::memchr(text.data(), FieldSep, text.size()) || std::memchr(text.data(), ValueSep, text.size());
    LineSource source(text);
    std::string_view l;
    while (source.next(l)) {
        ++m_lineNo;
        m_line = l;
        if (textOpen() && feedText(l)) continue;
        line(l);
    }
    endOfFile();
    if (m_zoneValues) {
        m_out.zoneValues = std::move(*m_zoneValues);
    } else {
        // Never the previous zone's identity: the zone is named after the file.
        // The last zone field repeats the first, as in every ZONE block.
        const size_t n = m_sec[sZone].fieldCount();
        std::vector<std::string> zv(n + 1);
        zv[0] = m_in.fileBaseName;
        if (n >= 1) zv[n - 1] = zv[0];
        m_out.zoneValues = std::move(zv);
        m_out.zoneNamedAfterFile = true;
        m_log.add(
            0, lfNoZoneInformation,
            "no completed ZONE block, so the zone is named after the file: \"" + m_in.fileBaseName + "\"",
            rkNone, {}, 0, {});
    }
    finish();
}

void Dialect1Reader::line(std::string_view l) {
    if (m_inComment) {
        const size_t close = l.find("*/");
        if (close == std::string_view::npos) return;
        m_inComment = false;
        l = l.substr(close + 2);
        if (OnlyBlanks(l)) return;
    }
    if (m_cur != sNone) {
        const size_t p = FirstNonBlank(l);
        if (p == l.size()) return;  // blank lines between fields are nothing
        if (l.compare(p, 2, "/*") == 0) {
            finding(lfCommentNotKept, "a save leaves it out", m_cur, l);
            const size_t close = l.find("*/", p + 2);
            if (close == std::string_view::npos) {
                m_inComment = true;
                return;
            }
            if (!OnlyBlanks(l.substr(close + 2))) line(l.substr(close + 2));
            return;
        }
    }
    blockLine(l);
}

// Gives up the open record of section s. Only startedAt is cleared: the values stay in the
// section, which is why the wording can say that the next record of the kind starts from them.
void Dialect1Reader::unfinished(int s, const std::string& why, bool carries) {
    if (s == sNone || !recordOpen(s)) return;
    const std::string name = m_sec[static_cast<size_t>(s)].values[0];
    std::string detail = recordWords(s) + " is not loaded (" + why + ")";
    if (carries && s != sZone) detail += "; the next " + KindLower(kindOf(s)) + " starts from its values";
    finding(lfUnfinishedRecord, detail, s, m_line, &name);
    m_rec[static_cast<size_t>(s)].startedAt = 0;
}

// For a second opening line of the same kind with no closing line between: the record is started
// again over the values already read, so fields the new block does not set keep the old ones.
void Dialect1Reader::merged(int s, const std::string& why) {
    const std::string name = m_sec[static_cast<size_t>(s)].values[0];
    finding(lfUnfinishedRecord, recordWords(s) + " merges into the next one (" + why + ")", s, m_line, &name);
    startRecord(s);
}

void Dialect1Reader::blockLine(std::string_view l) {
    const size_t eq = l.find('=');
    bool block = false;
    // Only keys beginning like a block name are worth building.
    char initial = '\0';
    if (eq != std::string_view::npos && eq > 0) initial = fast::KeyInitial(l, eq);
    if (initial == 'Z' || initial == 'M' || initial == 'O' || initial == 'L' || initial == 'E') {
        fast::LineKey(l, eq, m_key);
        int opens = -1, closes = -1;
        // Most keys are field names: the length alone rules them out.
        const std::string_view k(m_key);
        switch (k.size()) {
            case 4:
                if (k == "ZONE") opens = sZone;
                break;
            case 6:
                if (k == "MOBILE")
                    opens = sMobile;
                else if (k == "OBJECT")
                    opens = sObject;
                break;
            case 7:
                if (k == "ENDZONE") closes = sZone;
                break;
            case 8:
                if (k == "LOCATION" && m_cur != sMobile && m_cur != sObject) opens = sLocation;
                break;
            case 9:
                if (k == "ENDMOBILE")
                    closes = sMobile;
                else if (k == "ENDOBJECT")
                    closes = sObject;
                break;
            case 11:
                if (k == "ENDLOCATION") closes = sLocation;
                break;
            default:
                break;
        }
        if (opens >= 0) {
            block = true;
            if (m_cur != sNone) {
                const std::string why =
                    Article(m_key) + m_key + " line came before END" + kSectionNames[m_cur];
                if (m_cur == opens)
                    merged(m_cur, why);
                else
                    unfinished(m_cur, why, true);
            }
            m_cur = opens;
            if (!recordOpen(opens)) startRecord(opens);
        } else if (closes >= 0) {
            block = true;
            if (m_cur != closes) {
                if (m_cur != sNone)
                    unfinished(m_cur, Article(m_key) + m_key + " line came before END" + kSectionNames[m_cur],
                               true);
                finding(lfCloseWithoutOpen,
                        std::string(closes == sZone
                                        ? "the zone information"
                                        : Article(KindLower(kindOf(closes))) + KindLower(kindOf(closes))) +
                            " is completed from whatever values were left",
                        closes, l, &m_noName);
            }
            m_cur = sNone;
            if (closes == sZone)
                completeZone();
            else
                completeRecord(kindOf(closes), true, true, closes == sLocation, true);
            return;
        }
    }
    if (m_cur == sNone) {
        if (!block && strayOutside(l)) finding(lfOutsideSections, "not read", -1, l);
        return;
    }
    SectionData& d = m_sec[m_cur];
    const KeyMatch m = MatchKeyLine(l, d, 1);
    if (m.slot < 0) {
        Progress& pr = m_rec[m_cur];
        const long cf = pr.current;
        if (cf < 0 || static_cast<size_t>(cf) >= d.fieldCount()) {
            finding(lfDroppedLine, "no field of the block to add it to: not read", m_cur, l);
            return;
        }
        const size_t slot = static_cast<size_t>(cf);
        if (d.isDelimited[slot]) {
            finding(lfDroppedLine, "after the text of " + ShownField(d.defs, slot) + ": not kept", m_cur, l);
            return;
        }
        std::string& v = d.values[slot];
        v += "\r\n";
        v += l;
        if (!d.isTextType[slot])
            finding(lfContinuationNotText, "appended to " + ShownField(d.defs, slot), m_cur, l);
        return;
    }
    const size_t slot = static_cast<size_t>(m.slot);
    markSet(m_cur, slot);
    if (d.isDelimited[slot] && !m.bareEndTrap) {
        const size_t at = m.eq != std::string_view::npos ? m.eq : l.find('=');
        if (at != std::string_view::npos) {
            startText(m_cur, slot, l.substr(at + 1));
            return;
        }
    }
    KeyLineValue(l, d, m, 1, d.values[slot]);
}

// Moves the values out to m_zoneValues and empties the section. A later completed ZONE block
// replaces the result of an earlier one. The name is copied first, because the loop moves
// values[0] away while findings still need it.
void Dialect1Reader::completeZone() {
    SectionData& s = m_sec[sZone];
    Progress& p = m_rec[sZone];
    const size_t n = s.fieldCount();
    if (n >= 1) s.values[n - 1] = s.values[0];
    const std::string name = s.values[0];
    std::vector<std::string> zv(n + 1);
    for (size_t j = 0; j < n; ++j) {
        std::string& v = s.values[j];
        if (!s.isDelimited[j]) {
            // An empty value followed by a continuation line starts with a line break. One break
            // is taken off each end, no more: "\r\n\r\nabc" keeps its second one.
            if (v.size() >= 2 && v[0] == '\r' && v[1] == '\n') v.erase(0, 2);
            if (v.size() >= 2 && v[v.size() - 2] == '\r' && v.back() == '\n') v.resize(v.size() - 2);
        }
        if (fast::HasControl(v)) {
            finding(lfControlCharacter, "a zone value, replaced by a blank", sZone, m_line, &name);
            v = SafeValue(std::move(v));
        }
        zv[j] = std::move(v);
        // A moved-from string may hold anything, so it is cleared to let the next ZONE block start
        // empty.
        v.clear();
    }
    std::fill(p.inFile.begin(), p.inFile.end(), 0);
    p.startedAt = 0;
    p.current = -1;
    m_zoneValues = std::move(zv);
}

void Dialect1Reader::endOfFile() {
    if (textOpen()) endTextAtEof();
    if (m_inComment) finding(lfCommentNotKept, "the file ends inside this comment", -1, m_line);
    if (m_cur == sNone || !recordOpen(m_cur)) return;
    Progress& p = m_rec[static_cast<size_t>(m_cur)];
    const std::string name = m_sec[static_cast<size_t>(m_cur)].values[0];
    finding(lfUnfinishedRecord,
            recordWords(m_cur) + " is not loaded (the file ended before END" +
                std::string(kSectionNames[m_cur]) + ")",
            m_cur, p.startedText, &name, p.startedAt);
    p.startedAt = 0;
}

}  // namespace kestrane
