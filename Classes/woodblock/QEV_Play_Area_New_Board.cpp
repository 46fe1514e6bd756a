// The wood-block play layer's board: walls, cells, borders, gates, corner
// pieces, hurdles and the blocks with their Box2D bodies.

#include "woodblock/QEV_Play_Area_New.h"

#include "GB2ShapeCache.h"
#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "shell/Globals.h"
#include "shell/NativeBridge.h"
#include "shell/ScreenKit.h"
#include "woodblock/BoardWalls.h"
#include "woodblock/QEV_Play_Area_New_Detail.h"
#include "woodblock/WoodBlockTables.h"

using namespace eng;
using namespace woodblock::play_area;

// ---- board walls -------------------------------------------------------------------------------

void QEV_Play_Area_New::Create_Wall() {
    const woodblock::WallSet* set = woodblock::wallSetForLevel(QEV_Which_Level);
    if (!set) return;
    const float sx = sxf(), sy = syf();
    // A wall's a and b give the end where it starts, while Box2D places a box by its centre, so
    // half the length is added along the wall's direction. With factors of 1, a horizontal wall of
    // length 200 at a = 100 gets its centre 200 right of the layer's origin and a half width of
    // 100.
    for (int i = 0; i < set->count; ++i) {
        const woodblock::Wall& w = set->walls[i];
        const float half = w.length / 2.0f;
        if (w.orientation == woodblock::Wall::Horizontal)
            addWall(half, w.thickness / 2.0f, GameLayerPositionX + w.a * sx + half, GameLayerPositionY + w.b * sy);
        else addWall(w.thickness / 2.0f, half, GameLayerPositionX + w.a * sx, GameLayerPositionY + w.b * sy + half);
    }
}

// Takes half extents and a centre in layer points; both are divided by PTM_Ratio to reach Box2D's
// units. The definition's type is left at its default, static, so blocks cannot push a wall.
void QEV_Play_Area_New::addWall(float halfWidth, float halfHeight, float x, float y) {
    b2PolygonShape box;
    box.SetAsBox(halfWidth / PTM_Ratio, halfHeight / PTM_Ratio);
    b2BodyDef def;
    def.position.Set(x / PTM_Ratio, y / PTM_Ratio);
    // Wall_Body keeps just the latest wall. The earlier ones live on in World, which owns the
    // bodies.
    Wall_Body = World->CreateBody(&def);
    b2FixtureDef fixture;
    // The shape may sit on the stack because CreateFixture clones it.
    fixture.shape = &box;
    fixture.density = 100;
    fixture.friction = 0.1f;
    fixture.restitution = 0.1f;
    Wall_Body->CreateFixture(&fixture);
    ++Wall_Count;
}

// ---- board -------------------------------------------------------------------------------------

void QEV_Play_Area_New::Create_Play_Area() {
    const Vec2 offset = boardOffset();
    // Cells, borders, gates and blocks are numbered from 1. The point tables are read at that
    // number, the sprite and attribute arrays at one less.
    for (int i = 1; i <= Total_Square; ++i) {
        const Vec2 p = Square_Point[i] + offset;
        Sprite* cell = Sprite::create("QEV_PA_Box_New_1.png");
        Cell_Sprite[i - 1] = cell;
        cell->setPosition(p);
        cell->setVisible(true);
        cell->setScale(Square_Scale);
        cell->setOpacity(255);
        addChild(cell, 0);

        // Hidden, but still in use: Test_Gate_Exit counts the cells under a block by these
        // sprites' content boxes, which ignore visibility and scale.
        Sprite* hit = Sprite::create("QEV_PA_Box_Small.png");
        Cell_Hit_Box[i - 1] = hit;
        hit->setPosition(p);
        hit->setVisible(false);
        addChild(hit, 0);

        Label* label = ttf(format("%d", i), 45);
        Cell_Label[i - 1] = label;
        label->setPosition(p);
        label->enableOutline(Color4B(0, 55, 117, 255), 3);
        label->setVisible(false);
        label->setScale(Square_Scale);
        addChild(label, 12);
    }
    Border_Sprite.assign(size_t(Total_Border), nullptr);
    for (int k = 1; k <= Total_Border; ++k) {
        Sprite* border =
            Sprite::create(format("QEV_PA_Machine_%d_11_%d_1.png", Border_Direction[k - 1], Border_Grid[k - 1]));
        Border_Sprite[k - 1] = border;
        border->setPosition(Border_Point[k] + offset);
        border->setVisible(true);
        addChild(border, 0);
    }
    Corner_Images();
    Gate_Sprite.assign(size_t(Total_Machine), nullptr);
    for (int j = 1; j <= Total_Machine; ++j) {
        // A gate's colour picks its picture and, from 1 to 10, its name. Test_Gate_Exit compares
        // that name with the block's, so both must come from Color_Names.
        const int colour = Machine_Color[j - 1];
        Sprite* gate = Sprite::create(
            format("QEV_PA_Machine_%d_%d_%d_1.png", Machine_Direction[j - 1], colour, Machine_Grid[j - 1]));
        Gate_Sprite[j - 1] = gate;
        gate->setPosition(Machine_Point[j] + offset);
        gate->setVisible(true);
        addChild(gate, 0);
        if (colour >= 1 && colour <= 10) {
            // std::stoi throws on text that does not start with a number, so the first ten entries
            // of Color_Names have to be numeric.
            gate->setTag(std::stoi(Color_Names[colour - 1]));
            gate->setName(Color_Names[colour - 1]);
        }
    }
    for (int k = 1; k <= Count_Hardle; ++k)
        Create_Hardle(Hardle_Image[k - 1], Hardle_Image_Body[k - 1], Hardle_Point[k]);
    // Create_Seat hands out tags by counting up, and other methods turn a tag back into an index
    // of Box_Shape and Box_Color. The blocks must therefore be made in table order.
    for (int l = 1; l <= Total_Box; ++l) Create_Seat(Box_Shape[l - 1], Box_Color[l - 1], Box_Point[l]);
}

