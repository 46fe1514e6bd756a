/*
 * Simulates a file system whose unsynced work can be lost. Changing calls pass through powered(),
 * which counts and journals them or refuses them once the power is cut. Name changes are applied
 * to names_ at once and queued in pending_; syncDirectory() replays the matching ones on
 * durableNames_ through the same apply(). File contents move separately, from contents to durable,
 * in sync(), so a new file survives a strict loss only when both it and its folder were synced.
 * powerLoss() then builds the state after a restart from the durable side.
 */
#include "engine/testing/PowerCutFiles.h"

#include <cerrno>

namespace eng {

// After armCut(2) two operations pass, taking the counter to 1 and then 0; the third finds 0 and
// cuts the power. A negative counter is not touched, so no cut comes.
bool PowerCutFiles::powered(const std::string& what) {
    if (!cut_ && cutAfter_ >= 0 && cutAfter_-- == 0) {
        cut_ = true;
        journal_.push_back("-- power cut");
    }
    if (cut_) {
        errno = EIO;
        return false;
    }
    ++operations_;
    journal_.push_back(what);
    return true;
}

std::string PowerCutFiles::folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

void PowerCutFiles::apply(Names& names, const NameChange& change) {
    switch (change.kind) {
        case NameChange::Create: names[change.to] = change.file; break;
        case NameChange::Rename: {
            auto it = names.find(change.from);
            // A replayed rename may find its source missing from the durable names; it is then
            // skipped.
            if (it == names.end()) break;
            // The extra reference keeps the file alive while its old name is erased, and makes a
            // rename onto itself keep the file.
            std::shared_ptr<File> f = it->second;
            names.erase(it);
            names[change.to] = f;
            break;
        }
        case NameChange::Link: {
            auto it = names.find(change.from);
            // Both names share one File, so a write or a sync through either shows under both.
            if (it != names.end()) names[change.to] = it->second;
            break;
        }
        case NameChange::Remove: names.erase(change.to); break;
    }
}

void PowerCutFiles::powerLoss(Loss loss) {
    Names after = durableNames_;
    if (loss == Loss::Torn && !pending_.empty()) {
        // Three pending changes give 0 to 3 that took effect, and always the earliest ones, so a
        // later change never survives without those before it.
        const size_t reached = std::uniform_int_distribution<size_t>(0, pending_.size())(random_);
        for (size_t i = 0; i < reached; ++i) apply(after, pending_[i]);
    }
    std::set<File*> done;
    for (auto& [name, file] : after) {
        // A file linked under several names is settled once.
        if (!done.insert(file.get()).second) continue;
        if (loss == Loss::Torn && file->contents != file->durable) {
            // Written back in full, in part, or not at all.
            switch (std::uniform_int_distribution<int>(0, 2)(random_)) {
                case 0: file->durable = file->contents; break;
                case 1:
                    // The cut can fall anywhere from 0 bytes to the full length, and the result
                    // replaces the older durable contents as well.
                    file->durable = file->contents.substr(
                        0, std::uniform_int_distribution<size_t>(0, file->contents.size())(random_));
                    break;
                default: break;
            }
        }
        file->contents = file->durable;
    }
    // Files that only names_ knew are gone now, and handles opened before the loss stop working.
    // The operation count, the folders and the handle numbering carry on.
    names_ = after;
    durableNames_ = after;
    pending_.clear();
    handles_.clear();
    journal_.clear();
    cut_ = false;
    cutAfter_ = -1;
    failingSyncs_ = 0;
}

std::string PowerCutFiles::contents(const std::string& path) const {
    auto it = names_.find(path);
    return it == names_.end() ? std::string() : it->second->contents;
}

SettingsFiles::ReadResult PowerCutFiles::readFile(const std::string& path, size_t maxBytes, std::string& bytes) {
    // Emptied first, so any result other than Ok leaves no bytes behind. Reads are neither counted
    // nor journaled.
    bytes.clear();
    if (cut_) {
        errno = EIO;
        return ReadResult::Failed;
    }
    if (folders_.count(path)) return ReadResult::NotRegular;
    auto it = names_.find(path);
    if (it == names_.end()) return ReadResult::Missing;
    if (it->second->contents.size() > maxBytes) return ReadResult::TooLarge;
    bytes = it->second->contents;
    return ReadResult::Ok;
}

bool PowerCutFiles::exists(const std::string& path) { return names_.count(path) || folders_.count(path); }

bool PowerCutFiles::makeDirectories(const std::string& dir) {
    // Folders are there before the test begins: not a changing operation.
    folders_.insert(dir);
    return true;
}

int PowerCutFiles::create(const std::string& path) {
    // Asked before names_[path], which would otherwise add the name even when the power is gone.
    if (!powered("create " + path)) return -1;
    std::shared_ptr<File>& f = names_[path];
    if (f) {
        // An existing file is emptied only as the program sees it: its durable contents stay until
        // the next sync, and no name change is queued.
        f->contents.clear();
    } else {
        f = std::make_shared<File>();
        pending_.push_back({NameChange::Create, "", path, f});
    }
    const int h = nextHandle_++;
    handles_[h] = f;
    return h;
}

bool PowerCutFiles::write(int handle, const char* data, size_t size) {
    auto it = handles_.find(handle);
    if (it == handles_.end()) {
        errno = EBADF;
        return false;
    }
    if (!powered("write " + std::to_string(size) + " bytes")) return false;
    it->second->contents.append(data, size);
    return true;
}

bool PowerCutFiles::sync(int handle) {
    auto it = handles_.find(handle);
    if (it == handles_.end()) {
        errno = EBADF;
        return false;
    }
    // A sync made to fail still counts as an operation. If the power goes at that very call, the
    // planned failure is not used up.
    if (failingSyncs_ > 0) {
        if (!powered("fsync (fails)")) return false;
        --failingSyncs_;
        errno = EIO;
        return false;
    }
    if (!powered("fsync")) return false;
    it->second->durable = it->second->contents;
    return true;
}

void PowerCutFiles::close(int handle) { handles_.erase(handle); }

bool PowerCutFiles::rename(const std::string& from, const std::string& to) {
    if (!names_.count(from)) {
        errno = ENOENT;
        return false;
    }
    if (!powered("rename " + from + " " + to)) return false;
    NameChange change{NameChange::Rename, from, to, nullptr};
    apply(names_, change);
    pending_.push_back(change);
    return true;
}

bool PowerCutFiles::link(const std::string& from, const std::string& to) {
    if (!names_.count(from)) {
        errno = ENOENT;
        return false;
    }
    if (names_.count(to)) {
        errno = EEXIST;
        return false;
    }
    if (!powered("link " + from + " " + to)) return false;
    NameChange change{NameChange::Link, from, to, nullptr};
    apply(names_, change);
    pending_.push_back(change);
    return true;
}

bool PowerCutFiles::remove(const std::string& path) {
    if (!names_.count(path)) {
        errno = ENOENT;
        return false;
    }
    if (!powered("remove " + path)) return false;
    NameChange change{NameChange::Remove, "", path, nullptr};
    apply(names_, change);
    pending_.push_back(change);
    return true;
}

// A rename from a/x to b/y is applied whole by a sync of either folder. The folder is compared as
// text, so dir must be spelt as in the paths, without a trailing slash; what does not match stays
// queued in order.
bool PowerCutFiles::syncDirectory(const std::string& dir) {
    if (!powered("folder fsync " + dir)) return false;
    std::vector<NameChange> rest;
    for (const NameChange& c : pending_) {
        if (folderOf(c.to) == dir || (!c.from.empty() && folderOf(c.from) == dir)) apply(durableNames_, c);
        else rest.push_back(c);
    }
    pending_ = std::move(rest);
    return true;
}

}  // namespace eng
