#pragma once
// The engine's audio player: short effects (play, stop by id) and one
// background-music track, with separate volumes in [0, 1]. Sound is switched
// off by volume; playback itself always goes ahead. Files are asset names.
// The backend is the recorder unless the runner installs the SDL2_mixer one.

#include <memory>
#include <set>
#include <string>

#include "engine/platform/AudioBackend.h"

namespace eng {

class Audio {
public:
    static Audio& getInstance();

    Audio();
    ~Audio();

    /// Replaces the backend (the old one is ended first); nullptr restores a recorder.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    /// As at start: the given backend (nullptr: a recorder), both volumes 1,
    /// ids from 1 again, missing files reported anew.
    void reset(std::unique_ptr<AudioBackend> backend = nullptr);

    /// Returns the effect's id (never 0). A missing file logs once per name and plays nothing.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic();
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    /// Releases the music and effect players.
    void end();

private:
    std::string resolve(const std::string& file);

    std::unique_ptr<AudioBackend> backend_;
    unsigned nextId_ = 1;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    std::set<std::string> reportedMissing_;
};

}  // namespace eng
