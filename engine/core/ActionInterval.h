#pragma once
// Actions over time: movement, scale, rotation, fades, jumps, Bezier paths,
// progress, frame animation, delays and the composites (sequence, spawn,
// repeat, repeat forever).
//
// The "To" actions land exactly on their end value. Movements stack: when
// something else moves the node during a move, the move continues from there.

#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Types.h"

namespace eng {

// --- Composites -----------------------------------------------------------------

/// Runs its actions one after another. Null entries are skipped, so a
/// trailing nullptr is accepted.
class Sequence : public ActionInterval {
public:
    template <class... A>
    static Sequence* create(A... actions) {
        std::vector<FiniteTimeAction*> list;
        (list.push_back(static_cast<FiniteTimeAction*>(actions)), ...);
        return createWithVector(list);
    }
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    Sequence* clone() const override;
    void start(Node* target, Action* root) override;
    void update(double t) override;
    void stop() override;

private:
    enum State : uint8_t { kIdle, kRunning, kFinished };
    // Everything the update loop reads per child, side by side in memory.
    struct Entry {
        FiniteTimeAction* action;
        double start;
        double duration;
        uint8_t state;
    };
    std::vector<Entry> entries_;
};

/// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <class... A>
    static Spawn* create(A... actions) {
        std::vector<FiniteTimeAction*> list;
        (list.push_back(static_cast<FiniteTimeAction*>(actions)), ...);
        return createWithVector(list);
    }
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    Spawn* clone() const override;
    void start(Node* target, Action* root) override;
    void update(double t) override;
    void stop() override;

private:
    enum State : uint8_t { kIdle, kRunning, kFinished };
    struct Entry {
        FiniteTimeAction* action;
        double duration;
        uint8_t state;
    };
    std::vector<Entry> entries_;
};

/// Runs an action times times (any unsigned 32-bit count).
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;

    Repeat* clone() const override;
    void start(Node* target, Action* root) override;
    void update(double t) override;
    void stop() override;
    uint64_t getTimes() const { return times_; }

private:
    FiniteTimeAction* inner_ = nullptr;
    uint64_t times_ = 0;
    uint64_t completed_ = 0;
    bool innerRunning_ = false;
};

/// Runs an action again and again; never done.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;

    RepeatForever* clone() const override;
    void start(Node* target, Action* root) override;
    void step(double dt) override;
    bool isDone() const override { return false; }
    void stop() override;

private:
    ActionInterval* inner_ = nullptr;
};

/// Waits.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float seconds);
    DelayTime* clone() const override;
};

// --- Movement ------------------------------------------------------------------

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    void start(Node* target, Action* root) override;
    void update(double t) override;

protected:
    Vec2 delta_;
    Vec2 startPos_, prevPos_, origin_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;
    void start(Node* target, Action* root) override;
    void update(double t) override;

private:
    Vec2 end_;
};

/// Parabolic hops: height above the straight path, jumps hops in all.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override;
    void start(Node* target, Action* root) override;
    void update(double t) override;

protected:
    Vec2 delta_;
    float height_ = 0;
    int jumps_ = 1;
    Vec2 startPos_, prevPos_, origin_;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    JumpTo* clone() const override;
    void start(Node* target, Action* root) override;
    void update(double t) override;

private:
    Vec2 end_;
};

/// Cubic Bezier: control points and end relative to the start position.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const Vec2& control1, const Vec2& control2, const Vec2& end);
    BezierBy* clone() const override;
    void start(Node* target, Action* root) override;
    void update(double t) override;

protected:
    Vec2 c1_, c2_, end_;
    Vec2 startPos_, prevPos_, origin_;
};

/// Cubic Bezier through absolute control points to an absolute end.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const Vec2& control1, const Vec2& control2, const Vec2& end);
    BezierTo* clone() const override;
    void start(Node* target, Action* root) override;
    void update(double t) override;

private:
    Vec2 absC1_, absC2_, absEnd_;
};

// --- Scale, rotation, opacity ----------------------------------------------------

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float sx, float sy);
    ScaleTo* clone() const override;
    void start(Node* target, Action* root) override;
    void update(double t) override;

protected:
    float endX_ = 1, endY_ = 1;
    float startX_ = 1, startY_ = 1;
};

/// Multiplies the scale at start by the factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor) { return create(duration, factor, factor); }
    static ScaleBy* create(float duration, float fx, float fy);
    ScaleBy* clone() const override;
    void start(Node* target, Action* root) override;

private:
    float byX_ = 1, byY_ = 1;
};

/// Turns to an angle the short way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override;
    void start(Node* target, Action* root) override;
    void update(double t) override;

private:
    float to_ = 0, from_ = 0, diff_ = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy* clone() const override;
    void start(Node* target, Action* root) override;
    void update(double t) override;

private:
    float by_ = 0, from_ = 0;
};

/// Turns about the node's horizontal axis (the 3D flip of a tile).
class RotateBy3D : public ActionInterval {
public:
    static RotateBy3D* create(float duration, float degreesAboutX);
    RotateBy3D* clone() const override;
    void start(Node* target, Action* root) override;
    void update(double t) override;

private:
    float by_ = 0, from_ = 0;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void start(Node* target, Action* root) override;
    void update(double t) override;

protected:
    uint8_t to_ = 255, from_ = 255;
};

/// Fades to opacity 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
};

/// Fades to opacity 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
};

// --- Progress and frames -----------------------------------------------------------

/// Moves a ProgressTimer's percentage from its current value.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    ProgressTo* clone() const override;
    void start(Node* target, Action* root) override;
    void update(double t) override;

protected:
    float from_ = 0, to_ = 0;
    bool fromCurrent_ = true;
};

class ProgressFromTo : public ProgressTo {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    ProgressFromTo* clone() const override;
};

/// Frames of a sprite animation, each a separate image file.
class Animation : public Ref {
public:
    static Animation* create(const std::vector<std::string>& frameFiles, float delayPerFrame, unsigned loops = 1);
    const std::vector<std::string>& getFrames() const { return frames_; }
    unsigned getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginal_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginal_; }
    double getDuration() const { return double(delay_) * frames_.size() * loops_; }

private:
    std::vector<std::string> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginal_ = false;
};

/// Shows an animation's frames on a Sprite (its content size follows).
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;
    Animate* clone() const override;
    void start(Node* target, Action* root) override;
    void update(double t) override;
    void stop() override;

private:
    Animation* animation_ = nullptr;
    int shown_ = -1;
    std::string original_;
};

}  // namespace eng
