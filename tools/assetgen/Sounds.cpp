// Synthesised sound effects and the looping background track, written as MP3.
#include "tools/assetgen/Job.h"
#include "tools/assetgen/Mp3Encoder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace assetgen {
namespace {

// Every sound here is described by a small recipe that is queued as a job and only rendered when
// that job runs. The job makes a silent buffer, lets the recipe mix tones and filtered noise into
// it, scales the result to a fixed peak and encodes it to the given path. Tones and noise add to
// what is already there, so layers may overlap freely. Noise and the recipes' random timings draw
// on one generator per sound, so the order and length of noise calls affect what later calls draw.
constexpr int kRate = 44100;

/// A mono buffer of samples with a few synthesis primitives.
class Sound {
public:
    // The buffer starts silent and never grows: 0.5 seconds gives 22050 samples, and whatever a
    // recipe places beyond them is dropped.
    explicit Sound(double seconds, const std::string& seed)
        : samples_(static_cast<size_t>(seconds * kRate), 0.0f), rng_(seed) {}

    std::vector<float>& samples() { return samples_; }

    /// A sine (plus optional harmonics) whose frequency glides from f0 to f1,
    /// with a linear attack and an exponential decay of time constant tau.
    void tone(double start, double length, double f0, double f1, double gain, double attack, double tau,
              double harmonics = 0.0) {
        // The phase is summed sample by sample because the frequency moves. Computing sin(2 * pi *
        // f * t) with a gliding f would overshoot: a glide from 320 to 980 would arrive at 2 * 980
        // - 320 = 1640 Hz.
        double phase = 0;
        // The end is clamped to the buffer, so a late start gives an empty loop. A tone cut off by
        // the buffer's end loses its fade-out, so recipes keep start + length within their
        // duration. A zero length also gives an empty loop, so t / length never divides by zero.
        size_t begin = index(start), end = std::min(samples_.size(), index(start + length));
        for (size_t i = begin; i < end; ++i) {
            double t = (i - begin) / double(kRate);
            double f = f0 + (f1 - f0) * (t / length);
            phase += 2 * M_PI * f / kRate;
            // The envelope reaches 1 at t == attack and then falls to about 0.37 after each
            // further tau. An attack of 0 skips the ramp without dividing by it, but tau must be
            // above 0, or the sample at t == attack would be 0 / 0.
            double env = (t < attack ? t / attack : std::exp(-(t - attack) / tau));
            // The factor 200 makes the fade cover the last 5 ms: 2.5 ms before the end it is 0.5.
            double fade = std::min(1.0, (length - t) * 200);  // no click at the cut
            double v = std::sin(phase) + harmonics * 0.5 * std::sin(2 * phase) + harmonics * 0.25 * std::sin(3 * phase);
            samples_[i] += static_cast<float>(gain * env * fade * v);
        }
    }

    /// Noise through a one-pole low-pass whose cut-off moves from c0 to c1 (0..1).
    void noise(double start, double length, double c0, double c1, double gain, double attack, double tau) {
        // The filter restarts from zero on each call, so bursts don't inherit the previous one's
        // state.
        double state = 0;
        size_t begin = index(start), end = std::min(samples_.size(), index(start + length));
        for (size_t i = begin; i < end; ++i) {
            double t = (i - begin) / double(kRate);
            double c = c0 + (c1 - c0) * (t / length);
            // One random number is used per sample, so changing a burst's length shifts all later
            // draws of the same sound, including random start times.
            double white = rng_.real() * 2 - 1;
            // The state moves the fraction c of the way to the new value: near 1 the noise stays
            // bright, near 0 it turns dull and also quieter. With c in 0..1 it can't overshoot its
            // target.
            state += c * (white - state);
            double env = (t < attack ? t / attack : std::exp(-(t - attack) / tau));
            double fade = std::min(1.0, (length - t) * 200);
            samples_[i] += static_cast<float>(gain * env * fade * state);
        }
    }

    Rng& rng() { return rng_; }

