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
// a device, a larger file) is damaged as well.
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

    /// Switches to a folder (created when missing) and loads its file;
    /// values in memory that were not flushed are dropped.
    void setDataDirectory(const std::string& directory);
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

    /// Forgets every value and deletes the store file and its backup (a fresh
    /// install); damaged files set aside are kept.
    void reset();

    /// Values currently in memory.
    const ValueMap& values();

private:
    enum class Wanted { Switch, Integer, Real, Text };

    void ensureOpen();
    void load();
    bool readFileInto(const std::string& path, ValueMap& out, std::string& why) const;
    void setAside(const std::string& path) const;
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
    int batches_ = 0;           // FlushBatch scopes open
    bool flushPutOff_ = false;  // a flush was asked for inside them
    ValueMap values_;
    std::set<std::string> reportedKinds_;  // keys whose kind was logged
};

}  // namespace eng
