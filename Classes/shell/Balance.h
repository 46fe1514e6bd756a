#pragma once
// The one way the game changes a balance or a counter it adds to ("gCoin",
// "gCoinWon", "gCoinWonUnpaid", "gBTHint", "Coin_Count", the hint and tool
// counts): sums saturate at the int limit instead of wrapping, nothing is ever
// written below 0, and a stored value outside [0, INT_MAX] is clamped when it
// is read, with one log line the first time for that key.

#include <string>

namespace Balance {

/// The largest balance the game keeps.
constexpr int kMax = 2147483647;

/// A + b clamped to [0, kMax], with no overflow on the way.
int saturatingAdd(long long a, long long b);

/// The stored value of key, clamped to [0, kMax] (one log line per key when
/// the stored value lies outside).
int get(const std::string& key);

/// Whether a write flushes the store at once, or waits for the caller's one
/// flush of several writes that belong together.
enum class Flush { Now, Later };

/// Stores value clamped to [0, kMax] and flushes (unless Later); returns what
/// was stored.
int set(const std::string& key, long long value, Flush flush = Flush::Now);

/// Adds delta (negative to take away) to the clamped stored value, saturating
/// at both ends; flushes (unless Later); returns the new value.
int add(const std::string& key, long long delta, Flush flush = Flush::Now);

/// Takes price off key when the balance covers it (a balance equal to the
/// price does); flushes and returns true, or leaves the store alone and
/// returns false. A negative price is refused.
bool spend(const std::string& key, int price, Flush flush = Flush::Now);

/// Forgets which keys were already reported (tests start fresh).
void resetReported();

}  // namespace Balance