    /// Scales the buffer so its loudest sample is at the given peak.
    void normalise(double peak) {
        // Gains in a recipe matter only relative to each other, as the sum is rescaled afterwards.
        // In a sound made of a single tone, changing its gain leaves the loudness as it was.
        float m = 0;
        for (float v : samples_) m = std::max(m, std::fabs(v));
        // A silent buffer is left alone, which avoids dividing by zero.
        if (m <= 0) return;
        for (float& v : samples_) v = static_cast<float>(v * peak / m);
    }

private:
    // Negative times are clamped to 0 before the cast, since converting a negative double to
    // size_t is undefined. There is no upper clamp; the loops bound their own end.
    size_t index(double t) const { return static_cast<size_t>(std::max(0.0, t) * kRate); }
    std::vector<float> samples_;
    Rng rng_;
};

// Twelve semitones double the frequency: note(12) is 880 Hz and note(3) about 523 Hz.
double note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// The job captures everything by value because it outlives this call. The file name also seeds the
// generator, so renaming a sound can change its noise.
void addSound(JobList& jobs, const std::string& name, double seconds, std::function<void(Sound&)> synth,
              int kbps = 96) {
    jobs.push_back({name, [name, seconds, synth, kbps](const std::string& path) {
                        Sound s(seconds, name);
                        synth(s);
                        s.normalise(0.85);
                        return writeMp3(path, s.samples(), kRate, kbps);
                    }});
}

// The background track: 4 bars at 100 beats a minute (9.6 s) of a light
// pentatonic tune over a bass line; it ends where it began so it loops.
void backgroundTrack(Sound& s) {
    // A beat of 0.6 s makes 16 bass beats or 32 melody eighths last 9.6 s, which must match the
    // duration given when the track is queued.
    const double beat = 0.6;
    // Melody in eighths, semitones from A4 (C5 = 3); -100 is a rest.
    const int melody[32] = {3, 7, 10, 7,  12, 10, 7,  5, 3, 5, 7, -100, 10, 7,    5,    3,
                            5, 7, 10, 12, 15, 12, 10, 7, 5, 3, 5, 7,    3,  -100, -100, -100};
    const int bass[16] = {-21, -21, -14, -14, -16, -16, -9, -9, -19, -19, -12, -12, -14, -14, -21, -21};
    for (int i = 0; i < 32; ++i) {
        // Rests must be skipped before note() sees them, as -100 would otherwise become a rumble
        // of about 1.4 Hz.
        if (melody[i] == -100) continue;
        double t = i * beat / 2;
        s.tone(t, beat * 0.5, note(melody[i]), note(melody[i]), 0.28, 0.01, 0.18, 0.6);
        // A faint copy an octave up, with a shorter decay, brightens the start of each melody
        // note.
        s.tone(t, beat * 0.5, note(melody[i] + 12), note(melody[i] + 12), 0.05, 0.01, 0.1);
    }
    for (int i = 0; i < 16; ++i) {
        double t = i * beat;
        // At 0.95 of a beat each bass note ends before the next; the last one stops at 9.57 s, so
        // its fade completes before the loop point.
        s.tone(t, beat * 0.95, note(bass[i]), note(bass[i]), 0.32, 0.02, 0.35, 0.8);
        s.noise(t + beat / 2, 0.06, 0.9, 0.9, 0.05, 0.002, 0.015);        // off-beat hat
        if (i % 2 == 0) s.noise(t, 0.09, 0.15, 0.05, 0.22, 0.002, 0.03);  // soft kick
    }
}

}  // namespace

