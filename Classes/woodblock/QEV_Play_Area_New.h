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
// Source files: QEV_Play_Area_New.cpp builds the scene (set-up, level choice
// and record, scale, walls, board, blocks, overlays, top and hint bars,
// timers, the out-of-time and level-failed popups, the back key and the input
// switches); QEV_Play_Area_New_Play.cpp plays it (touches, drag and snap,
// gate exits, hints in use, the other popups, rewards and coin flights).

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/EventListener.h"
#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/ProgressTimer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "engine/physics/MouseDrag.h"
#include "engine/core/ParticleSystem.h"
#include "shell/RewardRequest.h"

class GameHelper;
class GB2ShapeCache;
class GLESDebugDraw;

class QEV_Play_Area_New : public eng::Layer {
public:
    // -- capacities of the fixed tables (a record that does not fit is refused)
    static constexpr int Max_Tags = 1500;         ///< Body_Def / Body slots, by node tag
    static constexpr int Max_Cells = 100;         ///< Cell_Sprite, Cell_Hit_Box, Cell_Label
    static constexpr int Overlay_Slots = 50;      ///< overlay tables, by block number 1..49
    static constexpr int Max_Blocks = Overlay_Slots - 1;
    static constexpr int Block_Data_Width = 10;   ///< Box_Connected_Data values per block
    static constexpr int Max_Gates = 29;          ///< Machine_Connected_Data rows
    static constexpr int Gate_Cells = 30;         ///< Machine_Connected_Data cells per row
    static constexpr int Max_Hurdles = 99;        ///< Hardle_Point holds 1..99
    static constexpr float PTM_Ratio = 32.0f;     ///< design units per Box2D metre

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
    /// The play layer for the level the settings store points at, or null
    /// (with one log line) when it cannot be built.
    static QEV_Play_Area_New* create();

    QEV_Play_Area_New();
    ~QEV_Play_Area_New() override;

    /// The set-up; false when any step fails (the reason is in Build_Error).
    bool init() override;
    void draw(eng::Renderer& renderer, const eng::Mat4& transform, uint32_t flags) override;
    void onKeyReleased(eng::KeyCode code, eng::Event* event) override;

    // -- set-up steps (QEV_Play_Area_New.cpp) ---------------------------------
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
    void Is_Flip_View();

    // -- board walls
    void Create_Wall();
    void addWall(float halfWidth, float halfHeight, float x, float y);

    // -- board, blocks and hurdles
    void Create_Play_Area();
    void Create_Seat(int shape, int colour, eng::Vec2 position);
    void Create_Hardle(int image, int body, eng::Vec2 position);
    void Create_Seat_DynamicBody(int tag, int unused, bool dynamic, eng::Vec2 position, float unusedScale);
    int Check_DynamicBody_Color(const std::string& name) const;
    /// The four overlay refreshes in their order, each when the level has that kind.
    void Refresh_Overlays(bool afterRebuild);
    /// Clears the overlay slots of a block number; whoever removes a block
    /// node calls it, so no slot names a freed node.
    void Forget_Overlays(int block);

    // -- overlays of special blocks
    void Create_Up_Down_Obj();
    void Create_Key_Chain();
    void Create_Frozen();
    void Create_Bomb_Timer();

    // -- level-one tutorial
    void Create_Hint_Demo();
    void Create_Hint_Position(int cell, int gate);

    // -- timers: level timer and bomb countdown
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
    bool Is_Bomb_Armed() const { return IS_Bomb && !Bomb_Removed; }
    /// The freeze hint runs (hint button 1 runs its hold).
    bool Is_Freeze_Running() const;

    // -- out-of-time and level-failed popups
    void Create_Out_Of_Time();
    void Level_Failed_Popup();

    // -- hint info popups and freeze overlay
    void Create_Timer_Hint();
    void Display_Popup_In(int i);
    void Display_Popup_Out();

    // -- back key and input gating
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

    // -- level-complete, video-error, free-coin and settings popups, drag,
    //    gate exits, hints in use, rewards (QEV_Play_Area_New_Play.cpp) -------
    // -- play: touch, drag, exits, hints, popups
    void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::Event* event);
    void onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::Event* event);
    void onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::Event* event);
    void update(float dt) override;
    int Check_Grid_Position(int tag);
    /// The exit wipe of block tag through gate (its side is direction),
    /// starting from position; the block's sprite is still on the board.
    void Create_Progress_Image(int tag, eng::Vec2 position, int gate, int direction);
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
    std::string Build_Error;   ///< why init failed; empty after a good build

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
    std::vector<eng::Node*> Block_Nodes;   ///< this frame's node of block tag 101 + i, or null
    GB2ShapeCache* Shape_Cache = nullptr;
    b2Body* Wall_Body = nullptr;
    int Wall_Count = 0;   ///< walls made for this level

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
    b2MouseJoint* Mouse_Joint = nullptr;   ///< the drag joint, or null
    int Selected_Block = 0;                ///< block number held (tag - 100), 0 when none
    bool Lock_X = false;                   ///< the drag keeps Lock_X_Value as the target's x
    bool Lock_Y = false;
    float Lock_X_Value = 0;
    float Lock_Y_Value = 0;

    // -- play: touch, drag, exits, hints, popups
    eng::physics::MouseDrag Drag{Mouse_Joint};   ///< keeps Mouse_Joint clear of destroyed joints
    int Drag_Touch_Id = -1;                      ///< the finger that drives the drag, -1 none
    bool Level_Over = false;                     ///< the last block is out of play
    bool Freeze_Running = false;                 ///< from a freeze purchase to its end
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
