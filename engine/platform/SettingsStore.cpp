/*
 * Keeps settings as keys and values in memory, loaded from a property list on first use and
 * written back as a whole by flush. Setters change memory and mark the store dirty; flush writes a
 * temporary file, keeps the old one as a backup and renames the new one into place. Loading sorts
 * trouble into two kinds: a damaged file is set aside and the backup is tried, while a file that
 * cannot be read now is left alone and saving is off. Each public call that needs the values goes
 * through ensureOpen first.
 */
#include "engine/platform/SettingsStore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/io/PropertyList.h"

namespace eng {

namespace {

// The backup, temporary and set-aside names are this name with an ending added, so they share its
// folder and a rename between them stays on one file system.
const char* kFileName = "settings.plist";

const char* kindName(Value::Kind kind) {
    switch (kind) {
        case Value::Kind::Null: return "nothing";
        case Value::Kind::Bool: return "a switch";
        case Value::Kind::Int: return "an int";
        case Value::Kind::Float:
        case Value::Kind::Double: return "a real";
        case Value::Kind::String: return "a string";
        case Value::Kind::Vector: return "an array";
        case Value::Kind::Map: return "a dictionary";
    }
    return "?";
}

/// A number no int holds (a count saturates when read as one).
bool beyondInt(const Value& v) {
    // An integer too big for int, such as 3000000000, is held as a double and counts here. A value
    // of kind Int does not, whatever its size.
    const double d = v.asDouble();
    return (v.getKind() == Value::Kind::Float || v.getKind() == Value::Kind::Double) &&
           (d > std::numeric_limits<int>::max() || d < std::numeric_limits<int>::min());
}

}  // namespace

SettingsStore& SettingsStore::getInstance() {
    static SettingsStore instance;
    return instance;
}

std::string SettingsStore::defaultDataDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is passed over, as the XDG rules ask, and HOME is tried next.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/ombrel";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.local/share/ombrel";
    // With neither variable usable, the folder is relative to the working directory.
    return "ombrel-data";
}

SettingsStore::SettingsStore(const std::string& directory) { openDirectory(directory); }

SettingsStore::SettingsStore(const std::string& directory, SettingsFiles& files) : files_(&files) {
    openDirectory(directory);
}

void SettingsStore::setDataDirectory(const std::string& directory) {
    setDataDirectory(directory, SettingsFiles::system());
}

// Values not flushed before the switch are dropped, since load starts by clearing them. The store
// keeps a pointer to files, which must outlive its use here.
void SettingsStore::setDataDirectory(const std::string& directory, SettingsFiles& files) {
    files_ = &files;
    openDirectory(directory);
}

// Trailing slashes go, so "/data//" becomes "/data", but a lone "/" stays. An empty name is filled
// in with the default by ensureOpen.
void SettingsStore::openDirectory(const std::string& directory) {
    directory_ = directory;
    while (directory_.size() > 1 && directory_.back() == '/') directory_.pop_back();
    // Makes ensureOpen run again and load from the new folder.
    open_ = false;
    ensureOpen();
}

const std::string& SettingsStore::getDataDirectory() {
    ensureOpen();
    return directory_;
}

std::string SettingsStore::getFilePath() {
    ensureOpen();
    return directory_ + "/" + kFileName;
}

// Marked open before the work, so a folder that cannot be created is reported once and not tried
// at each access. The store then still works in memory.
void SettingsStore::ensureOpen() {
    if (open_) return;
    open_ = true;
    if (directory_.empty()) directory_ = defaultDataDirectory();
    if (!files_->makeDirectories(directory_))
        logPriority(kLogError, "ombrel", "settings: cannot create the data folder %s: %s", directory_.c_str(),
                    std::strerror(errno));
    load();
}

