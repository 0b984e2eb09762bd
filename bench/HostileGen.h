#pragma once
// Zone files made to cost a loader as much as they can: a finding every few
// bytes, huge names, huge lines, a file of 200 MB. Dialect 0, read with
// configText() (or a configuration with the same stats).
#include <fstream>
#include <string>
#include <vector>

namespace hostilegen {

// A dialect 0 configuration with the usual exits n, e, s, w, u, d.
inline std::string configText() {
    return "[GENERAL]\nCodeBase=0\n[INCLUDES]\nPARAM=1\nP1=undef.h\n"
           "[ZONE]\nparam=2\nP1=Name,0\nP2=Author,3\n"
           "[MOBILE]\nparam=4\nP1=Name,0\nP2=Pname,3\nP3=Strength,1\nP4=End,0\n"
           "[OBJECT]\nparam=3\nP1=Name,0\nP2=Desc,3\nP3=End,0\n"
           "[LOCATION]\nparam=10\nP1=Label,0\nP2=n,7\nP3=e,7\nP4=s,7\nP5=w,7\nP6=u,7\nP7=d,7\nP8=lflags,2\n"
           "P9=Title,3\nP10=Description,4\nOPTIONAL=,n,e,s,w,u,d,\n";
}

// One location whose header holds `exits` tokens "qN:x", none of which
// names a field: a finding every 8 or 9 bytes, all of one line (5,000 exits
// make about 39 KB, 20,000 about 169 KB). Its flag line is named flagsStat.
inline std::string exitsHeader(int exits, const std::string& flagsStat = "lflags") {
    std::string s = "%locations\nstart";
    for (int i = 0; i < exits; ++i) s += " q" + std::to_string(i) + ":x";
    return s + ";\n" + flagsStat + " { }\nA title^\nA room.\n^\n";
}

// A mobile named by one line of nameBytes bytes, then `junk` lines that the
// server appends to that name, each a finding about that record.
inline std::string hugeNameThenJunk(size_t nameBytes, int junk) {
    std::string s = "%mobiles\nName = " + std::string(nameBytes, 'n') + "\n";
    for (int i = 0; i < junk; ++i) s += "junk line " + std::to_string(i) + "\n";
    return s;
}

// `lines` short lines inside a section, each a finding of its own line.
inline std::string commentLines(int lines) {
    std::string s = "%mobiles\nName = a\n";
    for (int i = 0; i < lines; ++i) s += "/* c */\n";
    return s + "End = a\n";
}

// A zone file of over 200 MB, written to `path` as it is made, never whole
// in memory: 200,000 comment lines, a mobile "guard" (its short name under
// the stat `pnameStat`), then one location "gate" (with `gateExits` in its
// header, when given) whose description holds the bulk, 186 MB. Both the
// skipped and the appended paths of a loader get their share. CR LF lines.
inline void writeTwoHundredMegabytes(const std::string& path, const std::string& pnameStat,
                                     const std::string& gateExits = "") {
    std::ofstream f(path, std::ios::binary);
    const std::string comment = "/* " + std::string(76, '*') + "\r\n";
    const std::string text = std::string(78, 'd') + "\r\n";
    for (int i = 0; i < 200000; ++i) f << comment;
    f << "%mobiles\r\nName = guard\r\n"
      << pnameStat << " = \"The Guard\"\r\nEnd = guard\r\n%locations\r\ngate"
      << (gateExits.empty() ? "" : " " + gateExits) << ";\r\nThe Gate^\r\n";
    for (long long size = 0; size < 186LL << 20; size += static_cast<long long>(text.size())) f << text;
    f << "^\r\n";
}

struct Shape {
    std::string name;
    std::string text;
};

// The shapes the benchmarks and a quick check with the command-line tool
// measure.
inline std::vector<Shape> shapes() {
    return {
        {"Exits5000", exitsHeader(5000)},
        {"Exits20000", exitsHeader(20000)},
        {"Exits40000", exitsHeader(40000)},  // about 349 KB
        {"HugeName1MBJunk4000", hugeNameThenJunk(1 << 20, 4000)},
        {"CommentLines100000", commentLines(100000)},
    };
}

}  // namespace hostilegen
