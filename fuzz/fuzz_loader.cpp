// Both loaders over an arbitrary configuration and arbitrary zone bytes;
// then the writer over what was loaded. The first byte of the zone part
// picks the dialect when the configuration does not.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "config/Config.h"
#include "loader/Loader.h"
#include "writer/Writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [config, zoneBytes] = SplitInput(data, size);
    const std::string flagFile = ScratchFile("fuzz.kq", config);
    for (int codeBase = 0; codeBase <= 1; ++codeBase) {
        clsFileOps ops;
        Zone zone;
        ParseState state;
        auto loaded = LoadZoneBytes(ops, flagFile, codeBase, zoneBytes, "/fuzz/some.zone", zone, state);
        if (!loaded) continue;
        WriterOptions options;
        options.codeBase = codeBase;
        options.unixLineBreaks = !zoneBytes.empty() && (zoneBytes[0] & 1);
        std::vector<std::string> values = zone.ZoneValues;
        (void)BuildZoneText(ops, flagFile, options, zone, values);
    }
    return 0;
}
