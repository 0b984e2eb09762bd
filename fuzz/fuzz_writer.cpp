// The writer over zones the loaders made from arbitrary input (the first
// byte picks the dialect), and the loader over the writer's output.
#include "LoaderTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    return FuzzLoad(data + 1, size - 1, data[0] & 1, true);
}