void QEV_Play_Area_New::Corner_Images() {
    const Vec2 offset(GameLayerPositionX, GameLayerPositionY);
    for (int i = 0; i < 4; ++i) {
        Corner_Sprite[i] = addSprite(this, format("QEV_PA_Machine_TC_%d.png", i + 1), Corner_Point[i + 1] + offset);
        Corner_Sprite[i]->setVisible(true);
    }
    // The eight frame pieces start parked out of sight; the level cases below bring in those that
    // a board needs.
    for (int i = 0; i < 4; ++i)
        Frame_Small[i] = addSprite(this, format("QEV_PA_M_AD_S_%d.png", i + 1), crandParkPoint());
    for (int i = 0; i < 4; ++i)
        Frame_Large[i] = addSprite(this, format("QEV_PA_M_AD_B_%d.png", i + 1), crandParkPoint());
    // Takes design coordinates and applies the factors and the layer's offset.
    auto place = [&](Sprite* piece, float x, float y) {
        piece->setPosition(x * sxf() + GameLayerPositionX, y * syf() + GameLayerPositionY);
    };
    if (QEV_Which_Level == 9) {
        // Depth 2 lifts the piece above cells, borders and gates at 0 and keeps it below blocks
        // and hurdles at 3.
        reorderChild(Frame_Small[2], 2);
        place(Frame_Small[2], 590, 453);
        reorderChild(Frame_Small[3], 2);
        place(Frame_Small[3], 160, 453);
        place(Frame_Large[2], 627, 518);
        place(Frame_Large[3], 123, 518);
    } else if (QEV_Which_Level == 15) {
        reorderChild(Frame_Large[0], 2);
        place(Frame_Large[0], 174, 726);
        place(Frame_Large[3], 174, 819);
        Sprite* a = addSprite(this, "QEV_PA_Machine_TC_4.png", {});
        place(a, 98, 854);
        Sprite* b = addSprite(this, "QEV_PA_Machine_TC_1.png", {});
        place(b, 98, 698);
    }
}

// ---- blocks and hurdles ------------------------------------------------------------------------

namespace {

/// Fills the tag's definition and makes the body, the sprite as user data.
b2Body* makeBody(b2World& world, b2BodyDef& def, b2BodyType type, Sprite* sprite, float ptm) {
    // The sprite must already stand at its final position, since the body's start is read from it.
    def.type = type;
    def.position.Set(sprite->getPositionX() / ptm, sprite->getPositionY() / ptm);
    // A bare pointer: the body does not keep the sprite alive, so whoever frees the sprite must
    // also deal with the body.
    def.userData.pointer = reinterpret_cast<uintptr_t>(sprite);
    return world.CreateBody(&def);
}

}  // namespace

void QEV_Play_Area_New::Create_Seat(int shape, int colour, eng::Vec2 position) {
    const int t = ++Block_Tag;
    Sprite* block = Sprite::create(format("QEV_PA_Grid_%d_%d.png", shape, colour));
    Last_Block_Sprite = block;
    // Both coordinates are scaled by the horizontal factor, unlike the walls, whose y uses the
    // vertical one.
    block->setPosition(position * sxf() + boardOffset());
    block->setVisible(true);
    block->setTag(t);
    addChild(block, 3);
    // Opacity doubles as the block's state. Other methods compare it with Block_Carries_Key,
    // Block_Chained and Block_Frozen, so a purely visual change of opacity would alter the rules
    // of play.
    block->setOpacity(Block_Plain);
    block->setName(Color_Names[colour - 1]);

    Body[t] = makeBody(*World, Body_Def[t], b2_kinematicBody, block, PTM_Ratio);
    Shape_Cache->addFixturesToBody(Body[t], format("PA_Grid_%d_1", shape));

    // Runs after every new block, so the overlay builders see a board that holds just the blocks
    // made so far.
    Refresh_Overlays(false);
    // On the tutorial level the second block stays dimmed until the first has left;
    // Create_Progress_Image restores it.
    if (displayLevel() == 1)
        if (Node* second = getChildByTag(kFirstBlockTag + 1)) second->setOpacity(Block_Tutorial_Dimmed);
}