void addSounds(JobList& jobs) {
    addSound(jobs, "tap wood level.mp3", 0.16, [](Sound& s) {
        s.tone(0, 0.16, 620, 560, 0.6, 0.001, 0.035, 0.4);
        s.tone(0, 0.1, 1480, 1400, 0.25, 0.001, 0.018);
        s.noise(0, 0.03, 0.5, 0.2, 0.4, 0.0005, 0.006);
    });
    addSound(jobs, "button_common.mp3", 0.09, [](Sound& s) {
        s.tone(0, 0.09, 1900, 1500, 0.5, 0.001, 0.014);
        s.noise(0, 0.02, 0.8, 0.6, 0.4, 0.0005, 0.004);
    });
    addSound(jobs, "pop open 2.mp3", 0.3, [](Sound& s) {
        s.tone(0, 0.22, 320, 980, 0.5, 0.02, 0.2, 0.3);
        s.tone(0.2, 0.1, 1200, 700, 0.4, 0.001, 0.02);
    });
    addSound(jobs, "pop back.mp3", 0.28, [](Sound& s) {
        s.tone(0, 0.26, 900, 260, 0.5, 0.01, 0.12, 0.3);
        s.noise(0, 0.2, 0.3, 0.05, 0.15, 0.01, 0.08);
    });
    // Opening rises from C5 to G5, and closing plays the same two notes in reverse.
    addSound(jobs, "Popup_Open.mp3", 0.3, [](Sound& s) {
        s.tone(0, 0.14, note(3), note(3), 0.4, 0.005, 0.08, 0.5);
        s.tone(0.1, 0.2, note(10), note(10), 0.45, 0.005, 0.1, 0.5);
    });
    addSound(jobs, "Popup_Close.mp3", 0.3, [](Sound& s) {
        s.tone(0, 0.14, note(10), note(10), 0.4, 0.005, 0.08, 0.5);
        s.tone(0.1, 0.2, note(3), note(3), 0.45, 0.005, 0.1, 0.5);
    });
    addSound(jobs, "level_complete.mp3", 1.6, [](Sound& s) {
        const int arpeggio[4] = {3, 7, 10, 15};  // C5 E5 G5 C6
        for (int i = 0; i < 4; ++i) s.tone(i * 0.12, 0.2, note(arpeggio[i]), note(arpeggio[i]), 0.35, 0.005, 0.12, 0.7);
        // The chord enters at 0.5 s, under the tail of the last arpeggio note (0.36 to 0.56 s),
        // and fills the buffer to exactly 1.6 s.
        for (int n : {3, 7, 10, 15}) s.tone(0.5, 1.1, note(n), note(n), 0.22, 0.02, 0.45, 0.7);
        s.noise(0.5, 0.4, 0.9, 0.5, 0.08, 0.005, 0.15);
    });
    addSound(jobs, "coin go effect.mp3", 0.55, [](Sound& s) {
        // The long attack and rising cut-off make the noise swell into a whoosh that peaks at 0.25
        // s.
        s.noise(0, 0.55, 0.02, 0.45, 0.6, 0.25, 0.12);
        for (int i = 0; i < 5; ++i) s.tone(0.1 + i * 0.07, 0.12, 2200 + i * 180, 2400 + i * 180, 0.08, 0.002, 0.04);
    });
    addSound(jobs, "buy_dressup_coin.mp3", 0.5, [](Sound& s) {
        s.tone(0, 0.09, note(14), note(14), 0.4, 0.002, 0.05, 0.3);     // B5
        s.tone(0.08, 0.42, note(19), note(19), 0.5, 0.002, 0.16, 0.3);  // E6
        s.tone(0.08, 0.42, note(31), note(31), 0.08, 0.002, 0.08);
    });
    addSound(jobs, "sfx-pop3.mp3", 0.11, [](Sound& s) {
        s.tone(0, 0.11, 950, 280, 0.7, 0.001, 0.03);
        s.noise(0, 0.015, 0.9, 0.9, 0.35, 0.0005, 0.003);
    });
    addSound(jobs, "tool_particle.mp3", 0.65, [](Sound& s) {
        s.noise(0, 0.65, 0.05, 0.6, 0.5, 0.05, 0.25);
        for (int i = 0; i < 14; ++i) {
            // Ticks start between 0.08 and 0.58 s, so even the latest fits in the 0.65 s buffer.
            double t = 0.08 + s.rng().real() * 0.5;
            s.noise(t, 0.012, 0.95, 0.95, 0.3, 0.0005, 0.003);
        }
    });
    addSound(jobs, "Chain_Brocken.mp3", 0.55, [](Sound& s) {
        for (double start : {0.0, 0.13}) {
            // The partials aren't whole multiples of 523 Hz, which gives a metallic clang instead
            // of a clear note.
            for (double f : {523.0, 1410.0, 2650.0, 3810.0}) s.tone(start, 0.4, f, f * 0.995, 0.22, 0.001, 0.12);
            s.noise(start, 0.04, 0.9, 0.7, 0.35, 0.0005, 0.01);
        }
    });
    // Bubble tangram: a piece snaps onto the board, a hint lights up, a hint is collected.
    addSound(jobs, "put.mp3", 0.18, [](Sound& s) {
        s.tone(0, 0.18, 420, 380, 0.6, 0.002, 0.05, 0.5);
        s.noise(0, 0.04, 0.3, 0.1, 0.3, 0.001, 0.01);
    });
    addSound(jobs, "hint1.mp3", 0.6, [](Sound& s) {
        for (int i = 0; i < 4; ++i) s.tone(i * 0.08, 0.3, note(15 + i * 4), note(15 + i * 4), 0.3, 0.003, 0.1);
    });
    addSound(jobs, "collect.mp3", 0.6, [](Sound& s) {
        s.tone(0, 0.12, note(10), note(10), 0.4, 0.003, 0.06, 0.4);
        s.tone(0.1, 0.45, note(15), note(15), 0.45, 0.003, 0.18, 0.4);
        s.tone(0.1, 0.45, note(22), note(22), 0.15, 0.003, 0.12);
    });
    // Hexa sort.
    addSound(jobs, "CurrencyMoveSnd.mp3", 0.5, [](Sound& s) {
        for (int i = 0; i < 6; ++i) s.tone(i * 0.06, 0.12, note(19 + i), note(19 + i), 0.25, 0.002, 0.04);
    });
    addSound(jobs, "HexaSort_HammerTap.mp3", 0.2, [](Sound& s) {
        s.tone(0, 0.2, 300, 180, 0.6, 0.001, 0.04, 0.6);
        s.noise(0, 0.06, 0.6, 0.2, 0.5, 0.0005, 0.015);
    });
    addSound(jobs, "HexaSort_HexaPlacedSnd.mp3", 0.16, [](Sound& s) {
        s.tone(0, 0.16, 700, 640, 0.5, 0.001, 0.03, 0.3);
        s.noise(0, 0.02, 0.5, 0.4, 0.3, 0.0005, 0.005);
    });
    addSound(jobs, "HexaSort_HexaPutSnd.mp3", 0.12, [](Sound& s) { s.tone(0, 0.12, 880, 990, 0.5, 0.001, 0.03, 0.2); });
    addSound(jobs, "HexaSort_HexaUnlockSnd.mp3", 0.6, [](Sound& s) {
        s.noise(0, 0.08, 0.7, 0.5, 0.3, 0.001, 0.02);
        for (int i = 0; i < 3; ++i) s.tone(0.08 + i * 0.1, 0.3, note(12 + i * 5), note(12 + i * 5), 0.3, 0.003, 0.1);
    });
    addSound(jobs, "HexaSort_HintGet1.mp3", 0.5, [](Sound& s) { s.tone(0, 0.5, 500, 1400, 0.4, 0.01, 0.2, 0.3); });
    addSound(jobs, "HexaSort_HintGet2.mp3", 0.6, [](Sound& s) {
        s.tone(0, 0.15, note(15), note(15), 0.4, 0.003, 0.08, 0.4);
        s.tone(0.12, 0.45, note(22), note(22), 0.45, 0.003, 0.18, 0.4);
    });
    addSound(jobs, "HexaSort_LevelCompSnd.mp3", 1.5, [](Sound& s) {
        const int tune[5] = {3, 7, 10, 15, 19};
        for (int i = 0; i < 5; ++i) s.tone(i * 0.1, 0.25, note(tune[i]), note(tune[i]), 0.32, 0.004, 0.12, 0.6);
        for (int n : {7, 10, 15}) s.tone(0.5, 0.95, note(n), note(n), 0.22, 0.02, 0.4, 0.6);
    });
    addSound(jobs, "HexaSort_LevelFailSnd.mp3", 1.3, [](Sound& s) {
        const int tune[4] = {7, 5, 3, -2};
        // The last note also slides down a semitone, from about 392 to 370 Hz, while the others
        // hold their pitch.
        for (int i = 0; i < 4; ++i)
            s.tone(i * 0.25, 0.4, note(tune[i]), note(tune[i] - (i == 3 ? 1 : 0)), 0.35, 0.01, 0.2, 0.7);
    });
    addSound(jobs, "HexaSort_SwapSnd.mp3", 0.35, [](Sound& s) {
        s.noise(0, 0.3, 0.05, 0.4, 0.4, 0.08, 0.1);
        s.tone(0, 0.3, 500, 900, 0.2, 0.05, 0.1);
    });
    addSound(jobs, "HexaSort_click.mp3", 0.08, [](Sound& s) { s.tone(0, 0.08, 1600, 1300, 0.5, 0.001, 0.012); });
    addSound(jobs, "HexaSort_countdown.mp3", 0.25,
             [](Sound& s) { s.tone(0, 0.25, 1000, 1000, 0.5, 0.002, 0.08, 0.3); });
    addSound(jobs, "HexaSort_energy_move.mp3", 0.6, [](Sound& s) {
        s.tone(0, 0.6, 300, 1200, 0.35, 0.05, 0.3, 0.4);
        s.noise(0, 0.6, 0.1, 0.5, 0.15, 0.1, 0.2);
    });
    addSound(jobs, "HexaSort_thiefcrawl.mp3", 0.8, [](Sound& s) {
        for (int i = 0; i < 8; ++i) s.noise(i * 0.1, 0.05, 0.3, 0.2, 0.35, 0.002, 0.015);
    });
    addSound(jobs, "HexaSort_vanish.mp3", 0.45, [](Sound& s) {
        s.tone(0, 0.45, 1200, 300, 0.4, 0.005, 0.15);
        s.noise(0, 0.4, 0.6, 0.05, 0.2, 0.01, 0.12);
    });
    // Wood block.
    addSound(jobs, "Crushing_Sound.mp3", 0.5, [](Sound& s) {
        s.noise(0, 0.5, 0.4, 0.1, 0.7, 0.002, 0.12);
        s.tone(0, 0.3, 160, 90, 0.4, 0.002, 0.08, 0.6);
    });
    addSound(jobs, "Hint_Use_Sound.mp3", 0.6, [](Sound& s) {
        for (int i = 0; i < 3; ++i) s.tone(i * 0.08, 0.35, note(10 + i * 7), note(10 + i * 7), 0.3, 0.003, 0.12, 0.3);
    });
    addSound(jobs, "Ice_craking.mp3", 0.5, [](Sound& s) {
        for (int i = 0; i < 10; ++i) {
            // Noise and tone share one random start, so each crack is heard as a single event.
            double t = s.rng().real() * 0.35;
            s.noise(t, 0.03, 0.95, 0.9, 0.35, 0.0005, 0.006);
            s.tone(t, 0.06, 3000 + 1500 * s.rng().real(), 2500, 0.1, 0.0005, 0.01);
        }
    });
    addSound(jobs, "Key_Collect.mp3", 0.5, [](Sound& s) {
        s.tone(0, 0.1, note(22), note(22), 0.35, 0.002, 0.05, 0.3);
        s.tone(0.08, 0.4, note(27), note(27), 0.4, 0.002, 0.15, 0.3);
    });
    addSound(jobs, "Level_Failed.mp3", 1.3, [](Sound& s) {
        const int tune[4] = {5, 3, 1, -4};
        for (int i = 0; i < 4; ++i) s.tone(i * 0.25, 0.45, note(tune[i]), note(tune[i]), 0.35, 0.01, 0.2, 0.7);
    });
    addSound(jobs, "Roboat_Sound.mp3", 0.6, [](Sound& s) {
        // The pitch alternates between 300 and 500 Hz, with 20 ms of silence between beeps.
        for (int i = 0; i < 4; ++i)
            s.tone(i * 0.12, 0.1, 300 + 200 * (i % 2), 300 + 200 * (i % 2), 0.4, 0.002, 0.05, 1.0);
    });
    addSound(jobs, "Timer_Sound.mp3", 0.15, [](Sound& s) { s.tone(0, 0.15, 2000, 2000, 0.4, 0.001, 0.03); });
    addSound(jobs, "bomb.mp3", 0.9, [](Sound& s) {
        s.noise(0, 0.9, 0.3, 0.02, 0.9, 0.002, 0.25);
        s.tone(0, 0.6, 120, 40, 0.6, 0.002, 0.2);
    });
    // The track gets 112 kbps instead of the default 96.
    addSound(jobs, "bg_snd_wrd_cnt.mp3", 9.6, backgroundTrack, 112);
}

}  // namespace assetgen
