#include <cstdio>

int main() {
    std::fprintf(stderr, "kestrane-zone: not built yet\n");
    return 2;
}
