#pragma once
// The monkey: plays the whole game headless from the splash with a seeded
// random stream of taps, drags, multi-finger touches, back keys, background
// and foreground switches and host callbacks, and checks after every event
// that no balance went below 0, that input is never off for long outside a
// transition or a video wait, that the store file stays readable and, from
// time to time, that the hub can still be reached from wherever it is.
//
// Everything runs on the headless stage, so the same seed replays the same
// run event by event.

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Types.h"

namespace eng {
class Node;
class Stage;
}  // namespace eng
class MainScreen;
class QEV_Play_Area_New;
class Trade;
namespace woodblock {
struct SolveMove;
}  // namespace woodblock

namespace soak {

struct WoodBoard;

struct MonkeyOptions {
    uint64_t seed = 1;
    double minutes = 1.0;         // simulated minutes
    eng::Size frame{1080, 1920};  // device frame; 0 x 0 picks one of the two classes by seed
    int escapeEvery = 400;        // events between two "can it reach the hub" checks (0: never)
    long verboseFrom = -1;        // print every event from this index on
    std::string assetDir;
};

/// Reads a pipe to its end and closes it (what a forked run reported).
std::string readToEnd(int fd);

struct MonkeyResult {
    bool ok = true;
    long events = 0;
    long failedAt = -1;  // event index of the first failure
    std::string failure;
    double simulatedSeconds = 0;
    double wallSeconds = 0;
    int launches = 0;
    int escapeChecks = 0;
    std::map<std::string, long> screens;  // screen name -> events seen on it
};

class Monkey {
public:
    explicit Monkey(MonkeyOptions options);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    MonkeyResult run();

private:
    // The game and its host
    void launch();
    void installHost();
    void deliverHostEvents(double dt);

    // One random event
    void randomEvent();
    std::vector<eng::Node*> touchTargets() const;
    eng::Vec2 pickPoint();
    eng::Vec2 randomPoint();
    bool playIntent();
    bool hubIntent(MainScreen* hub);
    bool tradeIntent(Trade* trade);
    bool homeward();
    bool stayingForBomb() const;
    bool press(eng::Node* button, const std::string& what);
    bool woodIntent(QEV_Play_Area_New* play);
    void woodDrag(QEV_Play_Area_New* play, const WoodBoard& board, const woodblock::SolveMove& move);
    void advance(double seconds);

    // Checks
    void noteScreens();
    void noteVisit(const std::set<std::string>& here);
    bool checkToys(std::string& why);
    bool checkInvariants(std::string& why);
    bool escapeToHub(std::string& why);
    bool onHub() const;

    std::string describe() const;
    void fail(const std::string& why);

    MonkeyOptions options_;
    MonkeyResult result_;
    std::mt19937_64 rng_;
    std::unique_ptr<eng::Stage> stage_;
    std::string dataDir_;

    // Host state
    bool exitRequested_ = false;
    bool videoShowing_ = false;  // the host is playing a rewarded video
    double videoEndsIn_ = 0;
    // The answers the host still owes for the last video: on time, twice,
    // late (once what asked for it is gone), or a "done" after a failure.
    struct HostAnswer {
        double in = 0;               // seconds from now
        int kind = 0;                // 0 done, 1..4 failure type 0..3
        bool whenAskerGone = false;  // held until the screen or popup that asked is gone
        bool stray = false;          // nobody may be waiting for it any more
    };
    std::vector<HostAnswer> answers_;
    std::set<std::string> videoAsker_;  // the screens and popups shown as the video ended
    bool askerGone() const;
    void deliver(const HostAnswer& a);
    bool strayAnswer(std::string& why, bool& played);
    std::map<std::string, int> grants() const;
    bool reviewRunning_ = false;
    double reviewEndsIn_ = 0;
    bool inBackground_ = false;

    // The wood-block level on screen (held) and whether the player lets its
    // bomb go off instead of playing it.
    eng::Node* woodLevel_ = nullptr;
    bool woodWaits_ = false;
    bool woodStays_ = false;    // and stays on it until then
    bool woodVisited_ = false;  // the monkey has been on a wood-block level
    bool woodIdles_ = false;    // the player leaves this level alone until its time is out

    // The tour: the games the hub leads to, the seconds spent in each, and
    // how long the player means to stay in the one on screen.
    enum Place { kTradePlace, kPopItPlace, kTangramPlace, kHexaPlace, kWoodPlace, kPlaces };
    double visits_[kPlaces] = {};
    double visitBefore_ = 0;  // seconds in the place on screen before this stay
    int visitPlace_ = -1;
    double visitStart_ = 0;
    double visitBudget_ = 0;
    bool decided_ = false;  // a trade has been accepted or rejected

    int burst_ = 0;  // events left of a run of plain play (no back, no host noise)

    // Novelty: how often each node of the running scene was touched
    // (keyed by the node's place in the tree: an address can be reused by a
    // later node, which would make a replay depend on the heap)
    std::map<std::string, int> touched_;
    const void* touchedScene_ = nullptr;

    // Invariant state
    double inputOffFor_ = 0;
    double woodTouchOffFor_ = 0;  // the wood-block board's own touch listener off
    struct ToyCount {
        int held = 0;   // copies in the stock
        int table = 0;  // copies on the table of an undecided trade
    };
    std::map<std::string, ToyCount> toys_;  // "F_O" -> its copies
    // The trading layer seen at the last check (held), and whether its trade
    // was accepted then.
    Trade* tradeLayer_ = nullptr;
    bool tradeWasAccepted_ = false;
    std::string storeStamp_;
    std::string lastEvent_;
};

}  // namespace soak
