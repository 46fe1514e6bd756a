#include "engine/platform/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/platform/PlatformLog.h"
#include "engine/platform/PropertyList.h"

namespace eng {

namespace {

const char* kFileName = "settings.plist";

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// mkdir -p; true when the folder exists afterwards.
bool makeDirectories(const std::string& dir) {
    if (dir.empty()) return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = dir.find('/', pos + 1);
        partial = dir.substr(0, pos);
        if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool syncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

SettingsStore& SettingsStore::getInstance() {
    static SettingsStore instance;
    return instance;
}

std::string SettingsStore::defaultDataDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/ombrel";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.local/share/ombrel";
    return "ombrel-data";
}

SettingsStore::SettingsStore(const std::string& directory) { setDataDirectory(directory); }

void SettingsStore::setDataDirectory(const std::string& directory) {
    directory_ = directory;
    while (directory_.size() > 1 && directory_.back() == '/') directory_.pop_back();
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

void SettingsStore::ensureOpen() {
    if (open_) return;
    open_ = true;
    if (directory_.empty()) directory_ = defaultDataDirectory();
    if (!makeDirectories(directory_))
        platform_log::write(platform_log::kError, "settings: cannot create the data folder %s: %s",
                            directory_.c_str(), std::strerror(errno));
    load();
}

bool SettingsStore::readFileInto(const std::string& path, ValueMap& out, std::string& why) const {
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        why = std::strerror(errno);
        return false;
    }
    char buf[16384];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    const bool readError = std::ferror(f);
    std::fclose(f);
    if (readError) {
        why = "read error";
        return false;
    }
    PlistStatus st;
    Value root = readPropertyList(bytes.data(), bytes.size(), path, &st, /*quiet=*/true);
    if (!st.ok) {
        why = st.error + " at byte offset " + std::to_string(st.offset);
        return false;
    }
    if (root.getKind() != Value::Kind::Map) {
        why = "the root is not a dictionary";
        return false;
    }
    out = std::move(root.asValueMap());
    // Reals of the file are the store's floats.
    for (auto& [key, v] : out)
        if (v.getKind() == Value::Kind::Double) v = Value(v.asFloat());
    return true;
}

void SettingsStore::setAside(const std::string& path) const {
    std::string target = path + ".damaged";
    for (int i = 1; i < 100 && exists(target); ++i) target = path + ".damaged." + std::to_string(i);
    if (::rename(path.c_str(), target.c_str()) != 0)
        platform_log::write(platform_log::kError, "settings: cannot set %s aside: %s", path.c_str(),
                            std::strerror(errno));
}

void SettingsStore::load() {
    values_.clear();
    dirty_ = false;
    const std::string main = directory_ + "/" + kFileName;
    const std::string backup = main + ".bak";
    ::unlink((main + ".tmp").c_str());   // a flush that never finished

    std::string why;
    mainGood_ = false;
    if (exists(main)) {
        if (readFileInto(main, values_, why)) {
            mainGood_ = true;
            return;
        }
        setAside(main);
        std::string whyBackup;
        if (exists(backup) && readFileInto(backup, values_, whyBackup)) {
            platform_log::write(platform_log::kError,
                                "settings: %s is damaged (%s); set aside, using the backup", main.c_str(),
                                why.c_str());
        } else {
            values_.clear();
            platform_log::write(platform_log::kError,
                                "settings: %s is damaged (%s); set aside, no usable backup, starting empty",
                                main.c_str(), why.c_str());
        }
        dirty_ = true;
        return;
    }
    if (exists(backup)) {
        // A flush was interrupted between keeping the backup and putting the new file in place.
        if (readFileInto(backup, values_, why)) {
            platform_log::write(platform_log::kWarn, "settings: %s missing, using the backup", main.c_str());
        } else {
            values_.clear();
            setAside(backup);
            platform_log::write(platform_log::kError,
                                "settings: %s missing and its backup is damaged (%s); starting empty",
                                main.c_str(), why.c_str());
        }
        dirty_ = true;
    }
}

const ValueMap& SettingsStore::values() {
    ensureOpen();
    return values_;
}

const Value* SettingsStore::find(const std::string& key) {
    ensureOpen();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void SettingsStore::set(const std::string& key, Value v) {
    ensureOpen();
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (it->second == v) return;
        it->second = std::move(v);
    } else {
        values_.emplace(key, std::move(v));
    }
    dirty_ = true;
}

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) {
    const Value* v = find(key);
    return v ? v->asBool() : defaultValue;
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) {
    const Value* v = find(key);
    return v ? v->asInt() : defaultValue;
}

float SettingsStore::getFloatForKey(const std::string& key, float defaultValue) {
    const Value* v = find(key);
    return v ? v->asFloat() : defaultValue;
}

std::string SettingsStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
    const Value* v = find(key);
    return v ? v->asString() : defaultValue;
}

void SettingsStore::setBoolForKey(const std::string& key, bool value) { set(key, Value(value)); }
void SettingsStore::setIntegerForKey(const std::string& key, int value) { set(key, Value(value)); }
void SettingsStore::setFloatForKey(const std::string& key, float value) { set(key, Value(value)); }
void SettingsStore::setStringForKey(const std::string& key, const std::string& value) { set(key, Value(value)); }

bool SettingsStore::flush() {
    ensureOpen();
    const std::string main = directory_ + "/" + kFileName;
    if (!dirty_ && exists(main)) return true;
    if (!dirty_ && values_.empty()) return true;   // nothing ever stored: no file needed

    const std::string tmp = main + ".tmp";
    const std::string backup = main + ".bak";
    const std::string xml = writePropertyList(Value(values_));

    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        platform_log::write(platform_log::kError, "settings: cannot write %s: %s", tmp.c_str(),
                            std::strerror(errno));
        return false;
    }
    const bool written = writeAll(fd, xml.data(), xml.size()) && ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!written) {
        platform_log::write(platform_log::kError, "settings: cannot write %s: %s", tmp.c_str(), std::strerror(err));
        ::unlink(tmp.c_str());
        return false;
    }

    // Keep the current good file as the backup. A hard link keeps the store
    // file in place the whole time; where links are refused, move it instead
    // (a load in between finds the backup).
    if (mainGood_ && exists(main)) {
        ::unlink(backup.c_str());
        if (::link(main.c_str(), backup.c_str()) != 0 && ::rename(main.c_str(), backup.c_str()) != 0)
            platform_log::write(platform_log::kWarn, "settings: cannot keep a backup of %s: %s", main.c_str(),
                                std::strerror(errno));
    }
    if (::rename(tmp.c_str(), main.c_str()) != 0) {
        platform_log::write(platform_log::kError, "settings: cannot replace %s: %s", main.c_str(),
                            std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    if (!syncDirectory(directory_))
        platform_log::write(platform_log::kWarn, "settings: cannot sync the folder %s: %s", directory_.c_str(),
                            std::strerror(errno));
    dirty_ = false;
    mainGood_ = true;
    return true;
}

void SettingsStore::reset() {
    ensureOpen();
    values_.clear();
    dirty_ = false;
    mainGood_ = false;
    const std::string main = directory_ + "/" + kFileName;
    ::unlink(main.c_str());
    ::unlink((main + ".bak").c_str());
    ::unlink((main + ".tmp").c_str());
}

}  // namespace eng
