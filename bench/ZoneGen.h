#pragma once
// Generated zones for the benchmarks: a configuration of about 40 fields per
// kind and zone text of a given number of lines, in either dialect.
#include <string>

namespace zonegen {

inline const char* const kTypes = "1311324113";  // a mix of numbers, texts, flags, long texts

inline std::string configText(int dialect) {
    std::string s = "[GENERAL]\nCodeBase=" + std::to_string(dialect) + "\n[INCLUDES]\nPARAM=0\n";
    const char* kinds[] = {"MOBILE", "OBJECT", "LOCATION", "ZONE"};
    for (int k = 0; k < 4; ++k) {
        const std::string kind = kinds[k];
        s += "[" + kind + "]\nparam=40\n";
        s += "P1=" + std::string(dialect == 1 ? kind : (k == 2 ? "Label" : "Name")) + ",0\n";
        for (int i = 2; i <= 39; ++i) {
            std::string stat = "Stat" + std::to_string(i);
            char type = kTypes[i % 10];
            if (dialect == 0 && k == 2) {
                if (i == 2) stat = "n", type = '7';
                if (i == 3) stat = "s", type = '7';
                if (i == 4) stat = "lflags", type = '2';
                if (i == 5) stat = "Title", type = '3';
                if (i == 6) stat = "Description", type = '4';
            }
            s += "P" + std::to_string(i) + "=" + stat + "," + type + "\n";
        }
        s += "P40=" + std::string(dialect == 1 ? "END" + kind : (k == 2 ? "Extra" : "End")) + ",0\n";
        // The exits a dialect 0 location writes at all.
        if (dialect == 0 && k == 2) s += "OPTIONAL=,n,s,\n";
    }
    return s;
}

// A zone of about `lines` lines: mostly mobiles and objects, a share of locations.
inline std::string zoneText(int dialect, long lines) {
    std::string z;
    z.reserve(static_cast<size_t>(lines) * 30);
    long n = 0;
    auto line = [&](const std::string& l) {
        z += l;
        z += "\r\n";
        ++n;
    };
    long record = 0;
    auto field = [&](int i, const std::string& stat) {
        const char type = kTypes[i % 10];
        if (type == '1')
            line(stat + " = " + std::to_string(record * 7 % 1000));
        else if (type == '2')
            line(dialect == 0 ? stat + " { NoGet Lit }" : stat + " = NoGet,Lit");
        else if (type == '3')
            line(stat + " = \"Some text of record " + std::to_string(record) + "\"");
        else {
            line(stat + " = \"A longer text that goes on");
            line("over a second line.\"");
        }
    };
    if (dialect == 0) line("%mobiles");
    while (n < lines) {
        ++record;
        const std::string name = "rec" + std::to_string(record);
        const int kind = static_cast<int>(record % 5);  // 0,1: mobiles; 2,3: objects; 4: locations
        if (dialect == 0) {
            if (kind == 4) {
                // Dialect 0 sections: marker changes carry most records as mobiles.
                line("%locations");
                line(name + " n:rec1 s:rec2;");
                line("lflags { Dark }");
                line("Room " + name + "^");
                line("A plain room.");
                line("With two lines.");
                line("^");
                line("%mobiles");
                continue;
            }
            line("Name = " + name);
            for (int i = 2; i <= 39; i += 3) field(i, "Stat" + std::to_string(i));
            line("End = " + name);
            line("");
        } else {
            const char* kinds[] = {"MOBILE", "MOBILE", "OBJECT", "OBJECT", "LOCATION"};
            const std::string k = kinds[kind];
            line(k + " = " + name);
            for (int i = 2; i <= 39; i += 3) field(i, "Stat" + std::to_string(i));
            line("END" + k + " = " + name);
            line("");
        }
    }
    return z;
}

}  // namespace zonegen
