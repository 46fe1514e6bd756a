#pragma once
// The wood-block play layer: one layer holds a whole level, the board with
// its cells, gates, blocks and hurdles, the top bar and the hint bar, the
// popups, and the Box2D world in which the blocks move (32 design units per
// metre). Every level runs in a fresh play layer.
//
// The build is all or nothing: the level choice, the level record, the level
// geometry and the board are checked as they are made. When any of them fails
// the factory returns null with one log line that says why, and createScene
// hands back a new hub scene instead, so the player is never left on a
// half-built or empty board.
//
// Source files, one concern each: QEV_Play_Area_New.cpp (factory, init and
// its steps), _Bars (top bar, hint bar, tutorial guide), _Board (walls,
// cells, gates, corners, hurdles, blocks), _Overlays (up/down, key, chain,
// ice and bomb overlays, keys and ice at play), _Timers (level timer, bomb
// countdown), _Touch (touch routing, drag, back key, input switches), _Exits
// (frame step, gate exits, exit wipe), _Hints (hint buttons, freeze, hammer,
// magnet), _Popups (every popup and its buttons) and _Rewards (videos, coin
// flights). Helpers they share are in QEV_Play_Area_New_Detail.h.

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/EventListener.h"
#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/ProgressTimer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "engine/physics/MouseDrag.h"
#include "shell/RewardRequest.h"

class GameHelper;
class GB2ShapeCache;
class GLESDebugDraw;

class QEV_Play_Area_New : public eng::Layer {
public:
    // -- capacities of the fixed tables (a record that does not fit is refused)
    static constexpr int Max_Tags = 1500;     ///< Body_Def / Body slots, by node tag
    static constexpr int Max_Cells = 100;     ///< Cell_Sprite, Cell_Hit_Box, Cell_Label
    static constexpr int Overlay_Slots = 50;  ///< overlay tables, by block number 1..49
    static constexpr int Max_Blocks = Overlay_Slots - 1;
    static constexpr int Block_Data_Width = 10;  ///< Box_Connected_Data values per block
    static constexpr int Max_Gates = 29;         ///< Machine_Connected_Data rows
    static constexpr int Gate_Cells = 30;        ///< Machine_Connected_Data cells per row
    static constexpr int Max_Hurdles = 99;       ///< Hardle_Point holds 1..99
    static constexpr float PTM_Ratio = 32.0f;    ///< design units per Box2D metre

    // -- node tags: block n (1, 2, ...) has the tag kBlockTagBase + n and hurdle
    //    k the tag kHardleTagBase + k; Block_Tag and Hardle_Tag start at the
    //    bases and count the tags given
    static constexpr int kBlockTagBase = 100;
    static constexpr int kFirstBlockTag = kBlockTagBase + 1;
    static constexpr int kHardleTagBase = 500;

    // -- coins and bars
    static constexpr int kHintPrice = 100;        ///< each entry of Hint_Price
    static constexpr int kHintRefund = 100;       ///< given back when a bought hint's popup closes unused
    static constexpr int kExtraTimePrice = 100;   ///< Extra_Time_Price, the extra minute's price
    static constexpr int kFreeCoinAmount = 100;   ///< Free_Coin_Amount, the free-coin video's coins
    static constexpr int kVideoBonusCoins = 100;  ///< the level-complete video's bonus
    static constexpr float kFullBar = 100;        ///< a full progress bar, in percent

    /// What a sprite's opacity marks. The values are stored as the opacity
    /// and read back by the touch routing, the drag and the exits:
    ///   block sprite      255 plain, 254 moves up and down only, 253 moves
    ///                     left and right only, 252 carries a key, 251 held
    ///                     by a chain, 250 held by ice, 200 the dimmed second
    ///                     block of the level-one tutorial
    ///   Hint_Panel        255 no hint busy, 254 a hint runs or is armed
    ///   Hint_Button[k]    254 locked, 255 open
    ///   Tutorial_Marker   255 tutorial step 1 (block 101), 254 step 2 (102)
    ///   Out_Of_Time_Buy   150 too few coins, 255 buys the minute
    static constexpr uint8_t Block_Plain = 255;
    static constexpr uint8_t Block_Vertical_Only = 254;
    static constexpr uint8_t Block_Horizontal_Only = 253;
    static constexpr uint8_t Block_Carries_Key = 252;
    static constexpr uint8_t Block_Chained = 251;
    static constexpr uint8_t Block_Frozen = 250;
    static constexpr uint8_t Block_Tutorial_Dimmed = 200;
    static constexpr uint8_t Hint_Panel_Idle = 255;
    static constexpr uint8_t Hint_Panel_Busy = 254;
    static constexpr uint8_t Hint_Button_Locked = 254;
    static constexpr uint8_t Hint_Button_Open = 255;
    static constexpr uint8_t Tutorial_Step_1 = 255;
    static constexpr uint8_t Tutorial_Step_2 = 254;
    static constexpr uint8_t Buy_Button_Short = 150;
    static constexpr uint8_t Buy_Button_Ready = 255;

