// Balances saturate instead of wrapping, never go below 0, and a stored value
// out of range is clamped when read, with one log line per key.

#include <gtest/gtest.h>

#include <climits>

#include "ShellFixture.h"
#include "engine/platform/SettingsStore.h"
#include "shell/Balance.h"

namespace {

// Checks the arithmetic and the storing of balances through the shared settings store. Every
// operation reads the stored value by key, brings it into 0 to INT_MAX and, when it writes, either
// flushes at once or leaves that to the caller. A second store opened on the same folder tells
// what reached the file.
class BalanceTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // The keys already warned about are remembered outside the fixture, so a key reported in
        // an earlier test would stay silent here.
        Balance::resetReported();
    }
    eng::SettingsStore& store() { return eng::SettingsStore::getInstance(); }
};

// 2147483600 + 100 is 2147483700, above INT_MAX, so the result stops at 2147483647. A stored -50
// counts as 0 before 20 is added, giving 20.
TEST_F(BalanceTest, AddSaturatesAtBothEnds) {
    struct Case {
        int stored;
        long long delta;
        int expected;
    } cases[] = {
        {500, 25, 525},        {2147483600, 100, INT_MAX},  // the pop-it bonus that used to wrap
        {INT_MAX, 1, INT_MAX}, {10, -25, 0},                // never below 0
        {0, LLONG_MIN, 0},     {0, LLONG_MAX, INT_MAX},
        {-50, 20, 20},  // a stored negative reads as 0 first
    };
    for (const auto& c : cases) {
        store().setIntegerForKey("gCoin", c.stored);
        EXPECT_EQ(Balance::add("gCoin", c.delta), c.expected) << c.stored << " + " << c.delta;
        EXPECT_EQ(store().getIntegerForKey("gCoin"), c.expected);
    }
}

// A refused spend leaves the balance alone. A negative amount is refused too, as taking away -5
// would add 5.
TEST_F(BalanceTest, SpendTakesExactlyEnoughAndRefusesLess) {
    store().setIntegerForKey("Coin_Count", 100);
    EXPECT_FALSE(Balance::spend("Coin_Count", 101));
    EXPECT_EQ(store().getIntegerForKey("Coin_Count"), 100);
    EXPECT_TRUE(Balance::spend("Coin_Count", 100));
    EXPECT_EQ(store().getIntegerForKey("Coin_Count"), 0);
    EXPECT_FALSE(Balance::spend("Coin_Count", -5));
    EXPECT_EQ(store().getIntegerForKey("Coin_Count"), 0);
}

TEST_F(BalanceTest, StoredNegativeIsClampedWithOneWarningPerKey) {
    store().setIntegerForKey("gBTHint", INT_MIN);
    stage->clearLog();
    EXPECT_EQ(Balance::get("gBTHint"), 0);
    EXPECT_EQ(Balance::get("gBTHint"), 0);
    int lines = 0;
    for (const auto& l : stage->logLines())
        if (l.text.find("gBTHint") != std::string::npos && l.priority >= eng::kLogWarn) ++lines;
    EXPECT_EQ(lines, 1);
}

TEST_F(BalanceTest, SetClampsAndFlushes) {
    EXPECT_EQ(Balance::set("gCoinWon", -3), 0);
    EXPECT_EQ(Balance::set("gCoinWon", 1LL << 40), INT_MAX);
    eng::SettingsStore reread(store().getDataDirectory());
    EXPECT_EQ(reread.getIntegerForKey("gCoinWon"), INT_MAX);
}

// Memory goes 100 + 50 - 20 = 130 at once, while the file still holds 100 until flush is called.
TEST_F(BalanceTest, ALaterWriteWaitsForTheCallersFlush) {
    store().setIntegerForKey("gCoin", 100);
    store().flush();
    Balance::add("gCoin", 50, Balance::Flush::Later);
    Balance::spend("gCoin", 20, Balance::Flush::Later);
    EXPECT_EQ(Balance::get("gCoin"), 130);
    EXPECT_EQ(eng::SettingsStore(store().getDataDirectory()).getIntegerForKey("gCoin"), 100);
    store().flush();
    EXPECT_EQ(eng::SettingsStore(store().getDataDirectory()).getIntegerForKey("gCoin"), 130);
}

}  // namespace
