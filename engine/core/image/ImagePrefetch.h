#pragma once
// Images decoded ahead on worker threads: what the next screen will draw is
// asked for while the current one still shows (a fade's first half), and the
// renderer takes each image when it first draws it, in its own order, as if
// it had decoded it then. An image not decoded yet is waited for, so the
// pixels, the order images enter the atlas and the log lines are those of a
// decode on the spot. A file that does not decode is decoded again on the
// spot, so its log line comes where it always did.

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/image/Image.h"

namespace eng {

class ImagePrefetch {
public:
    /// Worker threads decoding ahead, and the most bytes of decoded pixels
    /// kept for the taking (asking for more waits for takes or leaves the rest undone).
    static constexpr int kWorkers = 4;
    static constexpr size_t kMostKeptBytes = size_t(256) << 20;

    ImagePrefetch() = default;
    ~ImagePrefetch();
    ImagePrefetch(const ImagePrefetch&) = delete;
    ImagePrefetch& operator=(const ImagePrefetch&) = delete;

    /// Starts decoding these images (asset names or paths), premultiplied,
    /// in the given order. What an earlier call decoded and nobody took is
    /// let go first.
    void request(const std::vector<std::string>& names);
    /// The image as loadImage(name, true) gives it: the decoded one when it
    /// was asked for (waiting for it if need be), else decoded now.
    Image take(const std::string& name);
    /// Takes the earliest asked-for image already decoded for which wanted
    /// is true (waiting for nothing); false when there is none.
    bool takeDecoded(bool (*wanted)(const Image&), std::string& name, Image& image);
    /// Asked for and not taken yet (decoded or not), and of those the decoded.
    size_t waiting() const;
    size_t decoded() const;

private:
    struct Job {
        std::string path;
        Image image;
        bool started = false, done = false;
        uint64_t order = 0;  // when it was asked for
    };
    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::unordered_map<std::string, std::shared_ptr<Job>> jobs_;  // by name
    std::vector<std::shared_ptr<Job>> queue_;                     // not started, in order
    size_t queueAt_ = 0;
    size_t keptBytes_ = 0;
    uint64_t asked_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace eng