    /// Popup tags (children of the play layer).
    enum PopupTag {
        Tag_Level_Complete = 6471,
        Tag_Level_Failed = 6472,
        Tag_Video_Error = 6473,
        Tag_Free_Coin = 6474,
        Tag_Setting = 6476,
        Tag_Out_Of_Time = 6480,
    };

    /// A new scene holding a new play layer; a new hub scene when the level
    /// cannot be built (the reason is logged by create()).
    static eng::Scene* createScene();
    /// Begins reading the level file on a worker thread, so that the first
    /// build of the process finds it read (the hub calls it; see levelFileRoot).
    static void readLevelFileAhead();
    /// The play layer for the level the settings store points at, or null
    /// (with one log line) when it cannot be built.
    static QEV_Play_Area_New* create();

    QEV_Play_Area_New();
    ~QEV_Play_Area_New() override;

    /// The set-up; false when any step fails (the reason is in Build_Error).
    bool init() override;
    void draw(eng::Renderer& renderer, const eng::Mat4& transform, uint32_t flags) override;
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;

    // -- set-up steps (QEV_Play_Area_New.cpp, _Bars.cpp) ----------------------
    void Set_New_Levels();
    /// Reads record "Main_Level_<Data_Level>"; false (Build_Error says why)
    /// when the file, the record or a key is missing or a value does not fit.
    bool Read_Plist_Data();
    void Set_This_Scale();
    void Create_Top_Bar();
    void Create_Hint_Bar();
    void Create_Time_Text();
    void Create_Hard_Level_Banner();
    void initPhysics();
    /// Empty on purpose: the layout never flips, and the name stays for callers.
    void Is_Flip_View();

    // -- board walls (_Board.cpp)
    void Create_Wall();
    void addWall(float halfWidth, float halfHeight, float x, float y);

    // -- board, blocks and hurdles
    void Create_Play_Area();
    void Create_Seat(int shape, int colour, eng::Vec2 position);
    void Create_Hardle(int image, int body, eng::Vec2 position);
    /// The second int and the float are passed by every caller and never
    /// read, on purpose.
    void Create_Seat_DynamicBody(int tag, int unused, bool dynamic, eng::Vec2 position, float unusedScale);
    int Check_DynamicBody_Color(const std::string& name) const;
    /// The four overlay refreshes in their order, each when the level has that kind.
    void Refresh_Overlays(bool afterRebuild);
    /// Clears the overlay slots of a block number; whoever removes a block
    /// node calls it, so no slot names a freed node.
    void Forget_Overlays(int block);

    // -- overlays of special blocks (_Overlays.cpp)
    void Create_Up_Down_Obj();
    void Create_Key_Chain();
    void Create_Frozen();
    void Create_Bomb_Timer();

    // -- level-one tutorial (_Bars.cpp)
    void Create_Hint_Demo();
    void Create_Hint_Position(int cell, int gate);

    // -- timers: level timer and bomb countdown (_Timers.cpp)
    void Time_Method();
    void Create_Timer_Bomb();
    /// Starts the level timer (interval 1 s, 99999 repeats) after firstDelay.
    void Start_Time_Method(float firstDelay);
    /// Starts the bomb countdown likewise, only while the bomb is armed.
    void Start_Timer_Bomb(float firstDelay);
    /// The one rule for every restart after a pause: nothing restarts while
    /// the freeze runs or a popup that pauses the level (out of time, level
    /// failed, level complete) is up; the bomb only while armed.
    void Resume_Timers(float timeDelay, float bombDelay);
    void Stop_Timers();
    /// The bomb leaves the board with block number block when that block
    /// carries it: its countdown stops for good.
    void Remove_Bomb_With(int block);
    bool Is_Bomb_Armed() const { return IS_Bomb && !Bomb_Removed; }
    /// The freeze hint runs (hint button 1 runs its hold).
    bool Is_Freeze_Running() const;

