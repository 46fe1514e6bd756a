// libFuzzer target for the settings store's start: whatever bytes lie in
// "settings.plist" (with or without a good backup beside it), the store opens
// without a crash, reads every value safely, and its next flush leaves a file
// that a fresh start reads back with the value just written.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "fuzz/FuzzFolder.h"

namespace {

const std::string& folder() {
    static const std::string dir = fuzz::makeRunFolder("store");
    return dir;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

const char kGoodBackup[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
    "<key>gCoin</key><integer>500</integer><key>isSFX</key><true/></dict></plist>\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string dir = folder();
    for (const char* name : {"settings.plist", "settings.plist.bak", "settings.plist.damaged", "settings.plist.tmp"})
        ::unlink((dir + "/" + name).c_str());
    const bool withBackup = size > 0 && (data[0] & 1);
    if (size > 0) {
        ++data;
        --size;
    }
    writeFile(dir + "/settings.plist", data, size);
    if (withBackup)
        writeFile(dir + "/settings.plist.bak", reinterpret_cast<const uint8_t*>(kGoodBackup), sizeof kGoodBackup - 1);

    {
        eng::SettingsStore store(dir);
        for (const auto& kv : store.values()) {
            (void)store.getIntegerForKey(kv.first);
            (void)store.getBoolForKey(kv.first);
            (void)store.getFloatForKey(kv.first);
            (void)store.getStringForKey(kv.first);
        }
        store.setIntegerForKey("fuzzMark", 1234);
        if (!store.flush()) std::abort();
    }
    {
        eng::SettingsStore again(dir);
        if (again.getIntegerForKey("fuzzMark") != 1234) std::abort();
    }
    // The store's log lines pile up in memory: an input that leaves more
    // memory than it found would make libFuzzer give up its leak check.
    eng::clearLogLines();
    return 0;
}
