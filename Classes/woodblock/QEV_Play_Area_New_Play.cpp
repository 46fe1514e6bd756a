// The play half of the wood-block scene (touches, drag and snap, gate exits,
// hints in use, the other popups, rewards and coin flights). Empty stand-ins
// until it lands; this file belongs to the play half.
#include "woodblock/QEV_Play_Area_New.h"

void QEV_Play_Area_New::onTouchesBegan(const std::vector<eng::Touch*>&, eng::Event*) {}
void QEV_Play_Area_New::onTouchesMoved(const std::vector<eng::Touch*>&, eng::Event*) {}
void QEV_Play_Area_New::onTouchesEnded(const std::vector<eng::Touch*>&, eng::Event*) {}
void QEV_Play_Area_New::update(float) {}
void QEV_Play_Area_New::Corner_Images() {}