    // -- out-of-time and level-failed popups (_Popups.cpp)
    void Create_Out_Of_Time();
    void Level_Failed_Popup();

    // -- hint info popups and freeze overlay (_Hints.cpp)
    void Create_Timer_Hint();
    void Display_Popup_In(int i);
    void Display_Popup_Out();

    // -- back key and input gating (_Touch.cpp)
    void enableKeypad();
    void set_touch_off(float t);
    void set_touch_on();
    /// Ends a drag that is under way: destroys the drag joint, then the held
    /// block's body, and puts the block down kinematic on the first cell its
    /// central 90 % meets. Every switch-off of touches calls it, so a
    /// touch-ended swallowed by a disabled listener never leaves a dynamic
    /// block on a live joint. Does nothing when no block is held.
    void Release_Held_Block();
    /// The first cell (1-based) whose hit box meets the central 90 % of the
    /// block sprite; 0 when none.
    int Drop_Cell_For(eng::Node* block) const;

    // -- play: touch and drag (_Touch.cpp), frame step and exits (_Exits.cpp),
    //    keys and ice (_Overlays.cpp), hints (_Hints.cpp), popups (_Popups.cpp),
    //    videos and coin flights (_Rewards.cpp), corners (_Board.cpp) ----------
    void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event);
    void onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::Event* event);
    void onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event* event);
    void update(float dt) override;
    int Check_Grid_Position(int tag);
    /// The exit wipe of block tag through gate (its side is direction),
    /// starting from position; the block's sprite is still on the board.
    void Create_Progress_Image(int tag, eng::Vec2 position, int gate, int direction);
    /// The key flight from `from` to the first chained block. tag, the second
    /// int and mode are passed by every caller and never read, on purpose.
    void Key_Move_Effets(int tag, int unused, float delay, int mode, eng::Vec2 from);
    void Create_Frozen_Counter_Data();
    void Create_Hummer_Hint(int block);
    void Create_Magnate_Hint(int block);
    void Level_Complated_Popup();
    void Create_Video_Error();
    void Create_Free_Coin();
    void Setting_Panel();
    void Get_Rewards_Ads();
    void Corner_Images();
    void Diamond_Effets();
    void Diamond_Effets_2();
    /// The spend flight from the coin counter to target (a play-layer point).
    void Diamond_Effets_Reverse(eng::Vec2 target);
    void posCheck(int i);
    void posCheck_2(int i);

    // -- play: helpers of the above
    bool Any_Popup_Up() const;
    /// The block tag under a play-layer point, 0 when none (the pick rule).
    int Pick_Block(const eng::Vec2& layerPoint);
    /// Tag of the tutorial step's block on displayed level 1, 0 for none.
    int Tutorial_Block() const;
    void Start_Drag(int tag, const eng::Vec2& layerPoint, const b2Vec2& metres, int touchId);
    /// The touch of the finger that drives the drag, or null.
    const eng::Touch* Drag_Touch(const std::vector<eng::Touch*>& touches) const;
    /// How one gate's test of a block ended: try the next gate, or the
    /// block's test is over for this frame (it stays, or it has left).
    enum class GateTest { Next, Stays, Left };
    /// Tests block tag (its node is block) against gate.
    GateTest Test_Gate_Exit(int tag, eng::Node* block, int gate);
    /// Fills Block_Nodes with the node of each block tag on the board.
    void Find_Block_Nodes();
    /// Counts one block out of play; true (and the popup scheduled after
    /// popupDelay, the timers stopped) when it was the level's last.
    bool Count_Removed_Block(float popupDelay);
    void Key_Arrived();
    void Video_Error_Touch(const eng::Vec2& window);
    void Free_Coin_Touch(const eng::Vec2& window);
    void Setting_Touch(const eng::Vec2& window);
    void Out_Of_Time_Touch(const eng::Vec2& window);
    void Level_Failed_Touch(const eng::Vec2& window);
    void Level_Complete_Touch(const eng::Vec2& window);
    void Hint_Button_Tap(int hint);
    void Hint_Close_Tap();
    void Freeze_Purchase();
    void Freeze_End();
    void Hammer_Purchase();
    void Magnet_Purchase();
    /// Tap sound, pulse, then after 0.25 s the video for the popup with tag
    /// asker; the error popup offline.
    void Video_Button_Tap(eng::Sprite* button, bool online, bool touchOff, int asker);
    void Request_Video(int asker);
    /// The popup with tag asker closes (0: the scene leaves): its video, asked
    /// for or still in its 0.25 s wait, is given up and no answer reaches it.
    void Give_Up_Video(int asker);
    void Close_Video_Error();
    void Close_Free_Coin();
    void Close_Setting_Panel();
    /// Replaces the scene with a new play scene (or the hub) 0.25 s later.
    void Leave_Level(bool toHub);
    /// 60 s more on the clock, with the flying time image after flyDelay.
    void Add_Minute(float flyDelay);
    eng::Vec2 Hint_Coin_Target(int hint) const;

    // ==== Members =============================================================

    // -- build outcome
    std::string Build_Error;  ///< why init failed; empty after a good build

    // -- scene frame
    eng::Sprite* Bg_Sprite = nullptr;
    eng::Layer* Game_Layer = nullptr;
    GameHelper* Effect_Helper_1 = nullptr;
    GameHelper* Effect_Helper_2 = nullptr;
    GameHelper* Effect_Helper_3 = nullptr;
    GameHelper* Effect_Helper_4 = nullptr;
    std::vector<int> Hard_Levels;
    std::vector<std::string> Color_Names;
    int Hardle_Tag = 0;
    int Block_Tag = 0;
    eng::ParticleSystem* Snow = nullptr;
    bool Bomb_Removed = false;
    eng::EventListenerKeyboard* Key_Listener = nullptr;
    eng::EventListenerTouchAllAtOnce* Touch_Listener = nullptr;

    // -- physics (the play layer owns the world and its debug drawer; the
    //    drawer is declared first so that the world goes first)
    std::unique_ptr<GLESDebugDraw> Debug_Draw;
    std::unique_ptr<b2World> World;
    b2BodyDef Body_Def[Max_Tags];
    b2Body* Body[Max_Tags] = {};
    std::vector<eng::Node*> Block_Nodes;  ///< this frame's node of block tag kFirstBlockTag + i, or null
    GB2ShapeCache* Shape_Cache = nullptr;
    b2Body* Wall_Body = nullptr;
    int Wall_Count = 0;  ///< walls made for this level

    // -- level record (read-only after the build, but for the countdowns and
    //    the exit test's working table)
    int Data_Level = 0;
    /// Records in the level file: data levels 1..Data_Levels.
    static constexpr int Data_Levels = 250;
    int Total_Square = 0;
    int Total_Time = 0;
    int Total_Box = 0;
    int Total_Machine = 0;
    int Total_Border = 0;
    int Keys_Left = 0;
    int Bomb_Seconds = 0;
    float Square_Scale = 0;
    bool Is_Lock_View = false;
    bool Is_Up_Down = false;
    bool Is_Frozen = false;
    bool IS_This_Scale = false;
    bool IS_Bomb = false;
    std::vector<int> Box_Shape;
    std::vector<int> Box_Color;
    std::vector<int> Machine_Direction;
    std::vector<int> Machine_Color;
    std::vector<int> Machine_Grid;
    std::vector<int> Border_Direction;
    std::vector<int> Border_Grid;
    std::vector<int> Box_Key_Grid;
    std::vector<int> Box_Chain_Grid;
    std::vector<int> Box_Up_Down;
    std::vector<int> Up_Down_Data;
    std::vector<int> Box_Ice_Grid;
    std::vector<int> Ice_Count_Data;
    std::vector<int> Box_Bomb_Grid;
    std::vector<int> Machine_Data;
    int Box_Connected_Data[Max_Blocks][Block_Data_Width] = {};
    int Machine_Connected_Data[Max_Gates][Gate_Cells] = {};
    int Machine_Connected_Base[Max_Gates][Gate_Cells] = {};

    // -- layout values
    float Popup_Scale_X = 1;
    float Popup_Scale_Y = 1;
    float Snow_Offset_Y = 0;
    int Magnate_Diff_X = 0;
    int Magnate_Diff_Y = 0;

    // -- top bar
    eng::Sprite* Setting_Button = nullptr;
    eng::Sprite* Coin_Panel = nullptr;
    eng::Sprite* Tutorial_Marker = nullptr;
    eng::Sprite* Timer_Panel = nullptr;
    eng::Label* Coin_Label = nullptr;
    eng::Label* Level_Label = nullptr;
    eng::Label* Time_Label = nullptr;
    int Time_Min = 0;
    int Time_Sec = 0;

    // -- hint bar
    eng::Sprite* Hint_Panel = nullptr;
    int Hint_Price[3] = {};
    eng::Sprite* Hint_Button[3] = {};
    eng::Label* Hint_Lock_Label[3] = {};
    eng::Sprite* Magnate_Image = nullptr;

    // -- hint info popups and freeze overlay
    eng::Sprite* Hint_Popup[3] = {};
    eng::Sprite* Hint_Popup_Text[3] = {};
    eng::Sprite* Hint_Popup_Close = nullptr;
    eng::Sprite* Frozen_Bg = nullptr;
    eng::Sprite* Frozen_Panel = nullptr;
    eng::Sprite* Frozen_Bar_Back = nullptr;
    eng::ProgressTimer* Frozen_Bar = nullptr;

    // -- board
    eng::Sprite* Cell_Sprite[Max_Cells] = {};
    eng::Sprite* Cell_Hit_Box[Max_Cells] = {};
    eng::Label* Cell_Label[Max_Cells] = {};
    std::vector<eng::Sprite*> Gate_Sprite;
    std::vector<eng::Sprite*> Border_Sprite;
    eng::Sprite* Last_Block_Sprite = nullptr;
    eng::Sprite* Last_Hardle_Sprite = nullptr;

    // -- overlays, by block number (a slot names a node owned by the block;
    //    a refresh that removes the node clears the slot)
    eng::Sprite* Key_Sprite[Overlay_Slots] = {};
    eng::Sprite* Chain_Sprite[Overlay_Slots] = {};
    eng::Label* Chain_Label[Overlay_Slots] = {};
    eng::Sprite* Up_Down_Sprite[Overlay_Slots] = {};
    eng::Sprite* Ice_Sprite[Overlay_Slots] = {};
    eng::Label* Ice_Label[Overlay_Slots] = {};
    eng::Sprite* Bomb_Sprite[Overlay_Slots] = {};
    eng::Label* Bomb_Label[Overlay_Slots] = {};

    // -- level-one tutorial
    eng::Sprite* Demo_Hand = nullptr;
    eng::Label* Demo_Label = nullptr;

    // -- timers
    unsigned Timer_Sound_Id = 0;
    int Bomb_Min = 0;
    int Bomb_Sec = 0;

    // -- out-of-time popup
    eng::Layer* Out_Of_Time_Layer = nullptr;
    eng::Sprite* Out_Of_Time_Backdrop = nullptr;
    eng::Sprite* Out_Of_Time_Panel = nullptr;
    eng::Sprite* Out_Of_Time_Close = nullptr;
    eng::Sprite* Out_Of_Time_Buy = nullptr;
    eng::Sprite* Out_Of_Time_Video = nullptr;
    eng::Sprite* Out_Of_Time_Clock = nullptr;
    eng::Sprite* Out_Of_Time_Sec = nullptr;
    eng::Label* Out_Of_Time_Text = nullptr;
    eng::Sprite* Out_Of_Time_Coin = nullptr;
    eng::Label* Out_Of_Time_Coin_Label = nullptr;
    int Extra_Time_Price = 0;

    // -- level-failed popup
    eng::Layer* Level_Failed_Layer = nullptr;
    eng::Sprite* Level_Failed_Backdrop = nullptr;
    eng::Sprite* Level_Failed_Title = nullptr;
    eng::Sprite* Level_Failed_Level = nullptr;
    eng::Label* Level_Failed_Level_Label = nullptr;
    eng::Sprite* Level_Failed_Emoji = nullptr;
    eng::Label* Level_Failed_Text = nullptr;
    eng::Sprite* Level_Failed_Retry = nullptr;
    eng::Sprite* Level_Failed_Home = nullptr;

    // -- held block (the drag; the release is shared with every input switch-off)
    b2MouseJoint* Mouse_Joint = nullptr;  ///< the drag joint, or null
    int Selected_Block = 0;               ///< block number held (tag - kBlockTagBase), 0 when none
    bool Lock_X = false;                  ///< the drag keeps Lock_X_Value as the target's x
    bool Lock_Y = false;
    float Lock_X_Value = 0;
    float Lock_Y_Value = 0;

    // -- play: touch, drag, exits, hints, popups
    eng::physics::MouseDrag Drag{Mouse_Joint};  ///< keeps Mouse_Joint clear of destroyed joints
    int Drag_Touch_Id = -1;                     ///< the finger that drives the drag, -1 none
    bool Level_Over = false;                    ///< the last block is out of play
    bool Freeze_Running = false;                ///< from a freeze purchase to its end
    eng::Layer* Video_Error_Popup = nullptr;
    eng::Sprite* Video_Error_Backdrop = nullptr;
    eng::Sprite* Video_Error_Panel = nullptr;
    eng::Sprite* Video_Error_Ok = nullptr;
    eng::Layer* Free_Coin_Popup = nullptr;
    eng::Sprite* Free_Coin_Backdrop = nullptr;
    eng::Sprite* Free_Coin_Panel = nullptr;
    eng::Sprite* Free_Coin_Video = nullptr;
    eng::Sprite* Free_Coin_Close = nullptr;
    eng::Sprite* Free_Coin_Coin = nullptr;
    eng::Label* Free_Coin_Coin_Label = nullptr;
    eng::Layer* Setting_Popup = nullptr;
    eng::Sprite* Setting_Backdrop = nullptr;
    eng::Sprite* Setting_Panel_Image = nullptr;
    eng::Sprite* Setting_Close = nullptr;
    eng::Sprite* Setting_Sound = nullptr;
    eng::Sprite* Setting_Music = nullptr;
    eng::Sprite* Setting_Vibrate = nullptr;
    eng::Sprite* Setting_Rate = nullptr;
    eng::Sprite* Setting_Home = nullptr;
    eng::Layer* Level_Complete_Popup = nullptr;
    eng::Sprite* Level_Complete_Backdrop = nullptr;
    eng::Sprite* Level_Complete_Rays = nullptr;
    eng::Sprite* Level_Complete_Panel = nullptr;
    eng::Sprite* Level_Complete_Level_Panel = nullptr;
    eng::Sprite* Level_Complete_Title = nullptr;
    eng::Sprite* Level_Complete_Reward_Panel = nullptr;
    eng::Sprite* Level_Complete_Video = nullptr;
    eng::Sprite* Level_Complete_Continue = nullptr;
    eng::Sprite* Level_Complete_Coin = nullptr;
    eng::Label* Level_Complete_Level_Label = nullptr;
    eng::Label* Level_Complete_Reward_Label = nullptr;
    eng::Label* Level_Complete_Coin_Label = nullptr;
    int Level_Reward = 0;
    int Removed_Blocks = 0;
    bool Hammer_Mode = false;
    bool Magnet_Mode = false;
    bool Video_Bonus_Taken = false;
    int Free_Coin_Amount = 0;
    /// The rewarded video and the tag of the popup that asked for it (0 for
    /// none): its answer goes to that popup alone.
    RewardRequest Video_Request{RewardRequest::Style::ReadOnly};
    int Video_Asker = 0;
    // coin flights
    static constexpr int Coin_Slots = 51;
    static constexpr int Flight_Coins = 12;
    eng::Sprite* Coin_Sprite[Coin_Slots] = {};
    eng::Vec2 Coin_Spot[Coin_Slots];
    bool Coin_Overlap = false;
    eng::Sprite* Panel_Coin_Sprite[Coin_Slots] = {};
    eng::Vec2 Panel_Coin_Spot[Coin_Slots];
    bool Panel_Coin_Overlap = false;
    // board corners
    eng::Sprite* Corner_Sprite[4] = {};
    eng::Sprite* Frame_Small[4] = {};
    eng::Sprite* Frame_Large[4] = {};
};
