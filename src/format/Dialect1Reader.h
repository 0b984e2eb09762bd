#pragma once
// Reading a dialect 1 (".area") file: blocks framed by key lines named after
// their kind (ZONE ... ENDZONE, MOBILE ... ENDMOBILE and so on), every field
// a key line, texts between delimiters as in dialect 0.
#include "format/ReaderCore.h"

namespace kestrane {

class Dialect1Reader : public ReaderCore {
public:
    Dialect1Reader(const ZoneReadInput& input, ZoneReadOutput& output);
    void run(std::string_view text);

private:
    void line(std::string_view line);
    void blockLine(std::string_view line);
    void unfinished(int s, const std::string& why, bool carries);
    void merged(int s, const std::string& why);
    void completeZone();
    void endOfFile();

    int m_cur = sNone;
    std::string m_key;
    bool m_inComment = false;
    std::optional<std::vector<std::string>> m_zoneValues;
};

}  // namespace kestrane
