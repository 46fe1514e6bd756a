/*
 * Plays sound effects and music through SDL_mixer. The first play call with a path opens the
 * device; effects then take decoded samples from a cache and start on a free mixer channel, where
 * the caller's id is noted. Stopping, volume changes and queries find the sound again through that
 * note. All of it lives in State, which close empties, so a later play call opens the device
 * afresh.
 */
#include "engine/platform/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "engine/core/Log.h"

namespace eng {

namespace {

// Both the number of channels the mixer is given and the length of the per-channel arrays, so a
// channel number from the mixer can index them.
constexpr int kChannels = 32;

// Maps 0..1 to the mixer's 0..128, so 0.5 gives 64. The clamp matters below zero too: SDL_mixer
// takes a negative volume as a question and changes nothing.
int toMixVolume(float v) { return std::clamp(static_cast<int>(std::lround(v * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME); }

struct ChunkDeleter {
    void operator()(Mix_Chunk* c) const {
        if (c) Mix_FreeChunk(c);
    }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

// A chunk whose sample buffer we own (a pitched copy): freed by SDL_free.
ChunkPtr pitchedCopy(const Mix_Chunk& src, float pitch, int frameBytes, int channels, Uint16 format) {
    // Linear resampling of 16-bit and 32-bit float samples; other formats keep the original speed.
    const int sampleBytes = SDL_AUDIO_BITSIZE(format) / 8;
    // The interpolation below knows these two sample layouts only. A null result tells chunkFor to
    // play the original instead.
    if (!(sampleBytes == 2 && SDL_AUDIO_ISSIGNED(format) && !SDL_AUDIO_ISFLOAT(format)) &&
        !(sampleBytes == 4 && SDL_AUDIO_ISFLOAT(format)))
        return nullptr;
    // Rounds down, so an incomplete frame at the end is left out.
    const size_t inFrames = src.alen / static_cast<Uint32>(frameBytes);
    if (inFrames < 2) return nullptr;
    // Counts the steps of size pitch that fit between the first and last frame, plus the first
    // itself. Five frames at pitch 2 give floor(4 / 2) + 1 = 3, read at 0, 2 and 4; at pitch 0.5
    // they give 9.
    const size_t outFrames = static_cast<size_t>(std::floor(static_cast<double>(inFrames - 1) / pitch)) + 1;
    const size_t outBytes = outFrames * static_cast<size_t>(frameBytes);
    if (outBytes > 0x7fffffff) return nullptr;
    auto* buf = static_cast<Uint8*>(SDL_malloc(outBytes));
    if (!buf) return nullptr;
    for (size_t i = 0; i < outFrames; ++i) {
        const double pos = static_cast<double>(i) * pitch;
        // Both neighbours are held to the last frame, so the final output frame, or one rounded
        // slightly past it, does not read beyond the buffer.
        const size_t a = std::min(static_cast<size_t>(pos), inFrames - 1);
        const size_t b = std::min(a + 1, inFrames - 1);
        const double t = pos - static_cast<double>(a);
        for (int c = 0; c < channels; ++c) {
            if (sampleBytes == 2) {
                // memcpy because the sample bytes are a plain byte buffer, with no need for
                // alignment this way.
                Sint16 sa, sb;
                std::memcpy(&sa, src.abuf + a * frameBytes + c * 2, 2);
                std::memcpy(&sb, src.abuf + b * frameBytes + c * 2, 2);
                // With 100 and 200 as neighbours and t = 0.25 this gives 125. The result lies
                // between the two samples, so it fits 16 bits.
                const Sint16 out = static_cast<Sint16>(std::lround(sa + (sb - sa) * t));
                std::memcpy(buf + i * frameBytes + c * 2, &out, 2);
            } else {
                float fa, fb;
                std::memcpy(&fa, src.abuf + a * frameBytes + c * 4, 4);
                std::memcpy(&fb, src.abuf + b * frameBytes + c * 4, 4);
                const float out = static_cast<float>(fa + (fb - fa) * t);
                std::memcpy(buf + i * frameBytes + c * 4, &out, 4);
            }
        }
    }
    // The mixer wraps buf without copying it and does not take it over by itself, so a failure
    // here must free it.
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(buf, static_cast<Uint32>(outBytes));
    if (!chunk) {
        SDL_free(buf);
        return nullptr;
    }
    chunk->allocated = 1;  // Mix_FreeChunk frees buf too
    return ChunkPtr(chunk);
}

void quietAlsaLine(const char*, int, const char*, int, const char*, ...) {}

/// ALSA prints lines of its own on stderr when it finds no device (SDL loads it
/// later under the same name); the one log line of ensureOpen says it all.
void quietAlsa() {
    // The handler is set for the whole process, so once is enough even when the device is closed
    // and opened again.
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;  // no ALSA, no noise; kept loaded for the handler's sake
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(&quietAlsaLine);
}

}  // namespace

// Everything tied to the open device. The chunks and the music are valid only while open is true.
struct SdlMixerAudio::State {
    // Remembers the attempt, not its outcome: after a failure later calls stay silent without
    // trying again, until close clears it.
    bool triedOpen = false;
    bool open = false;
    // True when this object started SDL's audio, so that close does not shut it down under other
    // users.
    bool ownsSdlAudio = false;
    // What the device really uses, read back after opening. Decoded chunks have this format, and
    // pitchedCopy depends on it.
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    std::map<std::pair<std::string, int>, ChunkPtr> chunks;  // (path, pitch in 1/1000) -> samples
    std::vector<std::string> failedLoads;
    // The id last started on each channel, 0 for none. It is not cleared when a sound ends, so an
    // entry counts only while Mix_Playing agrees.
    unsigned channelOwner[kChannels] = {};
    // The gain before the effects volume is applied, kept so that a volume change can be worked
    // out anew for running sounds.
    float channelGain[kChannels] = {};
    float effectsVolume = 1.0f;
    float musicVolume = 1.0f;
    Mix_Music* music = nullptr;

    bool ensureOpen() {
        if (triedOpen) return open;
        triedOpen = true;
        // Has to come before SDL looks for a device, or ALSA has already printed its lines.
        quietAlsa();
        if (!SDL_WasInit(SDL_INIT_AUDIO)) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                logPriority(kLogError, "ombrel", "audio: no audio device (%s); sound is off", SDL_GetError());
                return false;
            }
            ownsSdlAudio = true;
        }
        Mix_Init(MIX_INIT_MP3);
        // A buffer of 1024 frames at 44100 Hz adds about 23 ms of delay.
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            logPriority(kLogError, "ombrel", "audio: cannot open the mixer (%s); sound is off", Mix_GetError());
            if (ownsSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
            ownsSdlAudio = false;
            return false;
        }
        Mix_QuerySpec(&frequency, &format, &channels);
        Mix_AllocateChannels(kChannels);
        std::fill(std::begin(channelOwner), std::end(channelOwner), 0u);
        open = true;
        return true;
    }

    // The order counts: playback stops first, then the music and chunks are freed while the mixer
    // still exists, then the mixer and SDL's audio go. Calling it again does no harm, and paths
    // that failed to load get a new chance.
    void close() {
        if (open) {
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
            if (music) Mix_FreeMusic(music);
            music = nullptr;
            chunks.clear();
            Mix_CloseAudio();
            Mix_Quit();
            if (ownsSdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        ownsSdlAudio = false;
        open = false;
        triedOpen = false;
        failedLoads.clear();
    }

    // Pitch is rounded to thousandths and held to 0.25..4, so 1.5 is cached under 1500 and close
    // values share one copy. The cache owns the returned chunk, which is valid until close.
    Mix_Chunk* chunkFor(const std::string& path, float pitch) {
        const int milli = std::clamp(static_cast<int>(std::lround(pitch * 1000.0f)), 250, 4000);
        auto key = std::make_pair(path, milli);
        auto it = chunks.find(key);
        if (it != chunks.end()) return it->second.get();
        Mix_Chunk* base = nullptr;
        // The unpitched samples are kept under 1000, so each new pitch is made from them without
        // decoding the file again.
        auto baseIt = chunks.find({path, 1000});
        if (baseIt != chunks.end()) {
            base = baseIt->second.get();
        } else {
            if (std::find(failedLoads.begin(), failedLoads.end(), path) != failedLoads.end()) return nullptr;
            // The file is opened and closed here: the mixer's own loader
            // leaves its stream behind when it cannot tell the format.
            SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
            ChunkPtr loaded(file ? Mix_LoadWAV_RW(file, 0) : nullptr);
            if (file) SDL_RWclose(file);
            if (!loaded) {
                failedLoads.push_back(path);
                logPriority(kLogError, "ombrel", "audio: cannot decode %s (%s)", path.c_str(), Mix_GetError());
                return nullptr;
            }
            base = loaded.get();
            chunks.emplace(std::make_pair(path, 1000), std::move(loaded));
        }
        if (milli == 1000) return base;
        const int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
        ChunkPtr pitched = pitchedCopy(*base, milli / 1000.0f, frameBytes, channels, format);
        // Without a pitched copy the sound plays at normal speed rather than not at all.
        if (!pitched) return base;
        Mix_Chunk* raw = pitched.get();
        chunks.emplace(key, std::move(pitched));
        return raw;
    }

    // Finds the channel where this id is still sounding. The Mix_Playing test keeps out ids whose
    // sound has ended.
    int channelOf(unsigned id) const {
        if (id == 0) return -1;
        for (int c = 0; c < kChannels; ++c)
            if (channelOwner[c] == id && Mix_Playing(c)) return c;
        return -1;
    }
};

SdlMixerAudio::SdlMixerAudio() : s_(std::make_unique<State>()) {}

SdlMixerAudio::~SdlMixerAudio() { s_->close(); }

void SdlMixerAudio::playEffect(unsigned id, const std::string&, const std::string& path, bool loop, float pitch,
                               float pan, float gain, float effectsVolume) {
    s_->effectsVolume = effectsVolume;
    if (path.empty() || !s_->ensureOpen()) return;
    // A pitch of zero or less is taken as normal speed.
    Mix_Chunk* chunk = s_->chunkFor(path, pitch > 0 ? pitch : 1.0f);
    if (!chunk) return;
    // Channel -1 lets the mixer pick a free one. The last argument counts repeats, so 0 plays once
    // and -1 goes on until stopped.
    const int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return;  // all channels busy
    s_->channelOwner[ch] = id;
    s_->channelGain[ch] = std::clamp(gain, 0.0f, 1.0f);
    Mix_Volume(ch, toMixVolume(s_->channelGain[ch] * effectsVolume));
    const float p = std::clamp(pan, -1.0f, 1.0f);
    // Panning only turns down the far side: at 0.5 the left gets 128 and the right 255, and in the
    // centre both stay at 255.
    const Uint8 left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - p)));
    const Uint8 right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(ch, left, right);
}

void SdlMixerAudio::stopEffect(unsigned id) {
    if (!s_->open) return;
    const int ch = s_->channelOf(id);
    if (ch >= 0) Mix_HaltChannel(ch);
}

void SdlMixerAudio::setEffectsVolume(float volume) {
    s_->effectsVolume = volume;
    if (!s_->open) return;
    // Starts from the stored gain, so repeated changes do not add up: gain 0.5 at volume 0.5 gives
    // 32 of 128.
    for (int c = 0; c < kChannels; ++c)
        if (s_->channelOwner[c] && Mix_Playing(c)) Mix_Volume(c, toMixVolume(s_->channelGain[c] * volume));
}

void SdlMixerAudio::playMusic(const std::string&, const std::string& path, bool loop, float musicVolume) {
    s_->musicVolume = musicVolume;
    if (path.empty() || !s_->ensureOpen()) return;
    // The old music is stopped and freed before the new file is tried, so a file that cannot be
    // decoded leaves silence.
    Mix_HaltMusic();
    if (s_->music) Mix_FreeMusic(s_->music);
    s_->music = Mix_LoadMUS(path.c_str());
    if (!s_->music) {
        logPriority(kLogError, "ombrel", "audio: cannot decode %s (%s)", path.c_str(), Mix_GetError());
        return;
    }
    Mix_VolumeMusic(toMixVolume(musicVolume));
    // Here 1 means play once, unlike the repeat count of Mix_PlayChannel.
    Mix_PlayMusic(s_->music, loop ? -1 : 1);
    Mix_VolumeMusic(toMixVolume(musicVolume));
}

void SdlMixerAudio::setMusicVolume(float volume) {
    s_->musicVolume = volume;
    if (s_->open) Mix_VolumeMusic(toMixVolume(volume));
}

void SdlMixerAudio::stopMusic() {
    // The music stays loaded; the next playMusic or close frees it.
    if (s_->open) Mix_HaltMusic();
}

void SdlMixerAudio::end() { s_->close(); }

bool SdlMixerAudio::isOpen() const { return s_->open; }

bool SdlMixerAudio::isEffectPlaying(unsigned id) const { return s_->open && s_->channelOf(id) >= 0; }

bool SdlMixerAudio::isMusicPlaying() const { return s_->open && Mix_PlayingMusic() != 0; }

}  // namespace eng
