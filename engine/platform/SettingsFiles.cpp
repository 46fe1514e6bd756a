/*
 * Carries out the settings store's file operations with plain POSIX calls. The one shared object
 * has no state of its own: paths and descriptors come from the caller, who also decides the order
 * of write, sync, rename and folder sync. Closing a descriptor keeps errno, so the caller can
 * still report the call that failed.
 */
#include "engine/platform/SettingsFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace eng {

namespace {

class PosixSettingsFiles final : public SettingsFiles {
public:
    ReadResult readFile(const std::string& path, size_t maxBytes, std::string& bytes) override {
        bytes.clear();
        // O_NONBLOCK: opening a pipe must not wait for a writer.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
        struct stat st {};
        // Asks about the opened file rather than the path, so the checks hold for the very file
        // that is read even if the path changes meanwhile.
        if (::fstat(fd, &st) != 0) return closeWith(fd, ReadResult::Failed);
        if (!S_ISREG(st.st_mode)) return closeWith(fd, ReadResult::NotRegular);
        // Refuses a big file before reading any of it; the loop checks again as the bytes come in.
        if (static_cast<unsigned long long>(st.st_size) > maxBytes) return closeWith(fd, ReadResult::TooLarge);
        bytes.reserve(static_cast<size_t>(st.st_size));
        char buf[16384];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return closeWith(fd, ReadResult::Failed);
            if (n == 0) break;
            bytes.append(buf, static_cast<size_t>(n));
            if (bytes.size() > maxBytes) return closeWith(fd, ReadResult::TooLarge);  // grew while read
        }
        return closeWith(fd, ReadResult::Ok);
    }

    bool exists(const std::string& path) override {
        struct stat st {};
        // lstat looks at the link itself, so a link to nothing still counts as an entry.
        return ::lstat(path.c_str(), &st) == 0;
    }

    bool makeDirectories(const std::string& dir) override {
        if (dir.empty()) return false;
        size_t pos = 0;
        // Creates one level per round: "/a/b" gives "/a" first, then "/a/b" when no further slash
        // is found. Levels already there are passed over.
        while (pos != std::string::npos) {
            pos = dir.find('/', pos + 1);
            const std::string partial = dir.substr(0, pos);
            if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        // EEXIST also comes back for a plain file of that name, so the end result is checked to be
        // a folder.
        struct stat st {};
        return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    int create(const std::string& path) override {
        return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }

    // One call may take only part of the data, so it goes on from where the last one stopped, and
    // starts again after a signal.
    bool write(int fd, const char* data, size_t size) override {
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

    bool sync(int fd) override { return ::fsync(fd) == 0; }

    void close(int fd) override {
        const int saved = errno;  // keep the error of the write or sync before
        ::close(fd);
        errno = saved;
    }

    bool rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0;
    }

    bool link(const std::string& from, const std::string& to) override { return ::link(from.c_str(), to.c_str()) == 0; }

    bool remove(const std::string& path) override { return ::unlink(path.c_str()) == 0; }

    // A folder must be opened for reading to be synced. The errno of a failed fsync survives the
    // close, and the store looks at it for EINVAL.
    bool syncDirectory(const std::string& dir) override {
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool ok = ::fsync(fd) == 0;
        close(fd);
        return ok;
    }

private:
    // The way out of readFile once the file is open, so no path leaks the descriptor and a Failed
    // result still has its errno.
    static ReadResult closeWith(int fd, ReadResult r) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return r;
    }
};

}  // namespace

SettingsFiles& SettingsFiles::system() {
    static PosixSettingsFiles files;
    return files;
}

}  // namespace eng
