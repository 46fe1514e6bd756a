/*
 * Appends one AudioEvent per backend call to events_, so the vector's order is the order of the
 * calls. The two volumes are state kept between calls: a call that brings a new volume stores it
 * first, and each event then copies both. The current track name lives in music_, apart from the
 * log, so clear() empties the events but leaves the track and the volumes as they were.
 */
#include "engine/platform/AudioRecorder.h"

namespace eng {

void AudioRecorder::playEffect(unsigned id, const std::string& file, const std::string& path, bool loop, float pitch,
                               float pan, float gain, float effectsVolume) {
    AudioEvent e;
    e.type = AudioEvent::Type::PlayEffect;
    e.id = id;
    e.file = file;
    // An empty path is the player's sign for a file that was not found; the event keeps only that
    // fact, not the path.
    e.found = !path.empty();
    e.loop = loop;
    e.pitch = pitch;
    e.pan = pan;
    e.gain = gain;
    effectsVolume_ = effectsVolume;
    e.effectsVolume = effectsVolume_;
    e.musicVolume = musicVolume_;
    events_.push_back(e);
}

void AudioRecorder::stopEffect(unsigned id) {
    AudioEvent e;
    e.type = AudioEvent::Type::StopEffect;
    e.id = id;
    e.effectsVolume = effectsVolume_;
    e.musicVolume = musicVolume_;
    events_.push_back(e);
}

void AudioRecorder::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    AudioEvent e;
    e.type = AudioEvent::Type::SetEffectsVolume;
    e.effectsVolume = effectsVolume_;
    e.musicVolume = musicVolume_;
    events_.push_back(e);
}

void AudioRecorder::playMusic(const std::string& file, const std::string& path, bool loop, float musicVolume) {
    musicVolume_ = musicVolume;
    // Set even when path is empty, so currentMusic() can name a track whose file was not found.
    music_ = file;
    AudioEvent e;
    e.type = AudioEvent::Type::PlayMusic;
    e.file = file;
    e.found = !path.empty();
    e.loop = loop;
    e.effectsVolume = effectsVolume_;
    e.musicVolume = musicVolume_;
    events_.push_back(e);
}

void AudioRecorder::setMusicVolume(float volume) {
    musicVolume_ = volume;
    AudioEvent e;
    e.type = AudioEvent::Type::SetMusicVolume;
    e.effectsVolume = effectsVolume_;
    e.musicVolume = musicVolume_;
    events_.push_back(e);
}

void AudioRecorder::stopMusic() {
    music_.clear();
    AudioEvent e;
    e.type = AudioEvent::Type::StopMusic;
    e.effectsVolume = effectsVolume_;
    e.musicVolume = musicVolume_;
    events_.push_back(e);
}

void AudioRecorder::end() {
    // Only the track name is dropped; both volumes stay, so later events still carry them.
    music_.clear();
    AudioEvent e;
    e.type = AudioEvent::Type::End;
    e.effectsVolume = effectsVolume_;
    e.musicVolume = musicVolume_;
    events_.push_back(e);
}

std::vector<std::string> AudioRecorder::effectsPlayed() const {
    std::vector<std::string> out;
    for (const AudioEvent& e : events_)
        if (e.type == AudioEvent::Type::PlayEffect) out.push_back(e.file);
    return out;
}

// Compares the asset name exactly and ignores found, so plays of missing files count too.
int AudioRecorder::countEffect(const std::string& file) const {
    int n = 0;
    for (const AudioEvent& e : events_)
        if (e.type == AudioEvent::Type::PlayEffect && e.file == file) ++n;
    return n;
}

}  // namespace eng
