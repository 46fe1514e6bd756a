#pragma once
// The wood-block play scene opened the way the game opens it: the level
// counters in the store choose the level, createScene builds it, the stage
// runs it frame by frame. analytics() lists the events sent to the host.

#include <string>
#include <vector>

#include "engine/core/Label.h"
#include "engine/core/Sprite.h"
#include "shell/ShellFixture.h"
#include "woodblock/QEV_Play_Area_New.h"

class WoodSceneFixture : public ShellFixture {
protected:
    /// Stores the displayed level and the data-level counter, then opens the
    /// scene. Returns the play layer (null when the build fell back to the hub).
    QEV_Play_Area_New* openLevel(int displayed, int count) {
        store().setIntegerForKey("QEV_Display_Level", displayed);
        store().setIntegerForKey("QEV_Count_Level", count);
        if (!store().values().contains("Coin_Count")) store().setIntegerForKey("Coin_Count", 300);
        return openScene();
    }
    /// A data level by the counter of displayed level 2 (no tutorial, no
    /// banner); 137 comes from counter One instead, as the wrap of the
    /// sequential counter never builds it.
    QEV_Play_Area_New* openDataLevel(int level) {
        if (level == 137) {
            store().setIntegerForKey("QEV_COunt_Level_Data_One", 136);
            return openLevel(171, 1);
        }
        return openLevel(2, level);
    }
    QEV_Play_Area_New* openScene() {
        hostMethod("addAnalyticsData1", "(Ljava/lang/String;)V");
        stage->runScene(QEV_Play_Area_New::createScene());
        stage->step();
        play = findLayer<QEV_Play_Area_New>();
        return play;
    }
    /// The analytics events sent so far, without the "PS_" prefix.
    std::vector<std::string> analytics() const {
        std::vector<std::string> out;
        for (const auto& c : calls())
            if (c.name == "addAnalyticsData1" && !c.args.empty()) out.push_back(c.args[0].asString().substr(3));
        return out;
    }
    std::string firstEvent() const {
        const auto events = analytics();
        return events.empty() ? std::string() : events.front();
    }
    bool hasFailureLog() const {
        for (const auto& line : stage->logLines())
            if (line.priority >= eng::kLogError) return true;
        return false;
    }
    std::string failureLog() const {
        std::string out;
        for (const auto& line : stage->logLines())
            if (line.priority >= eng::kLogError) out += line.text + "\n";
        return out;
    }
    eng::Sprite* block(int n) const {
        return static_cast<eng::Sprite*>(play->getChildByTag(QEV_Play_Area_New::kBlockTagBase + n));
    }
    std::string label(eng::Node* n) const { return static_cast<eng::Label*>(n)->getString(); }

    QEV_Play_Area_New* play = nullptr;
};
