#pragma once
// The runner's audio backend on SDL2_mixer (MP3 and the other formats the
// library decodes). Opens the audio device on first use; when no device can
// be opened it logs once and stays silent.

#include <memory>

#include "engine/platform/AudioBackend.h"

namespace eng {

class SdlMixerAudio final : public AudioBackend {
public:
    SdlMixerAudio();
    ~SdlMixerAudio() override;

    void playEffect(unsigned id, const std::string& file, const std::string& path, bool loop, float pitch, float pan,
                    float gain, float effectsVolume) override;
    void stopEffect(unsigned id) override;
    void setEffectsVolume(float volume) override;
    void playMusic(const std::string& file, const std::string& path, bool loop, float musicVolume) override;
    void setMusicVolume(float volume) override;
    void stopMusic() override;
    void end() override;

    /// For checks: the device is open, an effect or the music is sounding.
    bool isOpen() const;
    bool isEffectPlaying(unsigned id) const;
    bool isMusicPlaying() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace eng
