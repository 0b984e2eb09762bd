// The INI reader and writer over arbitrary files.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "config/Config.h"
#include "config/FileOps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [text, query] = SplitInput(data, size);
    const std::string path = ScratchFile("fuzz.kq", text);
    clsFileOps ops;
    // Ask for every "[section]" / "key" pair named in the query part, and the usual ones.
    std::vector<std::string> words = {"GENERAL",  "CodeBase", "MOBILE", "param", "P1",
                                      "INCLUDES", "PARAM",    "CFLAGS", "FLAGS"};
    size_t start = 0;
    for (size_t i = 0; i <= query.size(); ++i)
        if (i == query.size() || query[i] == '\n') {
            words.push_back(query.substr(start, i - start));
            start = i + 1;
        }
    for (size_t i = 0; i + 1 < words.size() && i < 64; ++i) {
        const std::string v = ops.uGetKeyValue(path, words[i], words[i + 1], "d");
        if (v.size() > 254) __builtin_trap();
    }
    ReadCodeBase(ops, path);
    for (const char* s : {"MOBILE", "OBJECT", "LOCATION", "ZONE"}) {
        (void)ReadDefinitions(ops, path, s);
        (void)ReadEditorFields(ops, path, s);
    }
    (void)ReadIncludes(ops, path);
    (void)ReadFlagList(ops, path, "CFLAGS");
    if (words.size() > 10) {
        (void)ops.uAddKey(path, words[9], words[10], "v");
        (void)ops.uDeleteKeyValue(path, words[9], words[10]);
        (void)ops.uDeleteKey(path, words[9], words[10]);
        (void)ops.uDeleteSection(path, words[9]);
    }
    return 0;
}
