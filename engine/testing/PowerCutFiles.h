#pragma once
// A disk in memory that can lose power, for the settings store's files.
//
// It keeps two states: what the running program sees, and what is durable.
// A file's contents become durable at its sync; the names of a folder (a new
// file, a rename, a link, a removal) at the sync of that folder. Once the
// armed number of operations has run, the power is cut: that operation and
// every later one fail with EIO and change nothing. powerLoss() then puts the
// disk in the state a restart finds:
//  - Strict: exactly what was made durable; everything else is lost.
//  - Torn: as Strict, but some unsynced work may have reached the disk anyway:
//    a file's unsynced contents in part or in full, the folder's unsynced
//    name changes up to a random one in the order they were made.
// A file sync can also be made to fail with the power on (failSyncs).
// Every operation is recorded in the journal (cleared by powerLoss()).

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/SettingsFiles.h"

namespace eng {

class PowerCutFiles final : public SettingsFiles {
public:
    enum class Loss { Strict, Torn };

    explicit PowerCutFiles(uint64_t seed = 1) : random_(seed) {}

    /// The power goes after `operations` more changing operations (create,
    /// write, sync, rename, link, remove, folder sync); negative: never.
    void armCut(long operations) { cutAfter_ = operations; }
    bool powerIsCut() const { return cut_; }
    /// Restores power on the disk a restart finds; the journal starts anew.
    void powerLoss(Loss loss);
    /// The next `count` file syncs fail with EIO while the power stays on
    /// (a failing disk); what they should have made durable is not.
    void failSyncs(int count) { failingSyncs_ = count; }

    /// Changing operations since the disk was made.
    long operations() const { return operations_; }
    /// One line per operation since the last power loss ("write", "fsync",
    /// "rename", "folder fsync", ...), with "-- power cut" where it went.
    const std::vector<std::string>& journal() const { return journal_; }
    /// The contents a running program would read; "" when there is no such file.
    std::string contents(const std::string& path) const;

    // SettingsFiles
    ReadResult readFile(const std::string& path, size_t maxBytes, std::string& bytes) override;
    bool exists(const std::string& path) override;
    bool makeDirectories(const std::string& dir) override;
    int create(const std::string& path) override;
    bool write(int handle, const char* data, size_t size) override;
    bool sync(int handle) override;
    void close(int handle) override;
    bool rename(const std::string& from, const std::string& to) override;
    bool link(const std::string& from, const std::string& to) override;
    bool remove(const std::string& path) override;
    bool syncDirectory(const std::string& dir) override;

private:
    struct File {
        std::string contents;  // as the program sees it
        std::string durable;   // as a power loss leaves it
    };
    using Names = std::map<std::string, std::shared_ptr<File>>;
    /// A change of names not yet made durable by its folder's sync.
    struct NameChange {
        enum Kind { Create, Rename, Link, Remove } kind;
        std::string from, to;
        std::shared_ptr<File> file;  // Create
    };

    /// Counts one changing operation; false (EIO) once the power is cut.
    bool powered(const std::string& what);
    static std::string folderOf(const std::string& path);
    static void apply(Names& names, const NameChange& change);

    std::mt19937_64 random_;
    long cutAfter_ = -1;
    bool cut_ = false;
    int failingSyncs_ = 0;
    long operations_ = 0;
    std::vector<std::string> journal_;

    Names names_;                      // what the program sees
    Names durableNames_;               // what the disk's folders hold
    std::vector<NameChange> pending_;  // since the last folder sync, in order
    std::set<std::string> folders_;
    std::map<int, std::shared_ptr<File>> handles_;
    int nextHandle_ = 3;
};

}  // namespace eng