// Fills out only on Ok; otherwise out is untouched and why holds the reason for the caller's log
// line. The difference between Damaged and Unreadable decides whether the file may be moved.
SettingsStore::Read SettingsStore::readFileInto(const std::string& path, ValueMap& out, std::string& why) const {
    std::string bytes;
    switch (files_->readFile(path, kMaxFileBytes, bytes)) {
        case SettingsFiles::ReadResult::Ok: break;
        case SettingsFiles::ReadResult::Missing: why = "missing"; return Read::Damaged;
        case SettingsFiles::ReadResult::NotRegular: why = "not a regular file"; return Read::Damaged;
        case SettingsFiles::ReadResult::TooLarge:
            why = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
            return Read::Damaged;
        // A file that cannot be opened or read now (no permission, no handle
        // left, an I/O error) may read well the next time: it is not damage.
        case SettingsFiles::ReadResult::Failed: why = std::strerror(errno); return Read::Unreadable;
    }
    // Read quietly because the callers log the reason themselves, along with what they did about
    // it.
    PlistStatus st;
    Value root = readPropertyList(bytes.data(), bytes.size(), path, &st, /*quiet=*/true);
    if (!st.ok) {
        why = st.error + " at byte offset " + std::to_string(st.offset);
        return Read::Damaged;
    }
    if (root.getKind() != Value::Kind::Map) {
        why = "the root is not a dictionary";
        return Read::Damaged;
    }
    for (const std::string& key : st.repeatedKeys)
        logPriority(kLogWarn, "ombrel", "settings: \"%s\" is in %s more than once; the last one is kept", key.c_str(),
                    path.c_str());
    out = std::move(root.asValueMap());
    // Reals of the file are the store's floats; a number beyond the int range
    // (an integer that does not fit, mostly) stays a double, so it is written
    // again as it was read.
    for (auto& [key, v] : out)
        if (v.getKind() == Value::Kind::Double && !beyondInt(v)) v = Value(v.asFloat());
    return Read::Ok;
}

// Tries path.damaged, then path.damaged.1 and so on up to kMaxAside, so earlier damaged files are
// kept. Returns the new name, or an empty string when the rename failed.
std::string SettingsStore::setAside(const std::string& path) const {
    std::string target = path + ".damaged";
    for (int i = 1; i <= kMaxAside && files_->exists(target); ++i) target = path + ".damaged." + std::to_string(i);
    // Still taken after the loop means the names ran out, and the rename below replaces the last
    // one.
    if (files_->exists(target))
        logPriority(kLogError, "ombrel", "settings: every name for a damaged file is taken; %s is replaced by %s",
                    target.c_str(), path.c_str());
    if (!files_->rename(path, target)) {
        logPriority(kLogError, "ombrel", "settings: cannot set %s aside: %s", path.c_str(), std::strerror(errno));
        return "";
    }
    return target;
}

// Makes sure nothing stands at the temporary name. Removing also fails when there is nothing
// there, so the exists test tells that harmless case from a real obstacle.
bool SettingsStore::clearTheWay(const std::string& tmp) const {
    if (files_->remove(tmp) || !files_->exists(tmp)) return true;
    // Not a file a flush left (a folder, mostly): every save would fail on it.
    const std::string aside = setAside(tmp);
    if (aside.empty()) return false;
    logPriority(kLogWarn, "ombrel", "settings: %s stood in the way of saving; set aside as %s", tmp.c_str(),
                aside.c_str());
    return true;
}

// With held_ set, flush refuses to write, so a file that may be fine is not replaced by an empty
// or partial set. Getters and setters go on in memory; reset or opening a folder again ends the
// hold.
void SettingsStore::holdFile(const std::string& path, const std::string& why, const char* before) {
    values_.clear();
    held_ = true;
    logPriority(kLogError, "ombrel", "settings: %scannot read %s (%s); it stays as it is and this run saves nothing",
                before, path.c_str(), why.c_str());
}

// Tries the main file, then the backup, then starts empty. Each outcome sets three flags: held_
// for saving at all, dirty_ for a file that must be written anew, and mainGood_ for a main file
// fit to become the next backup.
void SettingsStore::load() {
    values_.clear();
    dirty_ = false;
    const std::string main = directory_ + "/" + kFileName;
    const std::string backup = main + ".bak";
    reportedKinds_.clear();
    held_ = false;
    clearTheWay(main + ".tmp");  // a flush that never finished, or something else in the way

    std::string why;
    mainGood_ = false;
    if (files_->exists(main)) {
        const Read read = readFileInto(main, values_, why);
        if (read == Read::Ok) {
            mainGood_ = true;
            return;
        }
        // The backup is not used here: saving from it later would replace a main file that may
        // well be newer and whole.
        if (read == Read::Unreadable) {
            holdFile(main, why, "");
            return;
        }
        // Moved rather than deleted, so its contents can still be looked at or rescued.
        setAside(main);
        std::string whyBackup;
        const bool haveBackup = files_->exists(backup);
        const Read backupRead = haveBackup ? readFileInto(backup, values_, whyBackup) : Read::Damaged;
        if (backupRead == Read::Ok) {
            logPriority(kLogError, "ombrel", "settings: %s is damaged (%s); set aside, using the backup", main.c_str(),
                        why.c_str());
        } else if (backupRead == Read::Unreadable) {
            const std::string before = main + " is damaged (" + why + "), set aside; ";
            holdFile(backup, whyBackup, before.c_str());
            return;
        } else {
            values_.clear();
            if (haveBackup) setAside(backup);
            logPriority(kLogError, "ombrel",
                        "settings: %s is damaged (%s); set aside, no usable backup, starting empty", main.c_str(),
                        why.c_str());
        }
        // The main file is gone by now, so the next flush must write one even if no value changes.
        // As mainGood_ is false, that flush leaves the backup it was loaded from in place.
        dirty_ = true;
        return;
    }
    if (files_->exists(backup)) {
        // A flush was interrupted between keeping the backup and putting the new file in place.
        const Read read = readFileInto(backup, values_, why);
        if (read == Read::Ok) {
            logPriority(kLogWarn, "ombrel", "settings: %s missing, using the backup", main.c_str());
        } else if (read == Read::Unreadable) {
            holdFile(backup, why, "");
            return;
        } else {
            values_.clear();
            setAside(backup);
            logPriority(kLogError, "ombrel", "settings: %s missing and its backup is damaged (%s); starting empty",
                        main.c_str(), why.c_str());
        }
        dirty_ = true;
    }
}

