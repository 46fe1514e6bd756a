#pragma once
// What actually makes (or records) sound behind eng::Audio. The player keeps
// the volumes and ids; a backend receives every call with the volumes in force.

#include <string>

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// path is the resolved full path, "" when the file was not found (play nothing then).
    virtual void playEffect(unsigned id, const std::string& file, const std::string& path, bool loop, float pitch,
                            float pan, float gain, float effectsVolume) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual void playMusic(const std::string& file, const std::string& path, bool loop, float musicVolume) = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual void stopMusic() = 0;
    /// Releases both players; a later play starts them again.
    virtual void end() = 0;
};

}  // namespace eng
