#pragma once
// The persistent key-value settings store: bool, int, float and string values
// in memory, written to one file by an explicit flush. A key never written
// reads as false, 0, 0.0 or "". A flush is durable and atomic: the new file is
// written beside the old one, synced, and renamed over it; the previous good
// file stays as a backup. A damaged file is set aside, never overwritten.
//
// Files in the data folder: "settings.plist" (the store), "settings.plist.bak"
// (the previous flush), "settings.plist.tmp" (a flush in progress) and
// "settings.plist.damaged[.N]" (files that could not be read). Only a regular
// file of at most kMaxFileBytes is read; anything else at the path (a folder,
// a device, a larger file) is damaged as well. Something at the path of the
// flush in progress that is no file (a folder) is set aside the same way. A
// file that exists but cannot be opened or read (no permission, an I/O error)
// is not damage: it stays in place, and the run starts empty and saves nothing
// over it. A key the file holds twice is logged; its last value is kept.
//
// A getter reads a value of another kind by the Value rules (a string's
// leading number, an array as 0 or off, a number beyond the int range as the
// nearest int); a string, array or dictionary read as a number or a switch, a
// switch read as a number, a real read as an int, or an array or dictionary
// read as text, is logged once per key. An integer of the file beyond the int
// range is held as a double of its value.

#include <cstddef>
#include <set>
#include <string>

#include "engine/core/io/Value.h"
#include "engine/platform/SettingsFiles.h"

namespace eng {

class SettingsStore {
public:
    /// The store the game uses. Until setDataDirectory is called it opens the
    /// default folder on first use.
    static SettingsStore& getInstance();

    /// $XDG_DATA_HOME/ombrel, else $HOME/.local/share/ombrel (else ./ombrel-data).
    static std::string defaultDataDirectory();

    /// A store that opens its folder lazily (on first use).
    SettingsStore() = default;
    /// A store on the given folder, loaded at once.
    explicit SettingsStore(const std::string& directory);
    /// As above, on files of the caller's (which must outlive the store).
    SettingsStore(const std::string& directory, SettingsFiles& files);

    /// Far above any real store (a few hundred keys take some kilobytes).
    static constexpr size_t kMaxFileBytes = 4u << 20;

    /// Switches to a folder (created when missing) of the system's files and
    /// loads its file; values in memory that were not flushed are dropped.
    void setDataDirectory(const std::string& directory);
    /// As above, on files of the caller's (which must outlive their use).
    void setDataDirectory(const std::string& directory, SettingsFiles& files);
    const std::string& getDataDirectory();
    /// Full path of the store file.
    std::string getFilePath();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = std::string());

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);

    /// Writes the values to the file; returns false (and logs) when it could not
    /// write it or make it durable (the next flush then writes it again).
    /// Inside a FlushBatch it only asks for the batch's flush and returns true.
    bool flush();

    /// While one is alive, the store's flushes are put off to its end, where
    /// a single flush stores every value written meanwhile (if any flush was
    /// asked for). For runs of writes that each flush but belong together,
    /// such as the defaults of a first launch: one save instead of one each,
    /// and a power cut keeps all of them or none. Batches nest; the outermost
    /// one flushes. Main thread only, like the store.
    class FlushBatch {
    public:
        explicit FlushBatch(SettingsStore& store = SettingsStore::getInstance());
        ~FlushBatch();
        FlushBatch(const FlushBatch&) = delete;
        FlushBatch& operator=(const FlushBatch&) = delete;

    private:
        SettingsStore& store_;
    };

    /// Saves so far: flushes that set out to write the file (a flush with
    /// nothing new to store is none). One player action makes one save, so
    /// a power cut keeps all of its keys or none.
    long saveCount() const { return saves_; }

    /// Forgets every value and deletes the store file and its backup (a fresh
    /// install); damaged files set aside are kept.
    void reset();

    /// Values currently in memory.
    const ValueMap& values();

    /// Names "settings.plist.damaged" and "settings.plist.damaged.1" up to
    /// this number take the files set aside; with all taken, the last is
    /// replaced (and the loss logged).
    static constexpr int kMaxAside = 99;

private:
    enum class Wanted { Switch, Integer, Real, Text };
    /// How a read of a store file ended: unreadable is an open or read that
    /// failed (a momentary error, not damage).
    enum class Read { Ok, Unreadable, Damaged };

    void openDirectory(const std::string& directory);
    void ensureOpen();
    void load();
    Read readFileInto(const std::string& path, ValueMap& out, std::string& why) const;
    /// Moves a file to the first free damaged name; returns that name ("" when it could not).
    std::string setAside(const std::string& path) const;
    /// Removes what lies at the path of a flush in progress; what cannot be
    /// removed (a folder) is set aside, with a line. False when it stays.
    bool clearTheWay(const std::string& tmp) const;
    /// Keeps a file that cannot be read in place: the run starts empty and
    /// saves nothing over it (one line; before starts it).
    void holdFile(const std::string& path, const std::string& why, const char* before);
    void set(const std::string& key, Value v);
    const Value* find(const std::string& key);
    /// Logs, once per key, a value of a kind the getter cannot really read.
    void reportKind(const std::string& key, const Value& v, Wanted wanted, const char* readAs,
                    const std::string& result);

    SettingsFiles* files_ = &SettingsFiles::system();
    std::string directory_;
    bool open_ = false;
    bool dirty_ = false;
    bool mainGood_ = false;     // the store file on disk is one we read or wrote (fit to be the backup)
    bool held_ = false;         // a store file could not be read: this run leaves the files alone
    int batches_ = 0;           // FlushBatch scopes open
    bool flushPutOff_ = false;  // a flush was asked for inside them
    long saves_ = 0;
    ValueMap values_;
    std::set<std::string> reportedKinds_;  // keys whose kind was logged
};

}  // namespace eng
