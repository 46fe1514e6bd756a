/*
 * Answers lookups by layout id from the constant level tables. Targets are read straight from
 * their table, while records, hidden cells and the fixed flag come through an index built at the
 * first such lookup. The accessors check the range first, so an id outside 1..350 gives 0, false
 * or nullptr.
 */
#include "hexasort/HexaSortLevelData.h"

#include <array>

namespace {

/// Per-layout lookups, built once from the tables (index = layout id).
struct LayoutIndex {
    // One slot more than there are layouts, so an id is its own index and slot 0 stays null.
    std::array<const HexaLayoutRecord*, kHexaLayoutCount + 1> record{};
    std::array<const HexaHiddenCellGroup*, kHexaLayoutCount + 1> hiddenGroup{};
    std::array<bool, kHexaLayoutCount + 1> fixed{};

    LayoutIndex() {
        auto put = [this](const HexaLayoutRecord& r) {
            if (r.layoutId >= 1 && r.layoutId <= kHexaLayoutCount) record[r.layoutId] = &r;
        };
        for (const HexaLayoutRecord& r : kHexaGivenLayouts) put(r);
        // Runs second, so an authored record would replace a given one with the same id.
        for (const HexaLayoutRecord& r : kHexaAuthoredLayouts) put(r);
        for (int id : kHexaFixedLayoutIds) {
            if (id >= 1 && id <= kHexaLayoutCount) fixed[id] = true;
        }
        for (const HexaHiddenCellGroup& g : kHexaHiddenCellGroups) {
            for (int k = 0; k < g.layoutCount; ++k) {
                int id = g.layoutIds[k];
                if (id >= 1 && id <= kHexaLayoutCount) hiddenGroup[id] = &g;
            }
        }
    }
};

const LayoutIndex& layoutIndex() {
    // Built once, even if several threads ask first.
    static const LayoutIndex index;
    return index;
}

bool inRange(int layoutId) { return layoutId >= 1 && layoutId <= kHexaLayoutCount; }

}  // namespace

int hexaLayoutTarget(int layoutId) { return inRange(layoutId) ? kHexaLayoutTargets[layoutId - 1] : 0; }

bool hexaIsFixedLayout(int layoutId) { return inRange(layoutId) && layoutIndex().fixed[layoutId]; }

const HexaHiddenCellGroup* hexaHiddenCellsOf(int layoutId) {
    return inRange(layoutId) ? layoutIndex().hiddenGroup[layoutId] : nullptr;
}

const HexaLayoutRecord* hexaLayoutRecord(int layoutId) {
    return inRange(layoutId) ? layoutIndex().record[layoutId] : nullptr;
}
