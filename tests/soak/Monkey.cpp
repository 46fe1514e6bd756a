#include "soak/Monkey.h"

#include <cxxabi.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <typeinfo>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/io/PropertyList.h"
#include "engine/core/io/Value.h"
#include "engine/platform/SettingsStore.h"
#include "engine/testing/Recorders.h"
#include "engine/testing/Stage.h"
#include "hexasort/HexaSort_PlayArea.h"
#include "popit/PAPopIt.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/MainScreen.h"
#include "shell/NativeAdNetwork.h"
#include "shell/NativeBridge.h"
#include "shell/RateUsPopup.h"
#include "shell/Setting.h"
#include "shell/ShellState.h"
#include "soak/WoodBoard.h"
#include "support/TempDir.h"
#include "tangram/TangramSoakDriver.h"
#include "trade/LCTrade.h"
#include "trade/ToyCatalogue.h"
#include "trade/Trade.h"
#include "trade/TradeMoves.h"
#include "trade/TradeRejct.h"
#include "woodblock/BoardPoints.h"
#include "woodblock/QEV_Play_Area_New.h"
#include "woodblock/WoodBlockTables.h"

namespace soak {

namespace {

// Every screen and overlay class of the game, by the name a player would
// give the place they are at.
const char* const kScreens[] = {
    "SplaceScreen", "MainScreen",   "Setting",           "RateUsPopup",       "Trade",
    "LCTrade",      "TradeRejct",   "PAPopIt",           "LCPopIt",           "LvlBblTangram",
    "BubbleJigsaw", "LCBblTangram", "HexaSort_PlayArea", "QEV_Play_Area_New",
};

// Balances and counters that may never go below 0.
bool isBalanceKey(const std::string& key) {
    static const char* const kKeys[] = {"gCoin", "gCoinWon", "gCoinWonUnpaid", "gBTHint", "Coin_Count"};
    for (const char* k : kKeys)
        if (key == k) return true;
    // Tool and hint counts of the mini-games, and the toy stock.
    return key.find("Hint") != std::string::npos || key.find("Tool") != std::string::npos ||
           key.find("Hammer") != std::string::npos || key.find("Swap") != std::string::npos ||
           key.find("Refresh") != std::string::npos || key.find("Magnet") != std::string::npos ||
           key.find("Freeze") != std::string::npos || key.rfind("gPnlObj", 0) == 0;
}

const std::string& className(const eng::Node* node) {
    static std::map<const std::type_info*, std::string> names;
    const std::type_info* type = &typeid(*node);
    auto it = names.find(type);
    if (it != names.end()) return it->second;
    int status = 0;
    char* name = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type->name();
    std::free(name);
    return names.emplace(type, out).first->second;
}

bool isScreenClass(const std::string& name) {
    for (const char* s : kScreens)
        if (name == s) return true;
    return false;
}

// Visible on screen: the node and all its ancestors are visible.
bool shownOnScreen(const eng::Node* node) {
    for (const eng::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Where a node stands: its class and tag, and the child index of it and of
// each ancestor.
std::string treePlace(const eng::Node* node) {
    std::string out = className(node) + "#" + std::to_string(node->getTag());
    for (const eng::Node* n = node; n->getParent(); n = n->getParent()) {
        const auto& siblings = n->getParent()->getChildren();
        const auto it = std::find(siblings.begin(), siblings.end(), n);
        out += "/" + std::to_string(it - siblings.begin());
    }
    return out;
}

bool popupShown(const eng::Node* popup) {
    return popup && popup->getParent() && shownOnScreen(popup) && popup->getScaleX() > 0.01f;
}

// The popups the three puzzle games draw inside their own play layer.
void collectPopups(const eng::Node* node, std::set<std::string>& out) {
    if (TangramSoakDriver::isPlayScene(node)) {
        for (const TangramSoakDriver::Popup& popup : TangramSoakDriver::popups(node))
            if (popupShown(popup.panel)) out.insert(popup.name);
    } else if (auto* hexa = dynamic_cast<const HexaSort_PlayArea*>(node)) {
        const std::pair<const eng::Node*, const char*> popups[] = {
            {hexa->winBack, "level-complete popup"},    {hexa->failedPopup, "failed popup"},
            {hexa->settingsPopup, "settings popup"},    {hexa->boostPopup, "boost popup"},
            {hexa->unlockPopup, "unlock popup"},        {hexa->toolInfoPopup, "tool-info popup"},
            {hexa->noNetworkPopup, "no-network popup"},
        };
        for (const auto& [popup, name] : popups)
            if (popupShown(popup)) out.insert(std::string("HexaSort_PlayArea: ") + name);
    } else if (dynamic_cast<const QEV_Play_Area_New*>(node)) {
        using W = QEV_Play_Area_New;
        const std::pair<int, const char*> popups[] = {
            {W::Tag_Level_Complete, "level-complete popup"},
            {W::Tag_Level_Failed, "level-failed popup"},
            {W::Tag_Video_Error, "video-error popup"},
            {W::Tag_Free_Coin, "free-coins popup"},
            {W::Tag_Setting, "settings panel"},
            {W::Tag_Out_Of_Time, "out-of-time popup"},
        };
        for (const auto& [tag, name] : popups)
            if (node->getChildByTag(tag)) out.insert(std::string("QEV_Play_Area_New: ") + name);
    }
}

void collectScreens(const eng::Node* node, std::set<std::string>& out) {
    if (!node || !node->isVisible()) return;
    const std::string& name = className(node);
    if (isScreenClass(name)) {
        out.insert(name);
        collectPopups(node, out);
    }
    for (const eng::Node* c : node->getChildren()) collectScreens(c, out);
}

std::string makeTempDir() {
    std::string tmpl = testTempRoot() + "/ombrel-soak-XXXXXX";
    return mkdtemp(tmpl.data()) ? tmpl : "";
}

// A forked copy of the run saves into a copy of the store folder (made
// before the fork, while the run stands still), with the values in memory as
// they are: switching folders reloads from the file, which lacks what was not
// flushed yet.
void copyFolder(const std::string& from, const std::string& copy) {
    std::system(("rm -rf '" + copy + "' && cp -r '" + from + "' '" + copy + "'").c_str());
}

void storeIntoCopy(const std::string& copy) {
    eng::SettingsStore& store = eng::SettingsStore::getInstance();
    const eng::ValueMap values = store.values();
    store.setDataDirectory(copy);
    for (const auto& [key, value] : values) {
        switch (value.getKind()) {
            case eng::Value::Kind::Bool: store.setBoolForKey(key, value.asBool()); break;
            case eng::Value::Kind::Int: store.setIntegerForKey(key, value.asInt()); break;
            case eng::Value::Kind::Float:
            case eng::Value::Kind::Double: store.setFloatForKey(key, value.asFloat()); break;
            case eng::Value::Kind::String: store.setStringForKey(key, value.asString()); break;
            default: break;
        }
    }
}

std::string fileStamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "";
    std::ostringstream s;
    s << st.st_size << ':' << st.st_mtim.tv_sec << '.' << st.st_mtim.tv_nsec << ':' << st.st_ino;
    return s.str();
}

}  // namespace

std::string readToEnd(int fd) {
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    ::close(fd);
    return out;
}

Monkey::Monkey(MonkeyOptions options) : options_(std::move(options)), rng_(options_.seed) {
    if (options_.frame.width <= 0 || options_.frame.height <= 0)
        options_.frame = (options_.seed % 2) ? eng::Size(1125, 2436) : eng::Size(1080, 1920);
    dataDir_ = makeTempDir();
}

Monkey::~Monkey() {
    if (woodLevel_) woodLevel_->release();
    woodLevel_ = nullptr;
    if (tradeLayer_) tradeLayer_->release();
    tradeLayer_ = nullptr;
    stage_.reset();
    // With the copies a forked check may have left behind.
    if (!dataDir_.empty())
        std::system(("rm -rf '" + dataDir_ + "' '" + dataDir_ + "-stray' '" + dataDir_ + "-escape'").c_str());
}

// ---------------------------------------------------------------------------
// The game and its host

void Monkey::launch() {
    if (woodLevel_) woodLevel_->release();
    woodLevel_ = nullptr;
    if (tradeLayer_) tradeLayer_->release();
    tradeLayer_ = nullptr;
    tradeWasAccepted_ = false;
    visitPlace_ = -1;
    stage_.reset();
    resetShellGlobals();  // as a fresh process has them; the store is kept
    stage_ = std::make_unique<eng::Stage>(options_.seed * 1000003ULL + result_.launches, options_.assetDir);
    // The stage starts an empty store elsewhere; the player's own comes back.
    eng::SettingsStore::getInstance().setDataDirectory(dataDir_);
    installHost();
    if (result_.launches == 0 && options_.seed % 2 == 0) {
        // Every other seed plays a player who has been here before: the next
        // tangram level of the first pack is the sixth, which asks for a
        // rating when cleared, and the next accepted trade is one that asks too.
        eng::SettingsStore& store = eng::SettingsStore::getInstance();
        store.setIntegerForKey("gCrntBblTan_0", 6);
        store.setIntegerForKey("RateUsShow", 5);
        // Their next wood-block level is data level 40, the first with a
        // bomb, and their coins fall short of a hint. The splash's
        // first-launch block would set the wood-block counters and the coins
        // back to a new player's: it has run for them.
        store.setBoolForKey("isGameLaunch3", true);
        store.setIntegerForKey("Mini_Game_Data", 0);
        store.setIntegerForKey("QEV_Count_Level", 40);
        store.setIntegerForKey("QEV_Display_Level", 40);
        store.setIntegerForKey("QEV_COunt_Level_Data_One", 90);
        store.setIntegerForKey("QEV_COunt_Level_Data_Two", 140);
        store.setIntegerForKey("QEV_COunt_Level_Data_Three", 220);
        store.setIntegerForKey("QEV_COunt_Level_Data_Four", 0);
        store.setIntegerForKey("Coin_Count", 60);
        // Their hexa-sort level is the sixth, with the hammer and the swap
        // open and one of each in hand.
        store.setIntegerForKey("HexaSort_Level_No", 6);
        for (int tool = 0; tool < 3; ++tool) store.setIntegerForKey("total_hint" + std::to_string(tool), 1);
        store.flush();
        stage_->countSavesFromHere();
    }
    exitRequested_ = videoShowing_ = reviewRunning_ = inBackground_ = false;
    answers_.clear();
    videoAsker_.clear();
    inputOffFor_ = woodTouchOffFor_ = 0;
    stage_->launch<AppDelegate>(options_.frame);
    ++result_.launches;
}

void Monkey::installHost() {
    using eng::Value;
    auto reg = [](const std::string& name, const std::string& sig, eng::jni::HostMethod fn) {
        eng::jni::registerHostMethod(AppActivityPath, name, sig, fn);
        if (AppActivityPath1 != AppActivityPath) eng::jni::registerHostMethod(AppActivityPath1, name, sig, fn);
    };
    auto nothing = [](const std::vector<Value>&) { return Value(); };
    reg("initReward", "()V", nothing);
    reg("showAdIfAvailable", "()V", nothing);
    reg("addAnalyticsData1", "(Ljava/lang/String;)V", nothing);
    reg("TargetVersion", "()Z", [this](const std::vector<Value>&) { return Value(rng_() % 2 == 0); });
    reg("internetConnected", "()Z", [this](const std::vector<Value>&) { return Value(rng_() % 5 != 0); });
    auto startVideo = [this] {
        // The host's video takes the app away, then answers in one of the
        // ways a real network does: on time, never, twice, late (once the
        // screen or popup that asked is gone), or "done" after a failure
        // that leaves the wait going on. One video at a time: whatever the
        // host still owed for the last one goes.
        videoShowing_ = true;
        const double ends = 0.5 + (rng_() % 400) / 100.0;
        videoEndsIn_ = ends;
        videoAsker_.clear();
        answers_.clear();
        auto owe = [this](double in, int kind, bool whenAskerGone = false, bool stray = false) {
            answers_.push_back(HostAnswer{in, kind, whenAskerGone, stray});
        };
        const int roll = static_cast<int>(rng_() % 20);
        if (roll < 7) {
            owe(ends, 0);
        } else if (roll < 11) {
            owe(ends, 1 + (roll - 7));
        } else if (roll < 12) {
            // never answers
        } else if (roll < 14) {
            // Twice: the first answer ends every wait (done, or failure type 2).
            owe(ends, rng_() % 3 ? 0 : 3);
            owe(ends + (rng_() % 300) / 100.0, static_cast<int>(rng_() % 5), false, true);
        } else if (roll < 16) {
            owe(ends, rng_() % 4 ? 0 : 1 + static_cast<int>(rng_() % 4), true);
        } else {
            static const int kWaitGoesOn[] = {1, 2, 4};  // failure types 0, 1 and 3
            owe(ends, kWaitGoesOn[rng_() % 3]);
            owe(ends + 0.2 + (rng_() % 800) / 100.0, 0);
        }
    };
    reg("showRewardAd", "()Z", [this, startVideo](const std::vector<Value>&) {
        if (rng_() % 4 == 0) return Value(false);  // this network has nothing to show
        startVideo();
        return Value(true);
    });
    reg("ShowrewardUnityAds", "()V", [startVideo](const std::vector<Value>&) {
        startVideo();
        return Value();
    });
    reg("startReviewFlow", "()V", [this](const std::vector<Value>&) {
        reviewRunning_ = true;
        reviewEndsIn_ = 0.5 + (rng_() % 200) / 100.0;
        return Value();
    });
    reg("exitGame", "()V", [this](const std::vector<Value>&) {
        exitRequested_ = true;
        return Value();
    });
}

void Monkey::deliver(const HostAnswer& a) {
    if (a.kind == 0) TavloActivity::rewardAdShowDone();
    else TavloActivity::rewardAdShowFailed(a.kind - 1);
    stage_->actionEnded();  // a host callback is an action of its own
}

namespace {

// What may have asked for a video: the screens and popups shown as it
// ended, but for the overlays that never ask for one (settings, rate-us) and
// the error popups a failure itself opens.
bool mayAskForVideo(const std::string& shown) {
    for (const char* never : {"Setting", "RateUsPopup", "SplaceScreen"})
        if (shown == never) return false;
    for (const char* never : {"settings popup", "settings panel", "video-error popup", "no-network popup"})
        if (shown.find(never) != std::string::npos) return false;
    return true;
}

}  // namespace

// Some screen or popup that may have asked for the last video is not shown
// any more (a scene on its way out still counts until its transition ends).
bool Monkey::askerGone() const {
    if (videoShowing_ || videoAsker_.empty() || eng::Director::getInstance()->isInTransition()) return false;
    std::set<std::string> here;
    collectScreens(stage_->runningScene(), here);
    for (const std::string& s : videoAsker_)
        if (!here.count(s)) return true;
    return false;
}

void Monkey::deliverHostEvents(double dt) {
    if (videoShowing_) {
        videoEndsIn_ -= dt;
        if (videoEndsIn_ <= 0) {
            videoShowing_ = false;
            std::set<std::string> shown;
            collectScreens(stage_->runningScene(), shown);
            for (const std::string& s : shown)
                if (mayAskForVideo(s)) videoAsker_.insert(s);
        }
    }
    for (size_t i = 0; i < answers_.size();) {
        HostAnswer& a = answers_[i];
        a.in -= dt;
        // Late ones wait for the next event; one nobody may wait for any
        // more is played out there too, with a check of what it changed.
        if (a.in > 0 || a.whenAskerGone || a.stray) {
            ++i;
            continue;
        }
        if (askerGone()) {
            a.stray = true;
            ++i;
            continue;
        }
        const HostAnswer now = a;
        answers_.erase(answers_.begin() + static_cast<long>(i));
        deliver(now);
    }
    if (reviewRunning_) {
        reviewEndsIn_ -= dt;
        if (reviewEndsIn_ <= 0) {
            reviewRunning_ = false;
            AppActivity::IsReviewDone(rng_() % 2 == 0);
            stage_->actionEnded();
        }
    }
}

// What a video's answer may grant: every count and flag of the store, and
// the seconds left on the wood-block board.
std::map<std::string, int> Monkey::grants() const {
    std::map<std::string, int> out;
    for (const auto& [key, value] : eng::SettingsStore::getInstance().values()) {
        if (value.getKind() == eng::Value::Kind::Int) out[key] = value.asInt();
        else if (value.getKind() == eng::Value::Kind::Bool) out[key] = value.asBool() ? 1 : 0;
    }
    const auto* wood = static_cast<const QEV_Play_Area_New*>(woodLevel_);
    if (wood && wood->isRunning()) out["(wood-block seconds left)"] = wood->Total_Time;
    return out;
}

// An answer nobody may be waiting for any more (the second of two, or one
// that came after its screen or popup was gone) is played out between two
// events: half a second with it here, the same half second without it in a
// forked copy. Whatever it raised there, it granted to a request that was
// not its own. A late answer whose asker is still there after 90 s is an
// ordinary answer.
bool Monkey::strayAnswer(std::string& why, bool& played) {
    played = false;
    size_t k = 0;
    for (; k < answers_.size(); ++k) {
        HostAnswer& a = answers_[k];
        if (a.in > 0) continue;
        if (a.whenAskerGone && !a.stray) {
            if (askerGone()) a.stray = true;
            else if (a.in < -90) a.whenAskerGone = false;
            else continue;
        }
        if (a.stray || !a.whenAskerGone) break;
    }
    if (k == answers_.size()) return true;
    const HostAnswer answer = answers_[k];
    answers_.erase(answers_.begin() + static_cast<long>(k));
    if (!answer.stray) {
        deliver(answer);
        return true;
    }
    played = true;
    static const char* const kKinds[] = {"done", "failed 0", "failed 1", "failed 2", "failed 3"};
    std::string asker;
    for (const auto& s : videoAsker_) asker += (asker.empty() ? "" : "+") + s;
    lastEvent_ = std::string("host: stray video answer (") + kKinds[answer.kind] + ") of a video asked on " + asker;
    const std::string where = describe();
    int fds[2];
    if (::pipe(fds) != 0) return true;
    const std::string copy = dataDir_ + "-stray";
    copyFolder(dataDir_, copy);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return true;
    }
    if (pid == 0) {
        ::close(fds[0]);
        storeIntoCopy(copy);
        advance(0.5);
        std::string out;
        for (const auto& [key, value] : grants()) out += key + "\t" + std::to_string(value) + "\n";
        std::system(("rm -rf '" + copy + "'").c_str());
        const bool written = ::write(fds[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
        _exit(written ? 0 : 3);
    }
    ::close(fds[1]);
    deliver(answer);
    advance(0.5);
    const std::string report = readToEnd(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return true;  // no check this time
    std::map<std::string, int> without;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) without[line.substr(0, tab)] = std::atoi(line.c_str() + tab + 1);
    }
    for (const auto& [key, value] : grants()) {
        const auto it = without.find(key);
        const int other = it == without.end() ? 0 : it->second;
        if (value > other) {
            why = lastEvent_ + ", on " + where + ", raised " + key + " to " + std::to_string(value) + " (" +
                  std::to_string(other) + " without it)";
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Events

void Monkey::advance(double seconds) {
    const int frames = std::max(1, static_cast<int>(seconds * 60.0 + 0.5));
    eng::Director* director = eng::Director::getInstance();
    for (int i = 0; i < frames && !exitRequested_; ++i) {
        stage_->step(1);
        deliverHostEvents(eng::Stage::kFrame);
        const bool off = !director->getEventDispatcher()->isEnabled();
        const bool excused = director->isInTransition() || videoShowing_ || reviewRunning_ || inBackground_;
        inputOffFor_ = (off && !excused) ? inputOffFor_ + eng::Stage::kFrame : 0;
        // The wood-block board switches its own touches off and on.
        const auto* wood = static_cast<const QEV_Play_Area_New*>(woodLevel_);
        const bool woodOff = wood && wood->isRunning() && wood->Touch_Listener && !wood->Touch_Listener->isEnabled();
        woodTouchOffFor_ = (woodOff && !excused) ? woodTouchOffFor_ + eng::Stage::kFrame : 0;
    }
}

std::vector<eng::Node*> Monkey::touchTargets() const {
    const eng::Rect screen(0, 0, 768, 1024);
    return stage_->findAll([&](eng::Node* n) {
        if (n->getChildrenCount() > 0 && n->getContentSize().width >= 760 && n->getContentSize().height >= 1000)
            return false;  // full-screen layers and backdrops
        if (n->getOpacity() == 0 || n->getContentSize().width < 4 || n->getContentSize().height < 4) return false;
        if (!shownOnScreen(n)) return false;
        const eng::Vec2 c =
            n->convertToWorldSpace(eng::Vec2(n->getContentSize().width / 2, n->getContentSize().height / 2));
        return screen.containsPoint(c);
    });
}

eng::Vec2 Monkey::randomPoint() {
    return eng::Vec2(static_cast<float>(rng_() % 768), static_cast<float>(rng_() % 1024));
}

eng::Vec2 Monkey::pickPoint() {
    if (rng_() % 5 == 0) return randomPoint();
    const auto targets = touchTargets();
    if (targets.empty()) return randomPoint();
    if (touchedScene_ != stage_->runningScene()) {
        touched_.clear();
        touchedScene_ = stage_->runningScene();
    }
    // Of three candidates, the one touched least: a board gets cleared, a
    // popup's every button gets pressed.
    const eng::Node* n = targets[rng_() % targets.size()];
    std::string key = treePlace(n);
    for (int k = 0; k < 2; ++k) {
        const eng::Node* other = targets[rng_() % targets.size()];
        std::string otherKey = treePlace(other);
        if (touched_[otherKey] < touched_[key]) {
            n = other;
            key = std::move(otherKey);
        }
    }
    ++touched_[key];
    const eng::Size s = n->getContentSize();
    // Somewhere on the node, mostly near its middle.
    const float fx = 0.5f + (static_cast<int>(rng_() % 61) - 30) / 100.0f;
    const float fy = 0.5f + (static_cast<int>(rng_() % 61) - 30) / 100.0f;
    return n->convertToWorldSpace(eng::Vec2(s.width * fx, s.height * fy));
}

// World point of a node's position (its anchor).
eng::Vec2 anchorInWorld(const eng::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// A purposeful move in the game on screen: a tangram piece onto its solved
// place or the next bubble popped, a pop-it bubble, a hexa tray stack onto an
// empty cell. It takes the monkey to the ends of levels, where the result
// overlays, popups and the rate-us moments are.
bool Monkey::playIntent() {
    eng::Node* game = stage_->find([](eng::Node* n) {
        return TangramSoakDriver::isPlayScene(n) || dynamic_cast<PAPopIt*>(n) || dynamic_cast<HexaSort_PlayArea*>(n) ||
               dynamic_cast<QEV_Play_Area_New*>(n) || dynamic_cast<Trade*>(n);
    });
    if (!game)
        return hubIntent(
            dynamic_cast<MainScreen*>(stage_->find([](eng::Node* n) { return dynamic_cast<MainScreen*>(n); })));
    // The move spans frames: the scene may be replaced meanwhile, so what it
    // touches is held until it is done.
    struct Hold {
        std::vector<eng::Node*> nodes;
        void add(eng::Node* n) {
            n->retain();
            nodes.push_back(n);
        }
        ~Hold() {
            for (eng::Node* n : nodes) n->release();
        }
    } hold;
    hold.add(game);
    if (TangramSoakDriver::isPlayScene(game)) {
        const TangramSoakDriver::Move move = TangramSoakDriver::nextMove(game, rng_);
        if (move.kind == TangramSoakDriver::Move::Kind::None) return false;
        lastEvent_ = move.label;
        if (move.kind == TangramSoakDriver::Move::Kind::Tap) {
            stage_->tap(move.from);
            return true;
        }
        hold.add(move.bubble);
        stage_->touchDown(move.from);
        advance(eng::Stage::kFrame);
        stage_->touchMove(move.to);
        advance(eng::Stage::kFrame);
        stage_->touchUp(move.to);
        advance(eng::Stage::kFrame);
        return true;
    }
    if (auto* s = dynamic_cast<PAPopIt*>(game)) {
        int taps = 0;
        for (int i = 0; i < s->bubbleTotal && taps < 8; ++i)
            if (s->bubbles[i] && s->bubbles[i]->getOpacity() == PAPopIt::BubblePoppable) {
                const eng::Rect box = s->bubbles[i]->getBoundingBox();
                stage_->tap(s->bubbles[i]->getParent()->convertToWorldSpace(eng::Vec2(box.getMidX(), box.getMidY())));
                ++taps;
            }
        lastEvent_ = "intent: pop-it bubbles";
        return taps > 0;
    }
    if (auto* a = dynamic_cast<HexaSort_PlayArea*>(game)) {
        std::vector<int> slots, empty;
        for (int i = 0; i < static_cast<int>(a->trayStacks.size()); ++i)
            if (!a->trayStacks[i].empty() && a->trayStacks[i].front()) slots.push_back(i);
        for (int i = 0; i < static_cast<int>(a->cells.size()); ++i)
            if (a->cells[i] && a->cells[i]->getTag() <= 0 && shownOnScreen(a->cells[i]) && a->cells[i]->getScaleX() > 0)
                empty.push_back(i);
        // A tool now and then: the hammer or the swap, armed with what is in hand.
        if (a->activeTool == HexaSort_PlayArea::kNoTool && rng_() % 4 == 0) {
            std::vector<eng::Node*> tools;
            for (int i = 0; i < 2; ++i)
                if (a->toolButtons[i] && a->toolLocks[i] && a->toolCountBadges[i] && !a->toolLocks[i]->isVisible() &&
                    a->toolCountBadges[i]->isVisible() &&
                    a->toolButtons[i]->getOpacity() == HexaSort_PlayArea::ToolUsable)
                    tools.push_back(a->toolButtons[i]);
            if (!tools.empty()) return press(tools[rng_() % tools.size()], "hexa tool");
        }
        if (a->activeTool != HexaSort_PlayArea::kNoTool && popupShown(a->toolInfoPopup) && rng_() % 3 == 0)
            return press(a->toolInfoClose, "hexa tool put back");
        if (slots.empty() || empty.empty()) return false;
        const int slot = slots[rng_() % slots.size()];
        const int cell = empty[rng_() % empty.size()];
        const eng::Vec2 from = a->boardLayer->convertToWorldSpace(a->trayStacks[slot].front()->getPosition());
        const eng::Vec2 to = a->boardLayer->convertToWorldSpace(a->cells[cell]->getPosition() - eng::Vec2(0, 60));
        lastEvent_ = "intent: hexa stack " + std::to_string(slot) + " to cell " + std::to_string(cell);
        stage_->touchDown(from);
        advance(eng::Stage::kFrame);
        for (int i = 1; i <= 6; ++i) {
            stage_->touchMove(from + (to - from) * (i / 6.0f));
            advance(eng::Stage::kFrame);
        }
        stage_->touchUp(to);
        advance(eng::Stage::kFrame);
        return true;
    }
    if (auto* w = dynamic_cast<QEV_Play_Area_New*>(game)) return woodIntent(w);
    if (auto* t = dynamic_cast<Trade*>(game)) return tradeIntent(t);
    return false;
}

bool Monkey::stayingForBomb() const {
    auto* wood = static_cast<const QEV_Play_Area_New*>(woodLevel_);
    if (!wood || !wood->isRunning() || wood->Level_Over) return false;
    return (woodStays_ && wood->Is_Bomb_Armed()) || woodIdles_;
}

bool Monkey::press(eng::Node* button, const std::string& what) {
    if (!button || !button->getParent() || !shownOnScreen(button)) return false;
    const eng::Rect box = button->getBoundingBox();
    lastEvent_ = "intent: " + what;
    stage_->tap(button->getParent()->convertToWorldSpace(eng::Vec2(box.getMidX(), box.getMidY())));
    return true;
}

// On the hub: the way into a game, mostly the one visited least so far.
bool Monkey::hubIntent(MainScreen* hub) {
    if (!hub || !onHub()) return false;
    eng::Sprite* const doors[kPlaces] = {hub->tradeEntry, hub->popItEntry, hub->tangramTile, hub->hexaTile,
                                         hub->woodTile};
    static const char* const kDoorNames[kPlaces] = {"trade entry", "pop-it entry", "tangram tile", "hexa tile",
                                                    "wood-block tile"};
    int place = static_cast<int>(rng_() % kPlaces);
    if (options_.seed % 2 == 0 && (!woodVisited_ || !decided_)) {
        // A returning player came back for the wood-block level they left,
        // and then for a trade.
        place = woodVisited_ ? kTradePlace : kWoodPlace;
    } else if (rng_() % 8 != 0) {
        // The game played least so far (within ten seconds).
        double least = visits_[0];
        for (double v : visits_) least = std::min(least, v);
        std::vector<int> candidates;
        for (int p = 0; p < kPlaces; ++p)
            if (visits_[p] < least + 10.0) candidates.push_back(p);
        place = candidates[rng_() % candidates.size()];
    }
    eng::Sprite* door = doors[place];
    if (!door || door->getOpacity() != MainScreen::Ready) return false;
    return press(door, std::string("hub ") + kDoorNames[place]);
}

// The player who has stayed long enough heads for the hub: the settings
// overlay's home button where one is open (the hexa-sort game opens its own
// popup for it), the back key elsewhere.
bool Monkey::homeward() {
    if (visitPlace_ < 0 || stage_->elapsed() - visitStart_ < visitBudget_) return false;
    if (eng::Director::getInstance()->isInTransition() || videoShowing_) return false;
    if (stayingForBomb()) return false;
    auto* settings =
        static_cast<Setting*>(stage_->find([](eng::Node* n) { return dynamic_cast<Setting*>(n) != nullptr; }));
    if (settings && shownOnScreen(settings)) return press(settings->homeBtn, "home from the settings");
    auto* hexa = static_cast<HexaSort_PlayArea*>(
        stage_->find([](eng::Node* n) { return dynamic_cast<HexaSort_PlayArea*>(n) != nullptr; }));
    if (hexa) {
        if (popupShown(hexa->settingsPopup)) return press(hexa->settingsHome, "hexa home");
        return press(hexa->settingsButton, "hexa settings, on the way home");
    }
    lastEvent_ = "intent: back, on the way home";
    stage_->pressBack();
    return true;
}

// On the trading table: a toy from the panel onto the table, a toy bought,
// the decision once the trader has answered, and the overlays' buttons at
// the end of the trade.
bool Monkey::tradeIntent(Trade* t) {
    if (t->tradeDecided) decided_ = true;
    eng::Director* director = eng::Director::getInstance();
    if (director->isInTransition() || !director->getEventDispatcher()->isEnabled() || isRateUsPopup) return false;
    auto ready = [](eng::Node* b) { return b && b->getParent() && shownOnScreen(b) && b->getOpacity() == 255; };
    // Picks one of the ready buttons by weight.
    auto pressOne = [&](std::initializer_list<std::pair<eng::Node*, const char*>> buttons) {
        std::vector<std::pair<eng::Node*, const char*>> open;
        for (const auto& b : buttons)
            if (ready(b.first)) open.push_back(b);
        if (open.empty()) return false;
        const auto& b = open[rng_() % open.size()];
        return press(b.first, b.second);
    };
    for (eng::Node* c : t->getChildren()) {
        if (auto* lc = dynamic_cast<LCTrade*>(c)) {
            if (lc->isVideoPending() || lc->isPaid()) return false;
            return pressOne({{lc->atNoThanksBtn, "accepted trade: no thanks"},
                             {lc->atNoThanksBtn, "accepted trade: no thanks"},
                             {lc->atClaimBtn->getTag() != 100 ? lc->atClaimBtn : nullptr, "accepted trade: claim"},
                             {lc->atPopItBtn, "accepted trade: pop-it"},
                             {lc->atMiniGameBtn, "accepted trade: mini-game"}});
        }
        if (auto* rj = dynamic_cast<TradeRejct*>(c)) {
            if (rj->isLeaving()) return false;
            return pressOne({{rj->rjNextBtn, "rejected trade: next"},
                             {rj->rjNextBtn, "rejected trade: next"},
                             {rj->rjPopItBtn, "rejected trade: pop-it"},
                             {rj->rjTangramBtn, "rejected trade: tangram"}});
        }
    }
    if (t->tradeDecided && !isPushScene) {
        // The trader takes a few seconds to close the deal.
        lastEvent_ = "intent: trade: wait for the end of the trade";
        advance(1.0);
        return true;
    }
    if (isPushScene || t->toyDrag) return false;
    auto frame = [this] { advance(eng::Stage::kFrame); };
    for (int i = 0; i < 120 && (t->youHands[0]->getNumberOfRunningActions() > 0 ||
                                t->youHands[1]->getNumberOfRunningActions() > 0);
         ++i)
        frame();
    if (!t->getParent() || isPushScene || t->tradeDecided) return false;
    const bool traderToMove = t->isScheduled(&Trade::funAI);
    int roll = static_cast<int>(rng_() % 100);
    if (t->aiPlacedCount > 0 && ready(t->youButtons[0]) && ready(t->youButtons[2])) {
        // The returning player accepts more often than not, a new player
        // rejects more often.
        // Their first decisions: the one accepts, the other rejects.
        const int accept = options_.seed % 2 == 0 ? 60 : 35;
        if (!decided_) roll = options_.seed % 2 == 0 ? 0 : 79;
        if (roll < accept) return press(t->youButtons[2], "trade: accept");
        if (roll < 80) return press(t->youButtons[0], "trade: reject");
        if (roll < 88 && ready(t->youButtons[1]) && !traderToMove) return press(t->youButtons[1], "trade: more");
        roll = static_cast<int>(rng_() % 100);
    }
    // The guided first trade: after its first toy only "more" takes a
    // press, and then the trader answers.
    if (t->youButtons[1]->getTag() == 1)
        return t->aiPlacedCount == 0 && !traderToMove && ready(t->youButtons[1]) &&
               press(t->youButtons[1], "trade: more (guided)");
    // The toys of a family whose boxes are on screen: owned ones to take,
    // locked ones to buy.
    const int f = rng_() % 4 != 0 ? t->currentTab : static_cast<int>(rng_() % kToyFamilies);
    const eng::Rect screen(20, 0, 728, 1024);
    std::vector<int> owned, locked;
    for (int o = 0; o < t->toyObjTotal[f]; ++o) {
        if (!t->boxHit[f][o] || !t->buyButton[f][o]) continue;
        // Another family's strip slides in from the start.
        if (f == t->currentTab ? !screen.containsPoint(trade_test::worldCentre(t->boxHit[f][o]))
                               : t->boxHit[f][o]->getPositionX() > 700)
            continue;
        (t->buyButton[f][o]->getOpacity() == 0 ? owned : locked).push_back(o);
    }
    if (f != t->currentTab && owned.empty()) return false;
    if (roll < 85 || locked.empty() || f != t->currentTab) {
        if (owned.empty()) return false;
        const int o = owned[rng_() % owned.size()];
        const eng::Vec2 to(230.0f + static_cast<float>(rng_() % 310), 480.0f + static_cast<float>(rng_() % 160));
        lastEvent_ = "intent: trade: toy " + std::to_string(f) + "_" + std::to_string(o) + " onto the table";
        trade_test::dragToy(*stage_, t, f, o, to, frame);
        return true;
    }
    const int o = locked[rng_() % locked.size()];
    trade_test::waitForBox(t, f, o, frame);
    lastEvent_ = "intent: trade: buy toy " + std::to_string(f) + "_" + std::to_string(o);
    stage_->tap(trade_test::worldCentre(t->buyHit[f][o]));
    return true;
}

// On the wood-block board: a popup's button, a hint, a wait for the bomb,
// or the next moves the level solver finds from where the blocks stand.
bool Monkey::woodIntent(QEV_Play_Area_New* w) {
    using W = QEV_Play_Area_New;
    if (woodLevel_ != w) {
        // A new level: on a bomb level the player lets the bomb go off one
        // time in two (the returning player, on the bomb level they came
        // back for, the first time).
        if (woodLevel_) woodLevel_->release();
        woodLevel_ = w;
        w->retain();
        woodWaits_ = w->IS_Bomb && (rng_() % 2 == 0 || (options_.seed % 2 == 0 && !woodVisited_));
        // The returning player stays for the bomb of the level they came back for.
        woodStays_ = woodWaits_ && options_.seed % 2 == 0 && !woodVisited_;
        woodVisited_ = true;
        // The first level without a bomb the player leaves alone until its
        // time runs out (unless that has been seen already).
        woodIdles_ = !w->IS_Bomb && !result_.screens.count("QEV_Play_Area_New: out-of-time popup");
    }
    auto press = [this](eng::Node* button, const char* what) {
        return this->press(button, std::string("wood-block ") + what);
    };
    if (w->getChildByTag(W::Tag_Video_Error)) return press(w->Video_Error_Ok, "video-error ok");
    if (w->getChildByTag(W::Tag_Free_Coin))
        return rng_() % 3 == 0 ? press(w->Free_Coin_Video, "free-coins video")
                               : press(w->Free_Coin_Close, "free-coins close");
    if (w->getChildByTag(W::Tag_Setting)) return press(w->Setting_Close, "settings close");
    // Out of time: more time for a video or for coins, or let the time
    // run out for good, which leads on to the next try.
    if (w->getChildByTag(W::Tag_Out_Of_Time)) {
        woodIdles_ = false;
        switch (rng_() % 4) {
            case 0: return press(w->Out_Of_Time_Video, "out-of-time video");
            case 1: return press(w->Out_Of_Time_Buy, "out-of-time buy");
            default: return press(w->Out_Of_Time_Close, "out-of-time close");
        }
    }
    if (w->getChildByTag(W::Tag_Level_Failed))
        return rng_() % 2 ? press(w->Level_Failed_Retry, "level-failed retry")
                          : press(w->Level_Failed_Home, "level-failed home");
    if (w->getChildByTag(W::Tag_Level_Complete))
        return w->Level_Complete_Video && w->Level_Complete_Video->isVisible() && rng_() % 4 == 0
                   ? press(w->Level_Complete_Video, "level-complete video")
                   : press(w->Level_Complete_Continue, "level-complete continue");
    if (w->Level_Over || !w->Touch_Listener || !w->Touch_Listener->isEnabled() ||
        (w->Bg_Sprite && w->Bg_Sprite->getNumberOfRunningActions() > 0))
        return false;
    WoodBoard board;
    const bool read = readWoodBoard(*w, board);
    if (w->Hammer_Mode || w->Magnet_Mode) {
        // A hint bought: strike a block with it, or put it back.
        if (!read || rng_() % 4 == 0) return press(w->Hint_Popup_Close, "hint put back");
        const size_t k = rng_() % board.gameBlock.size();
        const int n = board.gameBlock[k];
        const woodblock::GridCell a = board.geometry.cells[static_cast<size_t>(board.geometry.blocks[k] - 1)];
        const woodblock::GridCell d = wood_test::shapeDrawnCell(w->Box_Shape[static_cast<size_t>(n - 1)]);
        lastEvent_ = "intent: wood-block hint on block " + std::to_string(n);
        stage_->tap(
            w->convertToWorldSpace(wood_test::boardGridPoint(board.geometry, a.column + d.column, a.row + d.row)));
        return true;
    }
    // A hint now and then: bought while the coins last, the free-coins
    // offer when they do not.
    if (rng_() % (woodStays_ ? 2 : 4) == 0 && w->Hint_Panel &&
        w->Hint_Panel->getOpacity() == QEV_Play_Area_New::Hint_Panel_Idle) {
        std::vector<eng::Node*> open;
        for (eng::Sprite* b : w->Hint_Button)
            if (b && b->getOpacity() != QEV_Play_Area_New::Hint_Button_Locked && b->getNumberOfRunningActions() == 0 &&
                b->getScaleX() > 0.5f)
                open.push_back(b);
        if (!open.empty()) return press(open[rng_() % open.size()], "hint button");
    }
    if (woodIdles_) {
        lastEvent_ = "intent: wood-block let the time run out";
        advance(std::min(w->Total_Time + 1.0, 10.0));
        return true;
    }
    if (woodWaits_ && w->Is_Bomb_Armed()) {
        // A while at a time: a hint may still tempt the player meanwhile.
        lastEvent_ = "intent: wood-block wait for the bomb";
        advance(std::min(w->Bomb_Seconds + 2.0, 6.0 + static_cast<double>(rng_() % 10)));
        return true;
    }
    if (!read) return false;
    const woodblock::SolveResult solution = woodblock::LevelSolver(board.geometry, board.record).solve(1);
    if (!solution.solved || solution.steps.empty()) return false;
    const size_t moves = 1 + rng_() % 3;
    for (size_t i = 0; i < moves && i < solution.steps.size(); ++i) {
        for (int f = 0; f < 240 && w->getParent() && !w->Touch_Listener->isEnabled(); ++f) advance(eng::Stage::kFrame);
        if (!w->getParent() || !w->Touch_Listener->isEnabled() || w->Any_Popup_Up() || w->Level_Over) break;
        woodDrag(w, board, solution.steps[i]);
    }
    return true;
}

// Drags a block with one finger along the solver's path, cell by cell, and
// on into its gate when the move ends there.
void Monkey::woodDrag(QEV_Play_Area_New* w, const WoodBoard& board, const woodblock::SolveMove& m) {
    const int n = board.gameBlock[static_cast<size_t>(m.block - 1)];
    const int shape = w->Box_Shape[static_cast<size_t>(n - 1)];
    const woodblock::GridCell d = wood_test::shapeDrawnCell(shape);
    const woodblock::LevelGeometry& g = board.geometry;
    auto finger = [&](const woodblock::GridCell& p) {
        return w->convertToWorldSpace(wood_test::boardGridPoint(g, p.column + d.column, p.row + d.row));
    };
    auto inPlay = [&] { return w->getParent() && w->getChildByTag(100 + n) && !w->Any_Popup_Up(); };
    lastEvent_ = "intent: wood-block block " + std::to_string(n) + " along " + std::to_string(m.path.size()) +
                 " cells" + (m.gate ? " out by gate " + std::to_string(m.gate) : "");
    eng::Vec2 last = finger(m.path.front());
    stage_->touchDown(last);
    advance(eng::Stage::kFrame);
    const int framesPerCell = 4 + static_cast<int>(rng_() % 5);
    for (size_t k = 1; k < m.path.size() && inPlay(); ++k) {
        const eng::Vec2 from = last, to = finger(m.path[k]);
        for (int f = 1; f <= framesPerCell; ++f) {
            stage_->touchMove(from + (to - from) * (static_cast<float>(f) / framesPerCell));
            advance(eng::Stage::kFrame);
        }
        last = to;
        // As a finger would, wait on each cell until the block is there.
        const eng::Vec2 there =
            wood_test::boardGridPoint(g, m.path[k].column, m.path[k].row) - Point_Diff[static_cast<size_t>(shape - 1)];
        for (int f = 0; f < 60 && inPlay() && w->getChildByTag(100 + n)->getPosition().distance(there) >= 1.0f; ++f)
            advance(eng::Stage::kFrame);
    }
    if (m.gate >= 1 && m.gate <= static_cast<int>(w->Machine_Direction.size()) && inPlay()) {
        // Into the gate, as a player pushes a block out: half a cell on.
        static const eng::Vec2 side[5] = {{0, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        const int dir = w->Machine_Direction[static_cast<size_t>(m.gate - 1)];
        const eng::Vec2 beyond = w->convertToWorldSpace(w->convertToNodeSpace(last) +
                                                        side[dir >= 1 && dir <= 4 ? dir : 0] * (Box_Diff / 2.0f));
        for (int f = 1; f <= framesPerCell && inPlay(); ++f) {
            stage_->touchMove(last + (beyond - last) * (static_cast<float>(f) / framesPerCell));
            advance(eng::Stage::kFrame);
        }
    }
    for (int f = 0; f < 12 && inPlay(); ++f) advance(eng::Stage::kFrame);
    stage_->touchUp(last);
    advance(eng::Stage::kFrame);
}

void Monkey::randomEvent() {
    if (rng_() % 3 == 0 && homeward()) {
        advance(0.5 + (rng_() % 40) / 60.0);
        return;
    }
    // A settings overlay the back key opened mostly closes again: the
    // player goes on with the game.
    auto* settings =
        static_cast<Setting*>(stage_->find([](eng::Node* n) { return dynamic_cast<Setting*>(n) != nullptr; }));
    if (settings && shownOnScreen(settings) && rng_() % 4 != 0 && press(settings->closeBtn, "settings close")) {
        advance(0.5 + (rng_() % 40) / 60.0);
        return;
    }
    // On the hub the player mostly heads for a game.
    if (rng_() % 4 != 0 && onHub() && hubIntent(static_cast<MainScreen*>(stage_->find([](eng::Node* n) {
            return dynamic_cast<MainScreen*>(n) != nullptr;
        })))) {
        advance((rng_() % 40) / 60.0);
        return;
    }
    // A trade and a pop-it round take many moves: there the player plays
    // with purpose more often.
    // Until the first trade is decided the player is all purpose on the
    // trading table (its pop-it button would cut every trade short).
    const bool busy = visitPlace_ == kTradePlace || visitPlace_ == kPopItPlace || stayingForBomb();
    const bool firstTrade = visitPlace_ == kTradePlace && !decided_;
    if ((firstTrade ? rng_() % 5 != 0 : rng_() % (burst_ > 0 || busy ? 2 : 5) == 0) && playIntent()) {
        advance((rng_() % 40) / 60.0);
        return;
    }
    // Now and then a run of plain play: taps and drags only, so that a board
    // gets cleared or a trade gets made before the next back key.
    if (burst_ == 0 && rng_() % 12 == 0) burst_ = 10 + static_cast<int>(rng_() % 40);
    int roll = static_cast<int>(rng_() % 100);
    if (burst_ > 0) {
        --burst_;
        roll = static_cast<int>(rng_() % 62);
        if (burst_ % 8 == 0) roll = 95;  // a pause for the screen's own timeline
    }
    std::ostringstream what;
    if (roll < 45) {
        const eng::Vec2 p = pickPoint();
        what << "tap " << p.x << ' ' << p.y;
        lastEvent_ = what.str();
        stage_->tap(p, 1 + static_cast<int>(rng_() % 6));
    } else if (roll < 62) {
        const eng::Vec2 a = pickPoint();
        // Toys and pieces go to the middle of the screen more often than not.
        const int to = static_cast<int>(rng_() % 3);
        const eng::Vec2 b =
            to == 0   ? pickPoint()
            : to == 1 ? randomPoint()
                      : eng::Vec2(234.0f + static_cast<float>(rng_() % 300), 420.0f + static_cast<float>(rng_() % 300));
        const int steps = 2 + static_cast<int>(rng_() % 30);
        what << "drag " << a.x << ' ' << a.y << " -> " << b.x << ' ' << b.y << " in " << steps;
        lastEvent_ = what.str();
        stage_->drag(a, b, steps);
    } else if (roll < 67 && rng_() % 2 == 0) {
        // A button pressed, and while what it opened is up, a finger held
        // on the screen and a second one on the same button.
        const eng::Vec2 button = pickPoint();
        stage_->tap(button);
        advance(eng::Stage::kFrame * (2 + rng_() % 40));
        const eng::Vec2 held = pickPoint();
        what << "second finger: " << button.x << ' ' << button.y << " pressed, then again with a finger on " << held.x
             << ' ' << held.y;
        lastEvent_ = what.str();
        stage_->touchesDown({{0, held}});
        advance(eng::Stage::kFrame);
        stage_->touchesDown({{1, button}});
        advance(eng::Stage::kFrame * (1 + rng_() % 6));
        stage_->touchesUp({{1, button}});
        advance(eng::Stage::kFrame * (1 + rng_() % 6));
        stage_->touchesUp({{0, held}});
    } else if (roll < 67) {
        const eng::Vec2 a = pickPoint(), b = pickPoint();
        what << "two fingers " << a.x << ' ' << a.y << " / " << b.x << ' ' << b.y;
        lastEvent_ = what.str();
        stage_->touchesDown({{0, a}});
        advance(eng::Stage::kFrame);
        stage_->touchesDown({{1, b}});
        advance(eng::Stage::kFrame * (1 + rng_() % 10));
        const eng::Vec2 a2 = a + eng::Vec2(static_cast<float>(static_cast<int>(rng_() % 81) - 40),
                                           static_cast<float>(static_cast<int>(rng_() % 81) - 40));
        stage_->touchesMove({{0, a2}, {1, b}});
        advance(eng::Stage::kFrame);
        // Either finger may lift first.
        if (rng_() % 2) {
            stage_->touchesUp({{1, b}});
            advance(eng::Stage::kFrame);
            stage_->touchesUp({{0, a2}});
        } else {
            stage_->touchesUp({{0, a2}});
            advance(eng::Stage::kFrame);
            stage_->touchesUp({{1, b}});
        }
    } else if (roll < 75 && (!onHub() || rng_() % 4 == 0) && !stayingForBomb()) {
        lastEvent_ = "back";
        stage_->pressBack();
    } else if (roll < 79) {
        lastEvent_ = "background, foreground";
        inBackground_ = true;
        stage_->enterBackground();
        advance(eng::Stage::kFrame * (1 + rng_() % 120));
        inBackground_ = false;
        stage_->enterForeground();
    } else if (roll < 90) {
        // A host callback out of turn.
        switch (rng_() % 6) {
            case 0:
                lastEvent_ = "host: video done";
                TavloActivity::rewardAdShowDone();
                break;
            case 1: {
                const int type = static_cast<int>(rng_() % 4);
                lastEvent_ = "host: video failed " + std::to_string(type);
                TavloActivity::rewardAdShowFailed(type);
                break;
            }
            case 2:
                lastEvent_ = "host: video available";
                TavloActivity::ISRewardAdsAvalable(true);
                break;
            case 3:
                lastEvent_ = "host: no video";
                TavloActivity::ISRewardAdsAvalable(false);
                break;
            case 4:
                lastEvent_ = "host: review done";
                AppActivity::IsReviewDone(rng_() % 2 == 0);
                break;
            default:
                lastEvent_ = "host: app-open ad closed";
                TavloActivity::openadCloseAnroid();
                break;
        }
        stage_->actionEnded();
    } else {
        const double t = (rng_() % 300) / 100.0;
        what << "wait " << t;
        lastEvent_ = what.str();
        advance(t);
    }
    advance((rng_() % 40) / 60.0);
}

// ---------------------------------------------------------------------------
// Checks

void Monkey::noteScreens() {
    std::set<std::string> here;
    collectScreens(stage_->runningScene(), here);
    for (const auto& s : here) ++result_.screens[s];
    noteVisit(here);
}

// Which game the player is in, and for how long they mean to stay.
void Monkey::noteVisit(const std::set<std::string>& here) {
    auto any = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (here.count(n)) return true;
        return false;
    };
    int place = -1;
    if (any({"Trade"})) place = kTradePlace;
    else if (any({"PAPopIt", "LCPopIt"})) place = kPopItPlace;
    else if (any({"LvlBblTangram", "BubbleJigsaw", "LCBblTangram"})) place = kTangramPlace;
    else if (any({"HexaSort_PlayArea"})) place = kHexaPlace;
    else if (any({"QEV_Play_Area_New"})) place = kWoodPlace;
    if (place < 0) {
        if (here.count("MainScreen")) visitPlace_ = -1;
        return;
    }
    if (place == visitPlace_) {
        visits_[place] = stage_->elapsed() - visitStart_ + visitBefore_;
        return;
    }
    visitPlace_ = place;
    visitBefore_ = visits_[place];
    visitStart_ = stage_->elapsed();
    // Seconds a stay lasts at least, and the spread above it.
    static const int kStay[kPlaces][2] = {{25, 30}, {25, 30}, {15, 20}, {15, 20}, {25, 30}};
    visitBudget_ = kStay[place][0] + static_cast<double>(rng_() % static_cast<unsigned>(kStay[place][1]));
}

// The toy stock: copies held plus copies on the table change only by a trade
// (the player's table copies leave, one copy of each toy of the trader's
// comes), a purchase or a video (the copies of one "GET"), or the starter
// top-up a new trade makes.
bool Monkey::checkToys(std::string& why) {
    std::map<std::string, ToyCount> now;
    for (const auto& [key, value] : eng::SettingsStore::getInstance().values()) {
        if (value.getKind() != eng::Value::Kind::Int) continue;
        if (key.rfind("gPnlObjTable_", 0) == 0) now[key.substr(13)].table = value.asInt();
        else if (key.rfind("gPnlObj_", 0) == 0) now[key.substr(8)].held = value.asInt();
    }
    // An accept since the last check, on the layer seen then or on the one
    // running now; the toys the trader put on that table.
    auto* trade = static_cast<Trade*>(stage_->find([](eng::Node* n) { return dynamic_cast<Trade*>(n) != nullptr; }));
    Trade* accepted = nullptr;
    if (tradeLayer_ && tradeLayer_->tradeAccepted && !tradeWasAccepted_) accepted = tradeLayer_;
    else if (trade && trade != tradeLayer_ && trade->tradeAccepted) accepted = trade;
    std::map<std::string, int> fromTrader;
    if (accepted)
        for (int i = 0; i < accepted->aiPlacedCount && i < Trade::kTableSlots; ++i)
            if (accepted->aiTableToys[i]) {
                const int id = accepted->aiTableToys[i]->getTag();
                ++fromTrader[std::to_string(id / 20) + "_" + std::to_string(id % 20)];
            }
    std::set<std::string> names;
    for (const auto& kv : toys_) names.insert(kv.first);
    for (const auto& kv : now) names.insert(kv.first);
    for (const std::string& toy : names) {
        const ToyCount before = toys_.count(toy) ? toys_.at(toy) : ToyCount{};
        const ToyCount after = now.count(toy) ? now.at(toy) : ToyCount{};
        const int was = before.held + before.table, is = after.held + after.table;
        int f = -1, o = -1;
        std::sscanf(toy.c_str(), "%d_%d", &f, &o);
        const bool known = f >= 0 && f < kToyFamilies && o >= 0 && o < kToyObjTotal[f];
        const std::string counts = "held " + std::to_string(before.held) + " and " + std::to_string(before.table) +
                                   " on the table, now " + std::to_string(after.held) + " and " +
                                   std::to_string(after.table);
        // The copies of one "GET" or more: a purchase or a video.
        auto bought = [&](int gained) { return known && gained > 0 && gained % kObjGetCount[f][o] == 0; };
        if (accepted) {
            // The table copies went to the trader; the trader's came. A
            // purchase pressed just before (during a drag, say) completes
            // after its button's pulse, which may fall after the accept.
            const int expected = before.held + (fromTrader.count(toy) ? fromTrader.at(toy) : 0);
            if (is != expected && !bought(is - expected)) {
                why = "toy " + toy + " after an accepted trade: " + counts + " (expected " + std::to_string(expected) +
                      " in all)";
                return false;
            }
            continue;
        }
        if (is < was) {
            why = "toy " + toy + " lost outside a trade: " + counts;
            return false;
        }
        if (is == was) continue;
        bool topUp = false;
        for (const ToyStarter& st : kToyStarters)
            if (st.family == f && st.object == o && was <= st.refillAt && is == st.minimum) topUp = true;
        if (!topUp && !bought(is - was)) {
            why = "toy " + toy + " gained outside a trade, a purchase or a video: " + counts;
            return false;
        }
    }
    toys_ = std::move(now);
    if (trade != tradeLayer_) {
        if (trade) trade->retain();
        if (tradeLayer_) tradeLayer_->release();
        tradeLayer_ = trade;
    }
    tradeWasAccepted_ = tradeLayer_ && tradeLayer_->tradeAccepted;
    return true;
}

bool Monkey::checkInvariants(std::string& why) {
    for (const auto& [key, value] : eng::SettingsStore::getInstance().values()) {
        if (value.getKind() == eng::Value::Kind::Int && isBalanceKey(key) && value.asInt() < 0) {
            why = "balance " + key + " = " + std::to_string(value.asInt());
            return false;
        }
    }
    if (!checkToys(why)) return false;
    // One player action is one save: a second one splits the action over
    // files a power cut can separate.
    if (stage_->mostSavesInOneAction() > 1) {
        why = eng::format("one input event or frame saved the settings %d times", stage_->mostSavesInOneAction());
        return false;
    }
    if (woodTouchOffFor_ > 12.0) {
        why = "the wood-block board took no touches for more than 12 s outside a transition or a video";
        return false;
    }
    if (inputOffFor_ > 12.0) {
        why = eng::format(
            "input dispatching off for more than 12 s outside a transition or a video "
            "(isPushScene %d, isRateUsPopup %d, reward status %d)",
            isPushScene, isRateUsPopup, NativeAdNetwork::getInstance()->rewardStatus);
        return false;
    }
    const std::string path = eng::SettingsStore::getInstance().getFilePath();
    const std::string stamp = fileStamp(path);
    if (!stamp.empty() && stamp != storeStamp_) {
        storeStamp_ = stamp;
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        eng::PlistStatus status;
        const eng::Value root = eng::readPropertyList(bytes.data(), bytes.size(), path, &status, true);
        if (root.getKind() != eng::Value::Kind::Map) {
            why = "the store file " + path + " does not read back";
            return false;
        }
    }
    return true;
}

bool Monkey::onHub() const {
    std::set<std::string> here;
    collectScreens(stage_->runningScene(), here);
    return here.count("MainScreen") && here.size() == 1 && !eng::Director::getInstance()->isInTransition();
}

// In a forked copy of the run: presses and back keys, with the host
// answering whatever is pending, until the hub shows. The parent goes on
// untouched, so the check changes nothing in the run it checks.
bool Monkey::escapeToHub(std::string& why) {
    ++result_.escapeChecks;
    // The child saves into a copy of the store folder.
    const std::string copy = dataDir_ + "-escape";
    copyFolder(dataDir_, copy);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return true;  // no check this time
    if (pid == 0) {
        storeIntoCopy(copy);
        bool reached = false;
        for (int step = 0; step < 1500 && !reached; ++step) {
            if (exitRequested_) {
                reached = true;
                break;
            }  // only the hub leaves the app
            if (onHub()) {
                reached = true;
                break;
            }
            auto* hexa = static_cast<HexaSort_PlayArea*>(
                stage_->find([](eng::Node* n) { return dynamic_cast<HexaSort_PlayArea*>(n) != nullptr; }));
            if (hexa && step % 10 == 9 && hexa->settingsButton && hexa->settingsHome) {
                // The hexa-sort game has no back key: its way home is the
                // settings popup's home button.
                auto centreOf = [](const eng::Node* n) {
                    const eng::Rect box = n->getBoundingBox();
                    return n->getParent()->convertToWorldSpace(eng::Vec2(box.getMidX(), box.getMidY()));
                };
                stage_->tap(centreOf(hexa->settingsButton));
                advance(1.0);
                // The board may have gone meanwhile (a fade that was under way).
                hexa = static_cast<HexaSort_PlayArea*>(
                    stage_->find([](eng::Node* n) { return dynamic_cast<HexaSort_PlayArea*>(n) != nullptr; }));
                if (hexa && hexa->settingsHome) stage_->tap(centreOf(hexa->settingsHome));
            } else if (step % 3 != 0) {
                stage_->tap(pickPoint());
            } else {
                stage_->pressBack();
            }
            advance(0.8);
            if (videoShowing_ && step % 5 == 4) advance(5.0);
        }
        std::system(("rm -rf '" + copy + "'").c_str());
        if (!reached)
            std::printf(
                "soak: escape ended on %s: input %s, isPushScene %d, isRateUsPopup %d, "
                "video pending %d, in transition %d\n",
                describe().c_str(), eng::Director::getInstance()->getEventDispatcher()->isEnabled() ? "on" : "off",
                isPushScene, isRateUsPopup, NativeAdNetwork::getInstance()->rewardStatus == 0,
                eng::Director::getInstance()->isInTransition());
        std::fflush(stdout);
        _exit(reached ? 0 : 3);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    std::ostringstream s;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
        s << "stuck: the hub cannot be reached by presses and back keys from " << describe();
    else s << "the escape check crashed (status " << status << ") from " << describe();
    why = s.str();
    return false;
}

std::string Monkey::describe() const {
    std::set<std::string> here;
    if (stage_) collectScreens(stage_->runningScene(), here);
    std::string out;
    for (const auto& s : here) out += (out.empty() ? "" : "+") + s;
    return out.empty() ? "(no screen)" : out;
}

void Monkey::fail(const std::string& why) {
    result_.ok = false;
    result_.failedAt = result_.events;
    result_.failure = why;
}

MonkeyResult Monkey::run() {
    const auto wallStart = std::chrono::steady_clock::now();
    if (dataDir_.empty()) {
        fail("no temporary folder");
        return result_;
    }
    launch();
    const double limit = options_.minutes * 60.0;
    double simulated = 0;
    while (simulated < limit) {
        const double before = stage_->elapsed();
        std::string why;
        bool stray = false;
        if (!strayAnswer(why, stray)) {
            fail(why);
            break;
        }
        if (!stray) randomEvent();
        if (options_.verboseFrom >= 0 && result_.events >= options_.verboseFrom)
            std::printf("soak: event %ld at %.1f s on %s: %s\n", result_.events, simulated + stage_->elapsed() - before,
                        describe().c_str(), lastEvent_.c_str());
        noteScreens();
        if (!checkInvariants(why)) {
            fail(why + " after '" + lastEvent_ + "' on " + describe());
            break;
        }
        if (options_.escapeEvery > 0 && result_.events % options_.escapeEvery == options_.escapeEvery - 1 &&
            !escapeToHub(why)) {
            fail(why);
            break;
        }
        simulated += stage_->elapsed() - before;
        if (exitRequested_) launch();  // the player starts the app again
        if (result_.events % 256 == 0) {
            eng::PlatformRecorders::audio().clear();
            eng::PlatformRecorders::clearHostCalls();
        }
        ++result_.events;
    }
    result_.simulatedSeconds = simulated;
    result_.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (woodLevel_) woodLevel_->release();
    woodLevel_ = nullptr;
    if (tradeLayer_) tradeLayer_->release();
    tradeLayer_ = nullptr;
    stage_.reset();
    return result_;
}

}  // namespace soak
