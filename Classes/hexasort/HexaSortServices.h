#pragma once
// The few engine services the level table uses: the settings store, the
// engine's uniform integer generator and the debug log. Kept behind these
// functions so the table reads the same wherever the services come from.

#include <string>

/// The stored int under `key`, `fallback` when the key was never written.
int hexaStoredInt(const std::string& key, int fallback);
/// Stores an int under `key` without flushing the store to disk.
void hexaStoreIntUnflushed(const std::string& key, int value);
/// A uniform integer from `low` to `high`, both included.
int hexaRandomInt(int low, int high);
/// One debug line in the game's log.
void hexaLog(const char* format, ...);
