#include "hexasort/HexaSortServices.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <random>

// Stand-ins until the engine's store, generator and log are in the build.
namespace {
std::map<std::string, int>& store() {
    static std::map<std::string, int> values;
    return values;
}
std::mt19937& generator() {
    static std::mt19937 g{std::random_device{}()};
    return g;
}
}  // namespace

int hexaStoredInt(const std::string& key, int fallback) {
    auto it = store().find(key);
    return it == store().end() ? fallback : it->second;
}

void hexaStoreIntUnflushed(const std::string& key, int value) { store()[key] = value; }

int hexaRandomInt(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(generator());
}

void hexaLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}
