/*
 * Runs a decode queue shared by callers and worker threads. Each accepted name becomes a Job held
 * by both the name map and the queue; a worker picks it up, decodes with the mutex released, then
 * stores the pixels and marks it done. Taking a job out of the map gives its bytes back to the
 * budget and wakes workers held up by it. One mutex guards the map, the queue, the counters and
 * the job flags.
 */
#include "engine/core/image/ImagePrefetch.h"

#include <utility>

namespace eng {

ImagePrefetch::~ImagePrefetch() {
    {
        // The flag changes under the lock so that a worker about to sleep cannot miss the wake-up.
        // A worker in mid-decode finishes that image before it can be joined.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void ImagePrefetch::request(const std::vector<std::string>& names) {
    std::unique_lock<std::mutex> lock(mutex_);
    // What the last screen change decoded and its screen never drew goes.
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        // Queued and running jobs stay, and the name check below then keeps them from being queued
        // twice.
        if (it->second->done) {
            keptBytes_ -= it->second->image.pixels.size();
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
    for (const std::string& name : names) {
        if (name.empty() || jobs_.count(name)) continue;
        // Resolved here: the asset search is the main thread's.
        std::string path = resolveAssetPath(name);
        if (path.empty()) continue;  // a missing file is logged where it is drawn
        auto job = std::make_shared<Job>();
        job->path = std::move(path);
        job->order = ++asked_;
        jobs_.emplace(name, job);
        queue_.push_back(std::move(job));
    }
    if (queueAt_ == queue_.size()) {
        queue_.clear();
        queueAt_ = 0;
        return;
    }
    // Threads start with the first request that leaves work queued; they block on the mutex until
    // it is released below.
    if (workers_.empty())
        for (int i = 0; i < kWorkers; ++i) workers_.emplace_back([this] { work(); });
    lock.unlock();
    wake_.notify_all();
}

void ImagePrefetch::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // The budget is tested before a decode, when its size is unknown, so images already in
        // progress can carry the total past the limit.
        wake_.wait(lock, [this] { return stopping_ || (queueAt_ < queue_.size() && keptBytes_ < kMostKeptBytes); });
        if (stopping_) return;
        std::shared_ptr<Job> job = queue_[queueAt_++];
        if (queueAt_ == queue_.size()) {
            queue_.clear();
            queueAt_ = 0;
        }
        // Set under the same lock as the dequeue, so take() finds a job either still queued or
        // started.
        job->started = true;
        const std::string path = job->path;
        lock.unlock();
        Image image;
        decodePng(path, true, image);
        lock.lock();
        job->image = std::move(image);
        job->done = true;
        keptBytes_ += job->image.pixels.size();
        finished_.notify_all();
    }
}

Image ImagePrefetch::take(const std::string& name) {
    std::shared_ptr<Job> job;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        auto found = jobs_.find(name);
        if (found != jobs_.end()) {
            job = found->second;
            jobs_.erase(found);
            if (!job->started) {
                // Not begun: decoded here instead, now.
                for (size_t i = queueAt_; i < queue_.size(); ++i)
                    if (queue_[i] == job) {
                        // If this empties the pending part, queueAt_ equals the queue size, which
                        // the workers and request() both read as no work.
                        queue_.erase(queue_.begin() + std::ptrdiff_t(i));
                        break;
                    }
                job.reset();
            } else {
                finished_.wait(lock, [&] { return job->done; });
                // The worker counted these bytes even though the job had already left the map.
                keptBytes_ -= job->image.pixels.size();
                wake_.notify_all();
            }
        }
    }
    if (job && job->image.ok()) return std::move(job->image);
    return loadImage(name, true);  // its log line, when it fails, comes now
}

// The callback runs with the mutex held, so it must not call back into this object.
bool ImagePrefetch::takeDecoded(bool (*wanted)(const Image&), std::string& name, Image& image) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto best = jobs_.end();
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it)
        if (it->second->done && it->second->image.ok() && wanted(it->second->image) &&
            (best == jobs_.end() || it->second->order < best->second->order))
            best = it;
    if (best == jobs_.end()) return false;
    name = best->first;
    image = std::move(best->second->image);
    keptBytes_ -= image.pixels.size();
    jobs_.erase(best);
    wake_.notify_all();
    return true;
}

size_t ImagePrefetch::waiting() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size();
}

size_t ImagePrefetch::decoded() const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (const auto& kv : jobs_) n += kv.second->done;
    return n;
}

}  // namespace eng
