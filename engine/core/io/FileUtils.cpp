/*
 * Finds files through an ordered folder list and reads them whole, either as raw bytes or as
 * property lists with a required root type. Every read by name goes through fullPathForFilename,
 * so the lookup rules live in one place. The raw read reports failure by its result alone, and the
 * wrappers above it add the log line and hand back something empty. FileStamp stands apart from
 * the search and records a file's identity and times for later comparison.
 */
#include "engine/core/io/FileUtils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/io/PropertyList.h"

namespace eng {

namespace {

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An empty folder leaves the name relative to the working directory; "a" and "a/" both join with
// "b" as "a/b".
std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

bool readWhole(const std::string& path, std::string& out) {
    out.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[65536];
    bool ok = true;
    for (;;) {
        const size_t n = std::fread(buf, 1, sizeof buf, f);
        out.append(buf, n);
        // A short read means end of file or an error, and only ferror tells which. A file of
        // exactly 65536 bytes needs a second read that returns 0. After an error, out keeps the
        // bytes read so far.
        if (n < sizeof buf) {
            ok = !std::ferror(f);
            break;
        }
    }
    std::fclose(f);
    return ok;
}

const char* kindName(Value::Kind k) {
    switch (k) {
        case Value::Kind::Map: return "a dictionary";
        case Value::Kind::Vector: return "an array";
        case Value::Kind::Null: return "no value";
        default: return "a single value";
    }
}

}  // namespace

bool FileStamp::of(const std::string& path, FileStamp& out) {
    struct stat st {};
    // The clock is read before the file's times. A write between the two calls then makes the
    // stamp look younger, never older, so it cannot pass as settled by mistake.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
    auto ns = [](const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; };
    out.device = st.st_dev;
    out.inode = st.st_ino;
    out.size = st.st_size;
    out.modifiedNs = ns(st.st_mtim);
    out.changedNs = ns(st.st_ctim);
    out.takenNs = ns(now);
    return true;
}

bool FileStamp::operator==(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size && modifiedNs == o.modifiedNs &&
           changedNs == o.changedNs;
}

bool FileStamp::settled() const {
    // Far above any file system's time step.
    constexpr long long Settled_Ns = 2000000000LL;
    // The later time decides: taken at 10 s, modified at 7 s and changed at 9 s leaves 1 s, which
    // is not settled.
    return takenNs - std::max(modifiedNs, changedNs) >= Settled_Ns;
}

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) { searchPaths_ = std::move(paths); }

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return std::string();
    // Absolute names skip the folder list, so a missing one is not looked for elsewhere.
    if (name[0] == '/') return isRegularFile(name) ? name : std::string();
    for (const std::string& dir : searchPaths_) {
        std::string path = joinPath(dir, name);
        // The first folder with a regular file wins; a directory of that name is passed over.
        if (isRegularFile(path)) return path;
    }
    return std::string();
}

bool FileUtils::isFileExist(const std::string& nameOrPath) const { return !fullPathForFilename(nameOrPath).empty(); }

bool FileUtils::readFile(const std::string& name, std::string& out) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) {
        out.clear();
        return false;
    }
    return readWhole(path, out);
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string out;
    if (!readFile(name, out)) {
        logPriority(kLogError, "ombrel", "file \"%s\" not found or unreadable", name.c_str());
        // A read that failed midway may have left partial bytes here.
        out.clear();
    }
    return out;
}

// Each failure ends in a null Value after a log line, so the two getters below add no message of
// their own.
Value FileUtils::readPlistRoot(const std::string& name, Value::Kind want) const {
    std::string bytes;
    if (!readFile(name, bytes)) {
        logPriority(kLogError, "ombrel", "plist \"%s\" not found or unreadable", name.c_str());
        return Value();
    }
    PlistStatus st;
    Value root = readPropertyList(bytes.data(), bytes.size(), name, &st);
    if (!st.ok) return Value();  // the reader has logged the error and its offset
    if (root.getKind() != want) {
        logPriority(kLogError, "ombrel", "plist \"%s\": root is %s, expected %s", name.c_str(),
                    kindName(root.getKind()), kindName(want));
        return Value();
    }
    return root;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
    Value root = readPlistRoot(name, Value::Kind::Map);
    return std::move(root.asValueMap());
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& name) const {
    Value root = readPlistRoot(name, Value::Kind::Vector);
    return std::move(root.asValueVector());
}

}  // namespace eng
