/*
 * Keeps stored counters between 0 and kMax: reads go through get, and add and spend both write
 * through set. Each change is a read followed by a write, with no locking here.
 */
#include "shell/Balance.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/core/io/Value.h"
#include "engine/platform/SettingsStore.h"

namespace Balance {

namespace {

std::set<std::string>& reported() {
    static std::set<std::string> keys;
    return keys;
}

eng::SettingsStore& store() { return eng::SettingsStore::getInstance(); }

int clampToRange(long long v) {
    if (v < 0) return 0;
    if (v > kMax) return kMax;
    return static_cast<int>(v);
}

}  // namespace

int saturatingAdd(long long a, long long b) {
    // Bounding both operands far inside the 64-bit range keeps the sum exact.
    constexpr long long kBound = 1LL << 40;
    // With bounds of 2^40 the sum cannot overflow, yet still passes kMax when it should:
    // 2147483640 + 100 comes back as 2147483647.
    a = a < -kBound ? -kBound : (a > kBound ? kBound : a);
    b = b < -kBound ? -kBound : (b > kBound ? kBound : b);
    return clampToRange(a + b);
}

int get(const std::string& key) {
    const int stored = store().getIntegerForKey(key);
    if (stored < 0) {
        // The insert succeeds once per key, so repeated reads don't flood the log.
        if (reported().insert(key).second)
            eng::logWarning("Balance: stored %s = %d is below 0, read as 0", key.c_str(), stored);
        return 0;
    }
    return stored;
}

int set(const std::string& key, long long value, Flush flush) {
    const int v = clampToRange(value);
    store().setIntegerForKey(key, v);
    if (flush == Flush::Now) store().flush();
    return v;
}

int add(const std::string& key, long long delta, Flush flush) {
    // A negative stored value counts as 0 here: adding 5 to -3 stores 5.
    return set(key, saturatingAdd(get(key), delta), flush);
}

bool spend(const std::string& key, int price, Flush flush) {
    // Subtracting a negative price would raise the balance.
    if (price < 0) return false;
    const int have = get(key);
    if (have < price) return false;
    set(key, static_cast<long long>(have) - price, flush);
    return true;
}

void resetReported() { reported().clear(); }

}  // namespace Balance