void QEV_Play_Area_New::Create_Hardle(int image, int body, eng::Vec2 position) {
    // Hurdles count in their own tag range but share Body and Body_Def with the blocks, so the two
    // ranges must not overlap.
    const int t = ++Hardle_Tag;
    Sprite* hurdle = Sprite::create(format("QEV_PA_Hardle_%d_%d.png", QEV_Which_Level, image));
    Last_Hardle_Sprite = hurdle;
    hurdle->setPosition(position * sxf() + boardOffset());
    hurdle->setVisible(true);
    hurdle->setTag(t);
    addChild(hurdle, 3);

    Body[t] = makeBody(*World, Body_Def[t], b2_staticBody, hurdle, PTM_Ratio);
    Shape_Cache->addFixturesToBody(Body[t], format("PA_Hardle_%d_%d", QEV_Which_Level, body));
}

// Replaces a block's node and body under the same tag, as a dynamic body or a kinematic one.
// Body[tag] is overwritten without destroying what it held, so the caller must have destroyed the
// old body first.
void QEV_Play_Area_New::Create_Seat_DynamicBody(int tag, int, bool dynamic, eng::Vec2 position, float) {
    const int i = tag - kFirstBlockTag;
    if (i < 0 || i >= Total_Box) return;
    std::string name = Color_Names[Box_Color[i] - 1];
    if (Node* old = getChildByTag(tag)) {
        name = old->getName();
        // The overlay slots are cleared before the old node goes, so that none is left pointing at
        // a freed child.
        Forget_Overlays(i + 1);
        old->removeAllChildren();
        old->removeFromParentAndCleanup(true);
    }
    Sprite* block = Sprite::create(format("QEV_PA_Grid_%d_%d.png", Box_Shape[i], Box_Color[i]));
    // A dynamic block takes the scaled position as it is. A kinematic one takes a board point,
    // less the offset of its shape: with a factor of 1, (300, 400) and a difference of (20, 0)
    // give (280, 400) plus the board offset.
    if (dynamic) block->setPosition(position * sxf());
    else block->setPosition((position - Point_Diff[size_t(Point_Diff_Grid_Data[size_t(i)])]) * sxf() + boardOffset());
    block->setVisible(true);
    block->setTag(tag);
    addChild(block, 3);
    block->setName(name);
    block->setOpacity(Block_Plain);

    Body[tag] = makeBody(*World, Body_Def[tag], dynamic ? b2_dynamicBody : b2_kinematicBody, block, PTM_Ratio);
    Shape_Cache->addFixturesToBody(Body[tag], format("PA_Grid_%d_1", Box_Shape[i]));
    Refresh_Overlays(true);
}

int QEV_Play_Area_New::Check_DynamicBody_Color(const std::string& name) const {
    // Gives the colour's number counted from 1, so a match at index 2 returns 3. An unknown name
    // gives 11, the number the border pictures use.
    for (size_t c = 0; c < Color_Names.size(); ++c)
        if (Color_Names[c] == name) return int(c) + 1;
    return 11;
}

void QEV_Play_Area_New::Refresh_Overlays(bool afterRebuild) {
    if (Is_Up_Down) Create_Up_Down_Obj();
    // While the board is being built the chains are drawn whatever Keys_Left says; after a rebuild
    // they come back only if a key is still left.
    if (Is_Lock_View && (!afterRebuild || Keys_Left >= 1)) Create_Key_Chain();
    if (Is_Frozen) Create_Frozen();
    if (IS_Bomb) Create_Bomb_Timer();
}

void QEV_Play_Area_New::Forget_Overlays(int block) {
    // Slots are numbered like the blocks, from 1. Only the pointers are cleared; removing the
    // nodes is up to the caller.
    if (block < 1 || block >= Overlay_Slots) return;
    Key_Sprite[block] = nullptr;
    Chain_Sprite[block] = nullptr;
    Chain_Label[block] = nullptr;
    Up_Down_Sprite[block] = nullptr;
    Ice_Sprite[block] = nullptr;
    Ice_Label[block] = nullptr;
    Bomb_Sprite[block] = nullptr;
    Bomb_Label[block] = nullptr;
}
