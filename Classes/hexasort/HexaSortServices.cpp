/*
 * Forwards stored integers to the settings store, draws random numbers from one process-wide
 * generator and writes log lines to stderr.
 */
#include "hexasort/HexaSortServices.h"

#include <cstdarg>
#include <cstdio>
#include <random>

#include "engine/platform/SettingsStore.h"

// Stand-ins until the engine's generator and log are in the build.
namespace {
// Seeded on the first call and then kept, so successive draws continue one sequence.
std::mt19937& generator() {
    static std::mt19937 g{std::random_device{}()};
    return g;
}
}  // namespace

int hexaStoredInt(const std::string& key, int fallback) {
    return eng::SettingsStore::getInstance().getIntegerForKey(key, fallback);
}

void hexaStoreIntUnflushed(const std::string& key, int value) {
    eng::SettingsStore::getInstance().setIntegerForKey(key, value);
}

// low must not exceed high, or the distribution's behaviour is undefined.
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
