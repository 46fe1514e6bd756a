#pragma once
// An audio backend that plays nothing and records every call with its
// arguments and the volumes in force; used headless and in tests.

#include <string>
#include <vector>

#include "engine/platform/AudioBackend.h"

namespace eng {

struct AudioEvent {
    enum class Type { PlayEffect, StopEffect, SetEffectsVolume, PlayMusic, SetMusicVolume, StopMusic, End };
    Type type = Type::PlayEffect;
    unsigned id = 0;     // effects
    std::string file;    // asset name as asked
    bool found = false;  // the file exists
    bool loop = false;
    float pitch = 1, pan = 0, gain = 1;
    float effectsVolume = 1;  // in force at the call (after it, for a volume change)
    float musicVolume = 1;
};

class AudioRecorder final : public AudioBackend {
public:
    void playEffect(unsigned id, const std::string& file, const std::string& path, bool loop, float pitch, float pan,
                    float gain, float effectsVolume) override;
    void stopEffect(unsigned id) override;
    void setEffectsVolume(float volume) override;
    void playMusic(const std::string& file, const std::string& path, bool loop, float musicVolume) override;
    void setMusicVolume(float volume) override;
    void stopMusic() override;
    void end() override;

    const std::vector<AudioEvent>& events() const { return events_; }
    void clear() { events_.clear(); }

    /// Asset names of the effects played, in order.
    std::vector<std::string> effectsPlayed() const;
    int countEffect(const std::string& file) const;
    /// The music track playing ("" when stopped or never started).
    const std::string& currentMusic() const { return music_; }

private:
    std::vector<AudioEvent> events_;
    std::string music_;
    float effectsVolume_ = 1;
    float musicVolume_ = 1;
};

}  // namespace eng
