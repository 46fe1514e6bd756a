#pragma once
// Asset files by bare name: a list of search folders set at start-up, the
// full path of a name, whether it exists, whole-file reads and property-list
// reads into the value tree. Names may contain blanks; case matters.

#include <string>
#include <vector>

#include "engine/core/io/Value.h"

namespace eng {

/// What tells one file on disk from another, or from its own older contents:
/// its device, inode, size, and modification and change times.
struct FileStamp {
    /// The stamp of the file at path; false when nothing is there.
    static bool of(const std::string& path, FileStamp& out);

    bool operator==(const FileStamp& o) const;
    bool operator!=(const FileStamp& o) const { return !(*this == o); }
    /// True when the file's times lay far enough behind the moment the stamp
    /// was taken to stand for its contents: file times come from a coarse
    /// clock, so a rewrite within the same tick can leave them as they were.
    bool settled() const;

    unsigned long long device = 0, inode = 0;
    long long size = 0;
    long long modifiedNs = 0, changedNs = 0;  ///< since the epoch
    long long takenNs = 0;                    ///< when the stamp was taken (not compared)
};

class FileUtils {
public:
    /// The instance the game uses.
    static FileUtils& getInstance();

    FileUtils() = default;

    /// Folders searched in order for a bare name.
    void setSearchPaths(std::vector<std::string> paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    /// The full path of an asset name ("" when it is found nowhere). An
    /// absolute path that names an existing file is returned unchanged.
    std::string fullPathForFilename(const std::string& name) const;
    /// True when the name resolves to a regular file (a path or an asset name).
    bool isFileExist(const std::string& nameOrPath) const;

    /// Whole file as bytes; "" (and one log line) when missing or unreadable.
    std::string getStringFromFile(const std::string& name) const;
    /// Reads the file's bytes into out; false when missing or unreadable (no log).
    bool readFile(const std::string& name, std::string& out) const;

    /// Property list with a dictionary at the root; empty (and one log line)
    /// when the file is missing, malformed or has another root.
    ValueMap getValueMapFromFile(const std::string& name) const;
    /// Property list with an array at the root; empty (and one log line) otherwise.
    ValueVector getValueVectorFromFile(const std::string& name) const;

private:
    Value readPlistRoot(const std::string& name, Value::Kind want) const;

    std::vector<std::string> searchPaths_;
};

}  // namespace eng