const ValueMap& SettingsStore::values() {
    ensureOpen();
    return values_;
}

// The pointer leads into the store's own map; use it before the next set, reset or load.
const Value* SettingsStore::find(const std::string& key) {
    ensureOpen();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void SettingsStore::set(const std::string& key, Value v) {
    ensureOpen();
    auto it = values_.find(key);
    if (it != values_.end()) {
        // Setting the value already held does not mark the store dirty, so the next flush has no
        // write to do for it.
        if (it->second == v) return;
        it->second = std::move(v);
    } else {
        values_.emplace(key, std::move(v));
    }
    dirty_ = true;
}

// Warns when a value's kind does not fit the getter, for instance a string read as an int. It does
// not change the result, which the getter has already worked out.
void SettingsStore::reportKind(const std::string& key, const Value& v, Wanted wanted, const char* readAs,
                               const std::string& result) {
    const Value::Kind kind = v.getKind();
    bool foreign = false;
    switch (kind) {
        case Value::Kind::Vector:
        case Value::Kind::Map: foreign = true; break;
        case Value::Kind::String: foreign = wanted != Wanted::Text; break;
        // Any number reads as a switch (non-zero is on); a switch read as a
        // number, or a real read as a count, is a mix-up of kinds.
        case Value::Kind::Bool: foreign = wanted == Wanted::Integer || wanted == Wanted::Real; break;
        case Value::Kind::Float:
        case Value::Kind::Double: foreign = wanted == Wanted::Integer; break;
        default: break;
    }
    // The key is recorded only when the kinds clash, so a fitting read does not use up the single
    // warning each key gets. load and reset start the record afresh.
    if (!foreign || !reportedKinds_.insert(key).second) return;
    std::string held = kindName(kind);
    // A value of 3000000000 read as an int is named by its number here, since "a real" would not
    // explain the result.
    if (beyondInt(v)) {
        char number[64];
        std::snprintf(number, sizeof number, "%.0f", v.asDouble());
        held = std::string(number) + ", beyond the int range";
    }
    logPriority(kLogWarn, "ombrel", "settings: \"%s\" holds %s, read as %s: %s", key.c_str(), held.c_str(), readAs,
                result.c_str());
}

// In this and the other getters the default stands in for a missing key only. A value of another
// kind is converted and reported, not replaced by the default.
bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) {
    const Value* v = find(key);
    if (!v) return defaultValue;
    const bool r = v->asBool();
    reportKind(key, *v, Wanted::Switch, "a switch", r ? "on" : "off");
    return r;
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) {
    const Value* v = find(key);
    if (!v) return defaultValue;
    const int r = v->asInt();
    reportKind(key, *v, Wanted::Integer, "an int", std::to_string(r));
    return r;
}

float SettingsStore::getFloatForKey(const std::string& key, float defaultValue) {
    const Value* v = find(key);
    if (!v) return defaultValue;
    const float r = v->asFloat();
    reportKind(key, *v, Wanted::Real, "a real", Value(r).asString());
    return r;
}

std::string SettingsStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
    const Value* v = find(key);
    if (!v) return defaultValue;
    std::string r = v->asString();
    reportKind(key, *v, Wanted::Text, "text", "\"" + r + "\"");
    return r;
}

// The setters change memory only; nothing reaches the disk until flush.
void SettingsStore::setBoolForKey(const std::string& key, bool value) { set(key, Value(value)); }
void SettingsStore::setIntegerForKey(const std::string& key, int value) { set(key, Value(value)); }
void SettingsStore::setFloatForKey(const std::string& key, float value) { set(key, Value(value)); }
void SettingsStore::setStringForKey(const std::string& key, const std::string& value) { set(key, Value(value)); }

