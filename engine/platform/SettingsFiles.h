#pragma once
// The file operations the settings store makes, one virtual call each, so a
// test can put a disk of its own under the store (one that loses power, for
// instance). The system implementation is plain POSIX. Failures return false
// (or -1) with errno set, as the POSIX calls do.

#include <cstddef>
#include <string>

namespace eng {

class SettingsFiles {
public:
    /// How a read of a whole file ended.
    enum class ReadResult {
        Ok,
        Missing,     ///< no entry at the path
        NotRegular,  ///< a folder, device, pipe or socket (or a link to one)
        TooLarge,    ///< more than the limit
        Failed,      ///< open or read failed (errno says why)
    };

    virtual ~SettingsFiles() = default;

    /// The POSIX files of this process.
    static SettingsFiles& system();

    /// Reads a regular file of at most maxBytes into bytes; never blocks on
    /// a pipe and never reads more than maxBytes + 1 bytes.
    virtual ReadResult readFile(const std::string& path, size_t maxBytes, std::string& bytes) = 0;
    /// True when there is an entry of any kind at the path (a dangling link too).
    virtual bool exists(const std::string& path) = 0;
    /// mkdir -p; true when the folder exists afterwards.
    virtual bool makeDirectories(const std::string& dir) = 0;

    /// Creates or truncates a file for writing; a handle, or -1.
    virtual int create(const std::string& path) = 0;
    /// Writes all of data at the end of the file.
    virtual bool write(int handle, const char* data, size_t size) = 0;
    /// Makes the file's contents durable (fsync).
    virtual bool sync(int handle) = 0;
    virtual void close(int handle) = 0;

    /// Entries of one folder; none of them is durable before syncDirectory.
    virtual bool rename(const std::string& from, const std::string& to) = 0;
    virtual bool link(const std::string& from, const std::string& to) = 0;
    virtual bool remove(const std::string& path) = 0;
    /// Makes the folder's entries durable (fsync of the folder).
    virtual bool syncDirectory(const std::string& dir) = 0;
};

}  // namespace eng
