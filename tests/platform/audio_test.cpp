// The audio player: ids, volumes and calls as the recorder sees them, the
// missing-file rule, and the SDL2_mixer backend decoding a real MP3 on SDL's
// dummy output device.
#include <gtest/gtest.h>

#include <lame/lame.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/io/FileUtils.h"
#include "engine/platform/Audio.h"
#include "engine/platform/AudioRecorder.h"
#include "engine/platform/SdlMixerAudio.h"
#include "support/TempDir.h"

using eng::Audio;
using eng::AudioEvent;
using eng::AudioRecorder;

namespace {

// Half a second of a 440 Hz tone as MP3.
void writeToneMp3(const std::string& path) {
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, 44100);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 64);
    // A failed ASSERT returns from this helper only, not from the calling test, and needs a void
    // function.
    ASSERT_GE(lame_init_params(lame), 0);
    // 22050 samples at 44100 per second make the half second.
    std::vector<short> pcm(22050);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<short>(8000 * std::sin(i * 2 * M_PI * 440 / 44100));
    // LAME's worst case is 1.25 times the samples plus 7200 bytes: here 27562 + 7200 = 34762.
    std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200);
    int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), static_cast<int>(pcm.size()), mp3.data(),
                               static_cast<int>(mp3.size()));
    ASSERT_GE(n, 0);
    // The encoder holds back its last frames; flush writes them behind the first n bytes, so the
    // file's length is n + tail.
    const int tail = lame_encode_flush(lame, mp3.data() + n, static_cast<int>(mp3.size()) - n);
    lame_close(lame);
    writeText(path, std::string(reinterpret_cast<char*>(mp3.data()), static_cast<size_t>(n + tail)));
}

// Puts a recorder behind the audio player so tests can read back each call. The two sound files
// hold plain text: they only need to exist, since the recorder decodes nothing.
class AudioTest : public testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::getInstance().setSearchPaths({dir_.path()});
        writeText(dir_.file("tap wood level.mp3"), "not really sound");
        writeText(dir_.file("bg_snd_wrd_cnt.mp3"), "not really sound");
        auto rec = std::make_unique<AudioRecorder>();
        // Taken before the move, after which audio_ owns the recorder and rec is empty.
        recorder_ = rec.get();
        audio_.setBackend(std::move(rec));
        // Drops anything recorded while the backend was being set, so event 0 is the test's own
        // first call.
        recorder_->clear();
    }
    TempDir dir_;
    Audio audio_;
    // Borrowed from audio_; good only as long as that backend stays in place.
    AudioRecorder* recorder_ = nullptr;
};

}  // namespace

TEST_F(AudioTest, RecorderSeesEveryCallWithTheVolumesInForce) {
    audio_.setBackgroundMusicVolume(0.0f);
    audio_.playBackgroundMusic("bg_snd_wrd_cnt.mp3", true);
    audio_.setEffectsVolume(0.001f);
    const unsigned a = audio_.playEffect("tap wood level.mp3", false, 0.7f, 0.0f, 1.0f);
    // Leaves out pitch, pan, gain and loop, so event 4 shows the defaults: 1, 0, 1 and no loop.
    const unsigned b = audio_.playEffect("tap wood level.mp3");
    audio_.stopEffect(a);
    audio_.setBackgroundMusicVolume(0.15f);
    audio_.end();

    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    // Both volumes are read after end(), so they must outlive it.
    EXPECT_EQ(audio_.getEffectsVolume(), 0.001f);
    EXPECT_EQ(audio_.getBackgroundMusicVolume(), 0.15f);

    const auto& ev = recorder_->events();
    // Eight calls give eight events in call order: the volume changes are 0, 2 and 6, the plays 1,
    // 3 and 4, the stop 5 and the end 7.
    ASSERT_EQ(ev.size(), 8u);
    EXPECT_EQ(ev[1].type, AudioEvent::Type::PlayMusic);
    EXPECT_EQ(ev[1].file, "bg_snd_wrd_cnt.mp3");
    EXPECT_TRUE(ev[1].loop);
    EXPECT_EQ(ev[1].musicVolume, 0.0f);
    EXPECT_EQ(ev[3].type, AudioEvent::Type::PlayEffect);
    EXPECT_EQ(ev[3].id, a);
    EXPECT_FLOAT_EQ(ev[3].pitch, 0.7f);
    EXPECT_EQ(ev[3].effectsVolume, 0.001f);
    EXPECT_TRUE(ev[3].found);
    EXPECT_EQ(ev[4].pitch, 1.0f);
    EXPECT_EQ(ev[4].pan, 0.0f);
    EXPECT_EQ(ev[4].gain, 1.0f);
    EXPECT_FALSE(ev[4].loop);
    EXPECT_EQ(ev[5].type, AudioEvent::Type::StopEffect);
    EXPECT_EQ(ev[5].id, a);
    EXPECT_EQ(ev[6].type, AudioEvent::Type::SetMusicVolume);
    EXPECT_EQ(ev[7].type, AudioEvent::Type::End);
    EXPECT_EQ(recorder_->countEffect("tap wood level.mp3"), 2);
    EXPECT_EQ(recorder_->currentMusic(), "");  // end() released the music
}

