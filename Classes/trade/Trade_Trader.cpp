// The computer trader: one move that answers the player's offer with a toy
// worth about the gap, dropped on the trader's half of the table.
#include "trade/Trade.h"

#include <cstdlib>

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/core/ParticleSystem.h"
#include "shell/ScreenKit.h"
#include "trade/Trade_Detail.h"

using namespace eng;
using namespace TradeDetail;

// Makes one move for the trader. The candidate list and pick are reset before any return, so after
// a refused move aiPick is -1 and not the previous toy.
void Trade::funAI() {
    aiCandidateCount = 0;
    aiPick = -1;
    // A move asked for just before the decision comes too late: the deal is done.
    if (tradeDecided) return;
    if (aiPlacedCount >= kTableSlots) {
        log("the trader's half of the table is full");
        return;
    }

    // The gap counts the same whoever leads and is held to 50..240. Three times out of four the
    // trader aims lower, at a half or a third: a gap of 300 gives 240, then 120 or 80. A gap of 90
    // cut to 30 is raised to 50 again.
    const int d = std::abs(youTotal - aiTotal);
    aiTarget = d >= 240 ? 240 : d <= 50 ? 50 : d;
    if ((random32() & 3) != 0) {
        const double lowered = (random32() & 1) ? aiTarget * 0.5 : aiTarget / 3.0;
        aiTarget = static_cast<int>(lowered);
        if (aiTarget <= 50) aiTarget = 50;
    }

    // Both ends count, so a target of 80 accepts toys worth 80 to 180.
    const auto fits = [this](int f, int o) { return objValue[f][o] >= aiTarget && objValue[f][o] <= aiTarget + 100; };
    // Half the time the trader looks first at the family the player has open. If that gives
    // nothing, or the draw goes the other way, the whole range is searched. A candidate packs
    // family and object into one number, which can be undone while an object index stays below 20.
    if (random32() & 1) {
        const int f = currentTab;
        for (int o = 0; o < toyObjTotal[f] && aiCandidateCount < 10; ++o)
            if (fits(f, o)) aiCandidates[aiCandidateCount++] = f * 20 + o;
    }
    if (aiCandidateCount == 0) {
        for (int f = 0; f < kToyFamilies; ++f)
            for (int o = 0; o < toyObjTotal[f] && aiCandidateCount < kAiCandidatesMax; ++o)
                if (fits(f, o)) aiCandidates[aiCandidateCount++] = f * 20 + o;
    }
    if (aiCandidateCount == 0) {
        log("the trader has no toy worth %d to %d", aiTarget, aiTarget + 100);
        return;
    }
    // The list is not empty here, so the remainder is defined. Pick 45 unpacks to family 2, object
    // 5, and the image names count from 1: toy_3_obj_6.png.
    aiPick = aiCandidates[random32() % static_cast<uint32_t>(aiCandidateCount)];
    const int f = aiPick / 20, o = aiPick % 20;

    Sprite* toy = Sprite::create(format("toy_%d_obj_%d.png", f + 1, o + 1));
    toy->setScale(1, 1);
    toy->setPosition(384, aiHands[1]->getPositionY());
    addChild(toy, 0, aiPick);
    aiTableToys[aiPlacedCount] = toy;

    Sprite* shadow = addShadow(toy, format("toy_%d_obj_%d.png", f + 1, o + 1), 10);
    // The 0.8 seconds match the toy's 0.5 wait plus 0.3 flight, so the shadow changes as the toy
    // lands.
    shadow->runAction(Sequence::create(DelayTime::create(0.8f), FadeTo::create(0.1f, 30)));
    aiTableShadows[aiPlacedCount] = shadow;

    const int v = static_cast<int>(random32() % 3);
    // The first toys take fixed places; later ones get a random point between the trader's outer
    // buttons and above the meter. The two random numbers are drawn in separate statements, so
    // their order is fixed.
    if (aiPlacedCount < kAiSlots) {
        aiDropPos = aiSlotPos[aiPlacedCount];
    } else {
        const double u1 = unit(), u2 = unit();
        const float x0 = aiButtons[2]->getPositionX(), x1 = aiButtons[0]->getPositionX() + 60;
        const float y0 = meterBar->getPositionY() + 140, y1 = aiButtons[1]->getPositionY() - 120;
        aiDropPos = Vec2(x0 + static_cast<float>(u1) * (x1 - x0), y0 + static_cast<float>(u2) * (y1 - y0));
    }

    const Vec2 fifth = v == 0 ? Vec2(0.8f, 1) : Vec2(1, 1);
    toy->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.3f, aiDropPos),
                                    ScaleTo::create(0.2f, kLandingSteps[v][0].x, kLandingSteps[v][0].y),
                                    ScaleTo::create(0.2f, kLandingSteps[v][1].x, kLandingSteps[v][1].y),
                                    ScaleTo::create(0.2f, kLandingSteps[v][2].x, kLandingSteps[v][2].y),
                                    ScaleTo::create(0.2f, kLandingSteps[v][3].x, kLandingSteps[v][3].y),
                                    ScaleTo::create(0.1f, fifth.x, fifth.y), ScaleTo::create(0.1f, 0.75f, 0.75f)));

    landParticle->setPosition(aiDropPos);
    // Waits for the same 0.8 seconds as the flight, so the burst comes at touchdown.
    landParticle->runAction(Sequence::create(DelayTime::create(0.8f), CallFunc::create([this] {
                                                 landParticle->setPosition(aiDropPos);
                                                 landParticle->resetSystem();
                                             })));

    const int value = objValue[f][o];
    // The total and its label change at once, while the toy is still waiting to fly in.
    aiTotal += value;
    aiLabel->setString(format("AI:%d", aiTotal));

    const Vec2 more = aiButtons[1]->getPosition();
    // The hand waits 1.6 seconds and travels for 0.5, so it arrives at 2.1, when the button below
    // starts its own tap. Changing one time means changing the other.
    aiHands[0]->runAction(Sequence::create(DelayTime::create(1.6f), MoveTo::create(0.5f, more), taps(0.9f, 1.0f),
                                           MoveTo::create(0.5f, Vec2(more.x + 120, more.y + 650))));
    aiButtons[1]->runAction(Sequence::create(DelayTime::create(2.1f), taps(0.9f, 1.0f)));
    ringAfter(aiButtonRings[1], 2.2f);

    meterStep = static_cast<float>(value);
    // Positive, so the arrow rises, the opposite of a player's drop. The 1.0 second delay starts
    // it just after the landing.
    queueMeterMove(meterStep, 1.0f);
    aiPlacedCount += 1;

    if (!store().getBoolForKey("isDemo")) {
        // The demo's pulse from placeToy repeats without end and may stop at any size, so it is
        // stopped and the scale put back. coinButton merely carries the delayed step that moves
        // the pulse to the two outer buttons.
        youButtons[1]->stopAllActions();
        youButtons[1]->setScale(1, 1);
        coinButton->runAction(Sequence::create(DelayTime::create(2.5f), CallFunc::create([this] {
                                                   // A step of an earlier "more" never relights a decided trade.
                                                   if (tradeDecided) return;
                                                   youButtons[1]->setOpacity(kDimmed);
                                                   for (int b : {0, 2}) {
                                                       youButtons[b]->setOpacity(kActive);
                                                       youButtons[b]->runAction(Repeat::create(
                                                           ScreenKit::pressPulse(1.3f, 0.5f), kRepeatForever));
                                                   }
                                               })));
    }
}
