/*
 * Passes sound calls to a replaceable backend while keeping the state that outlives it: the two
 * volumes, the effect id counter and the names already reported missing. Each play call resolves
 * its file first and hands over both the name and the path.
 */
#include "engine/platform/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/io/FileUtils.h"
#include "engine/platform/AudioRecorder.h"

namespace eng {

namespace {

float clampVolume(float v) {
    if (!(v >= 0.0f)) return 0.0f;  // also NaN
    return std::min(v, 1.0f);
}

}  // namespace

Audio& Audio::getInstance() {
    static Audio instance;
    return instance;
}

Audio::Audio() : backend_(std::make_unique<AudioRecorder>()) {}

Audio::~Audio() = default;

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_->end();
    // A null backend falls back to a recorder, so backend_ stays non-null and the other methods
    // can use it unchecked. The volumes are passed on because the new backend has not heard them.
    backend_ = backend ? std::move(backend) : std::make_unique<AudioRecorder>();
    backend_->setEffectsVolume(effectsVolume_);
    backend_->setMusicVolume(musicVolume_);
}

void Audio::reset(std::unique_ptr<AudioBackend> backend) {
    backend_->end();
    backend_ = backend ? std::move(backend) : std::make_unique<AudioRecorder>();
    nextId_ = 1;
    effectsVolume_ = 1.0f;
    musicVolume_ = 1.0f;
    reportedMissing_.clear();
}

std::string Audio::resolve(const std::string& file) {
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    // insert reports whether the name is new, which limits the log to one line per missing file
    // until reset().
    if (path.empty() && reportedMissing_.insert(file).second)
        logPriority(kLogError, "ombrel", "audio: sound file \"%s\" not found; it plays nothing", file.c_str());
    return path;
}

unsigned Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    const unsigned id = nextId_++;
    // Unsigned overflow wraps to 0, so the counter moves on to 1 and 0 is not handed out after a
    // wrap. A missing file still uses up an id and reaches the backend with an empty path.
    if (nextId_ == 0) nextId_ = 1;
    const std::string path = resolve(file);
    backend_->playEffect(id, file, path, loop, pitch, pan, gain, effectsVolume_);
    return id;
}

void Audio::stopEffect(unsigned id) { backend_->stopEffect(id); }

void Audio::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    backend_->setEffectsVolume(effectsVolume_);
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    const std::string path = resolve(file);
    backend_->playMusic(file, path, loop, musicVolume_);
}

void Audio::stopBackgroundMusic() { backend_->stopMusic(); }

void Audio::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    backend_->setMusicVolume(musicVolume_);
}

void Audio::end() { backend_->end(); }

}  // namespace eng
