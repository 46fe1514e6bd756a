// The hexa-sort play scene's coins: the coin counter, spending and earning,
// and the flights of coins to and from the coin panel.

#include "hexasort/HexaSort_PlayArea.h"

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "hexasort/HexaSort_PlayArea_Detail.h"
#include "shell/Balance.h"
#include "shell/CoinScatter.h"
#include "shell/ScreenKit.h"

using namespace eng;
using namespace HexaSortDetail;

// The panel's position is in the top bar's space, while the flying coins are children of this
// layer, so the point goes through world space to become a flight target here.
Vec2 HexaSort_PlayArea::coinPanelInLayer() const {
    return convertToNodeSpace(topBar->convertToWorldSpace(coinPanel->getPosition()));
}

// Counts the label by one per tick, with the running number kept in the label's tag. A label
// showing 250 with three steps up goes 251, 252, 253. The balance isn't touched here. With mirror
// set, the popup's label gets the same text.
void HexaSort_PlayArea::countCoinLabel(int steps, float stepTime, float delay, bool up, bool mirror) {
    if (steps <= 0) return;
    // The start comes from the text on display, so a count that was cut short goes on from where
    // it stood. Text without a number counts as 0.
    const int shown = std::atoi(coinLabel->getString().c_str());
    coinLabel->setTag(shown);
    auto* step = CallFuncN::create([this, up, mirror](Node* n) {
        n->setTag(n->getTag() + (up ? 1 : -1));
        auto* label = static_cast<Label*>(n);
        label->setString(format("%i", n->getTag()));
        fitCoinLabel(label);
        if (mirror) {
            popupCoinLabel->setString(label->getString());
            fitCoinLabel(popupCoinLabel);
        }
    });
    // An earlier count still running would change the same tag, so it has to go before the new one
    // starts.
    coinLabel->stopAllActions();
    coinLabel->runAction(Sequence::create(DelayTime::create(delay),
                                          Repeat::create(Sequence::create(step, DelayTime::create(stepTime)), steps)));
}

// Mode 0 spends and other modes earn. The balance changes at once and the labels catch up over the
// duration: 100 coins in 0.5 seconds make 100 ticks of 0.005 seconds. Leaving early on amounts
// below 1 also keeps the division by amount valid.
void HexaSort_PlayArea::CoinManage(int mode, int amount, float duration) {
    if (amount <= 0) return;
    // Read before the balance changes, so the count starts from the old value.
    const int before = Balance::get("Coin_Count");
    Balance::add("Coin_Count", mode == 0 ? -static_cast<long long>(amount) : amount);
    const bool up = mode != 0;
    coinLabel->setTag(before);
    auto* step = CallFuncN::create([this, up](Node* n) {
        n->setTag(n->getTag() + (up ? 1 : -1));
        auto* label = static_cast<Label*>(n);
        label->setString(format("%i", n->getTag()));
        fitCoinLabel(label);
        popupCoinLabel->setString(label->getString());
        fitCoinLabel(popupCoinLabel);
    });
    coinLabel->runAction(Repeat::create(Sequence::create(step, DelayTime::create(duration / amount)), amount));
}

// Needs coin i to be in coinFlightSprites already. The clash test compares its box with a 25 by 25
// square at the position of another coin j.
void HexaSort_PlayArea::posCheck(int i, Vec2 centre) {
    Sprite* coin = coinFlightSprites[i];
    auto scatter = [&] {
        coin->setPosition(randomReal(centre.x - 60, centre.x + 60), randomReal(centre.y - 60, centre.y + 60));
    };
    const auto clashes = [&](int j) {
        return coin->getBoundingBox().intersectsRect(Rect(coinFlightSprites[j]->getPosition(), Size(25, 25)));
    };
    const CoinScatter::Area square{Rect(centre.x - 60, centre.y - 60, 120, 120), kFlightCoins};
    CoinScatter::place(square, i, scatter, clashes, [coin](Vec2 at) { coin->setPosition(at); });
    coinOverlap = false;
}

void HexaSort_PlayArea::Diamond_Effets(Vec2 from) {
    std::array<Vec2, kFlightCoins> spots;
    for (int i = 0; i < kFlightCoins; ++i) {
        if (coinFlightSprites[i]) coinFlightSprites[i]->removeFromParent();
        Sprite* coin = Sprite::create("Level_Screen_Effts_Coin.png");
        coin->setScale(0);
        addChild(coin, 40);
        // The coin must be in its slot before posCheck, which finds it by index. The place found
        // is noted in spots, because the burst first puts the coin back at its starting point.
        coin->setPosition(from);
        coinFlightSprites[i] = coin;
        posCheck(i, from);
        spots[i] = coin->getPosition();
    }
    const Vec2 target = coinPanelInLayer();
    for (int i = 0; i < kFlightCoins; ++i) {
        Sprite* coin = coinFlightSprites[i];
        auto* burst =
            Sequence::create(CallFuncN::create([from](Node* n) {
                                 n->setScale(0);
                                 n->setPosition(from);
                             }),
                             DelayTime::create(0.5f + 0.01f * i), CallFuncN::create([](Node* n) { n->setScale(1); }),
                             MoveTo::create(0.1f, spots[i]));
        // Burst and flight run side by side without both moving the coin at once. Coin 11 shows at
        // 0.61 seconds, reaches its spot at 0.71, leaves at 1.22 and is gone at 1.52, within the
        // 1.7 seconds of the layer's action below.
        auto* flight =
            Sequence::create(DelayTime::create(1.0f + 0.02f * i), MoveTo::create(0.2f, Vec2(target.x - 60, target.y)),
                             CallFunc::create([this] { coinPanel->runAction(ScreenKit::pressPulse(1.15f, 0.05f)); }),
                             ScaleTo::create(0.1f, 0));
        coin->runAction(Spawn::create(burst, flight));
    }
    // The layer's own action also keeps touches out while the coins fly.
    runAction(Sequence::create(DelayTime::create(0.9f),
                               CallFunc::create([] { ScreenKit::playEffect("CurrencyMoveSnd.mp3"); }),
                               DelayTime::create(0.8f)));
}

void HexaSort_PlayArea::Diamond_Effets_Reverse(Vec2 to) {
    const Vec2 target = coinPanelInLayer();
    for (int i = 0; i < kFlightCoins; ++i) {
        // Coins of an earlier flight end at scale 0 but stay in the scene, so they are taken out
        // when their slot is used again.
        if (coinFlightSprites[i]) coinFlightSprites[i]->removeFromParent();
        Sprite* coin = Sprite::create("Level_Screen_Effts_Coin.png");
        coin->setPosition(target.x - 40, target.y);
        addChild(coin, 40);
        coinFlightSprites[i] = coin;
        coin->runAction(Sequence::create(DelayTime::create(0.02f * i),
                                         CallFuncN::create([](Node* n) { n->setScale(1); }), MoveTo::create(0.3f, to),
                                         ScaleTo::create(0.1f, 0)));
    }
    runAction(CallFunc::create([] { ScreenKit::playEffect("CurrencyMoveSnd.mp3"); }));
}