TEST_F(AudioTest, VolumesAreClampedToTheUnitRange) {
    audio_.setEffectsVolume(3.0f);
    EXPECT_EQ(audio_.getEffectsVolume(), 1.0f);
    audio_.setBackgroundMusicVolume(-1.0f);
    EXPECT_EQ(audio_.getBackgroundMusicVolume(), 0.0f);
    // NaN compares false with both bounds, so an ordinary clamp may let it through; the volume
    // must still read 0.
    audio_.setBackgroundMusicVolume(std::nanf(""));
    EXPECT_EQ(audio_.getBackgroundMusicVolume(), 0.0f);
}

TEST_F(AudioTest, MissingFileLogsOnceAndPlaysNothing) {
    testing::internal::CaptureStderr();
    const unsigned a = audio_.playEffect("no such.mp3");
    const unsigned b = audio_.playEffect("no such.mp3");
    const std::string log = testing::internal::GetCapturedStderr();
    // One newline stands for one logged line: the second play of the same missing file stays
    // quiet.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("no such.mp3"), std::string::npos);
    // Even a play that finds no file uses up an id of its own.
    EXPECT_NE(a, b);
    ASSERT_EQ(recorder_->events().size(), 2u);
    EXPECT_FALSE(recorder_->events()[0].found);
    audio_.stopEffect(a);  // harmless
}

// Nine bytes no decoder takes, named as an Ogg file (found by fuzzing): the
// mixer's loader gives up without closing the file it was handed, so the
// engine opens and closes it itself. The sanitizer build sees a leak here.
TEST(SdlMixerAudio, AFileNoDecoderTakesIsRefusedAndLeavesNothingBehind) {
    // SDL reads this when it opens the audio device, so it has to be set before the first play.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempDir dir;
    // The literal is split because B is a hex digit and would be taken into the escape before it.
    // The explicit length fixes the string at nine bytes.
    writeText(dir.file("odd.ogg"), std::string("\x89\xb9\xb9j\xb9\xb9"
                                               "B`\x82",
                                               9));
    eng::FileUtils::getInstance().setSearchPaths({dir.path()});
    Audio audio;
    auto backend = std::make_unique<eng::SdlMixerAudio>();
    eng::SdlMixerAudio* sdl = backend.get();
    audio.setBackend(std::move(backend));
    testing::internal::CaptureStderr();
    const unsigned id = audio.playEffect("odd.ogg");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(sdl->isEffectPlaying(id));
    EXPECT_NE(log.find("cannot decode"), std::string::npos) << log;
    audio.end();
}

TEST(SdlMixerAudio, PlaysAndStopsRealMp3OnTheDummyDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempDir dir;
    writeToneMp3(dir.file("tone.mp3"));
    writeText(dir.file("broken.mp3"), "this is no mp3 at all, not even close");
    eng::FileUtils::getInstance().setSearchPaths({dir.path()});

    Audio audio;
    auto backend = std::make_unique<eng::SdlMixerAudio>();
    eng::SdlMixerAudio* sdl = backend.get();
    audio.setBackend(std::move(backend));

    audio.setEffectsVolume(0.5f);
    // Looped, so the half-second tone cannot run out before the checks below.
    const unsigned looped = audio.playEffect("tone.mp3", true);
    ASSERT_TRUE(sdl->isOpen()) << "SDL's dummy audio driver should always open";
    EXPECT_TRUE(sdl->isEffectPlaying(looped));
    // Plays alongside the looped one, so stopping that one by its id must pick the right sound.
    const unsigned pitched = audio.playEffect("tone.mp3", false, 0.7f, -1.0f, 0.5f);
    EXPECT_TRUE(sdl->isEffectPlaying(pitched));
    audio.stopEffect(looped);
    EXPECT_FALSE(sdl->isEffectPlaying(looped));
    audio.stopEffect(12345);  // unknown ids are ignored

    audio.setBackgroundMusicVolume(0.0f);
    audio.playBackgroundMusic("tone.mp3", true);
    EXPECT_TRUE(sdl->isMusicPlaying()) << "volume 0 still plays";
    audio.stopBackgroundMusic();
    EXPECT_FALSE(sdl->isMusicPlaying());

    testing::internal::CaptureStderr();
    const unsigned bad = audio.playEffect("broken.mp3");
    audio.playEffect("broken.mp3");
    const unsigned missing = audio.playEffect("missing.mp3");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(sdl->isEffectPlaying(bad));
    EXPECT_FALSE(sdl->isEffectPlaying(missing));
    // broken.mp3 is played twice but logged once, and missing.mp3 adds the second line.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;

    audio.end();
    EXPECT_FALSE(sdl->isOpen());
    const unsigned again = audio.playEffect("tone.mp3");  // a play after end() reopens
    EXPECT_TRUE(sdl->isEffectPlaying(again));
    audio.end();
}
