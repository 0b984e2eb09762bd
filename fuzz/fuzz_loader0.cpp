// The dialect 0 loader over arbitrary configurations and zone bytes.
#include "LoaderTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzLoad(data, size, 0, false);
}