// Batches nest by counting: while any is alive, flush only notes that it was asked for. The store
// must outlive the batch.
SettingsStore::FlushBatch::FlushBatch(SettingsStore& store) : store_(store) { ++store_.batches_; }

// The outermost batch does one save for all the flushes asked for inside it, and none if there
// were none.
SettingsStore::FlushBatch::~FlushBatch() {
    if (--store_.batches_ > 0 || !store_.flushPutOff_) return;
    store_.flushPutOff_ = false;
    store_.flush();  // a failure is logged there; the next flush tries again
}

// True means saved, nothing to save, or put off by a batch. After false the changes are still in
// memory, and unless the store is on hold the next call tries again.
bool SettingsStore::flush() {
    ensureOpen();
    if (batches_ > 0) {
        flushPutOff_ = true;
        return true;
    }
    if (held_) return false;  // said at the start: the file there is kept as it is
    const std::string main = directory_ + "/" + kFileName;
    // A clean store still writes when its file has vanished, as long as it has values to put in
    // it.
    if (!dirty_ && files_->exists(main)) return true;
    if (!dirty_ && values_.empty()) return true;  // nothing ever stored: no file needed

    // Counts each try that gets as far as writing, failed ones included.
    ++saves_;
    const std::string tmp = main + ".tmp";
    const std::string backup = main + ".bak";
    const std::string xml = writePropertyList(Value(values_));

    int fd = files_->create(tmp);
    // Something that is not a plain file may have turned up at the name since load, so clear it
    // and try once more.
    if (fd < 0 && files_->exists(tmp) && clearTheWay(tmp)) fd = files_->create(tmp);
    if (fd < 0) {
        logPriority(kLogError, "ombrel", "settings: cannot write %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    // The new file's contents are durable before its name replaces the old one.
    const bool written = files_->write(fd, xml.data(), xml.size()) && files_->sync(fd);
    // Taken at once, because closing and removing may change errno before the log line uses it.
    const int err = errno;
    files_->close(fd);
    if (!written) {
        logPriority(kLogError, "ombrel", "settings: cannot write %s: %s", tmp.c_str(), std::strerror(err));
        // The main file has not been touched yet, so dropping the unfinished copy leaves the last
        // save as it was.
        files_->remove(tmp);
        return false;
    }

    // Keep the current good file as the backup. A hard link keeps the store
    // file in place the whole time; where links are refused, move it instead
    // (a load in between finds the backup).
    if (mainGood_ && files_->exists(main)) {
        // link refuses a name that exists, so the old backup goes first. The main file is in place
        // meanwhile, so there is still one good copy.
        files_->remove(backup);
        if (!files_->link(main, backup) && !files_->rename(main, backup))
            logPriority(kLogWarn, "ombrel", "settings: cannot keep a backup of %s: %s", main.c_str(),
                        std::strerror(errno));
    }
    // rename swaps the name in one step: a reader finds the old file or the new one, not a
    // mixture.
    if (!files_->rename(tmp, main)) {
        logPriority(kLogError, "ombrel", "settings: cannot replace %s: %s", main.c_str(), std::strerror(errno));
        files_->remove(tmp);
        return false;
    }
    // The new file is complete and synced, so the next flush may keep it as the backup even if the
    // folder sync below fails.
    mainGood_ = true;
    // Until the folder is synced, a power cut may bring the old names back:
    // the flush has not succeeded, and the next one does it all again. A
    // file system that cannot sync folders (EINVAL) gives no more than this.
    if (!files_->syncDirectory(directory_) && errno != EINVAL) {
        logPriority(kLogError, "ombrel", "settings: cannot sync the folder %s: %s", directory_.c_str(),
                    std::strerror(errno));
        // dirty_ is still true here, which is what makes the next flush write again.
        return false;
    }
    dirty_ = false;
    mainGood_ = true;
    return true;
}

// Forgets the values and deletes the main, backup and temporary files; files set aside as damaged
// stay. It also ends a hold, so saving works again, and with no values a flush writes nothing
// until something is set.
void SettingsStore::reset() {
    ensureOpen();
    values_.clear();
    reportedKinds_.clear();
    dirty_ = false;
    mainGood_ = false;
    held_ = false;
    const std::string main = directory_ + "/" + kFileName;
    files_->remove(main);
    files_->remove(main + ".bak");
    files_->remove(main + ".tmp");
}

}  // namespace eng
