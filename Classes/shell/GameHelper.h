#pragma once
// Effects the puzzle games share: the button tap sound, press pulses, endless
// breathing pulses, and (on a GameHelper layer) three kinds of particle burst
// that start after a delay, with the table of ten burst colours.

#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Types.h"

namespace eng {
class ParticleSystem;
}

class GameHelper : public eng::Layer {
public:
    /// A new, built layer; null when its set-up fails.
    static GameHelper* create();

    /// "button_common.mp3", once.
    static void Tap_sound();
    /// Scale to 0.9 and back to 1.0, 0.1 s a step (the node's actions stop first).
    static void Scale_in_out_once(eng::Node* node);
    /// Scale to s - 0.1 and back to s, 0.1 s a step.
    static void Scale_in_out_once_2(eng::Node* node, float s);
    /// Endless: to 0.9 and back to 1.0, 0.25 s a step.
    static void Scale_in_out(eng::Node* node);
    /// Endless: to scale and back to 1.0, t seconds a step.
    static void Scale_in_out_Speed_Scale(eng::Node* node, float scale, float t);

    /// Appends the ten burst colours to hintColors.
    void Hint_main();
    /// Rocket burst at pos, started after delay with "tool_particle.mp3".
    void parti_main(eng::Vec2 pos, float delay);
    /// Coloured burst in the table colour of number colour (1 = first entry).
    void parti_main_2(eng::Vec2 pos, float delay, int colour, int rotation, float sx, float sy);
    /// Chain burst at pos, started after delay with "Chain_Brocken.mp3".
    void parti_main_3(eng::Vec2 pos, float delay, int rotation);

    std::vector<eng::Color4F> hintColors;
    eng::ParticleSystem* rocketBurst = nullptr;
    eng::ParticleSystem* colourBurst = nullptr;
    eng::ParticleSystem* chainBurst = nullptr;

private:
    void reset_parti();
    void reset_parti_2();
    void reset_parti_3();
    eng::ParticleSystem* makeBurst(const char* file, int z, eng::Vec2 pos);
};
