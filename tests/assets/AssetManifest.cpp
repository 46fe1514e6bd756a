/*
 * Builds the list of asset file names the tests look for, each paired with the screen label shown
 * when a check fails. Fixed names are appended from literal lists, and numbered ones come from
 * loops over their ranges. Pop-it names follow the board table and hurdle names follow the level
 * geometry, so a change in that data changes the list by itself. Nothing removes duplicates across
 * the groups, so each name must be added in one place only.
 */
#include "assets/AssetManifest.h"

#include "tools/assetgen/PopitBoards.h"
#include "woodblock/BlockShapes.h"
#include "woodblock/LevelGeometry.h"

#include <map>

#include <set>

namespace assettest {
namespace {

// Appends to out and keeps what is there, so several calls can build up one list, even under the
// same screen label.
void add(std::vector<ExpectedAsset>& out, const std::string& screen, std::initializer_list<const char*> names) {
    for (const char* n : names) out.push_back({n, screen});
}

// Puts n in without leading zeros: prefix mode_btn_, n = 3 and suffix _lock.png give
// mode_btn_3_lock.png.
std::string numbered(const std::string& prefix, int n, const std::string& suffix) {
    return prefix + std::to_string(n) + suffix;
}

// Appends the wood block pictures and shaders; expectedAssets adds the sounds under their own
// label. The block picture test repeats the colour range used here, so the two must change
// together.
void addWoodBlock(std::vector<ExpectedAsset>& out) {
    const std::string screen = "wood block";
    for (int s = 1; s <= woodblock::Block_Shape_Count; ++s) {
        // Shape first, then colour: shape 2 in colour 10 gives QEV_PA_Grid_2_10.png.
        for (int c = 1; c <= 10; ++c)
            out.push_back({"QEV_PA_Grid_" + std::to_string(s) + "_" + std::to_string(c) + ".png", screen});
        // These names carry the shape but no colour, so they stand outside the colour loop.
        out.push_back({numbered("QEV_PA_Frozen_", s, ".png"), screen});
        out.push_back({numbered("QEV_PA_Chain_", s, ".png"), screen});
        for (int kind = 1; kind <= 2; ++kind)
            out.push_back({"QEV_PA_Up_Down_" + std::to_string(s) + "_" + std::to_string(kind) + ".png", screen});
    }
    // Gates: direction 1..4, colour 1..10, length 1..3; border pieces: colour 11, length 1..5.
    for (int d = 1; d <= 4; ++d) {
        // Makes 4 x 10 x 3 = 120 gate names. Direction 2, colour 7, length 3 gives
        // QEV_PA_Machine_2_7_3_1.png; the last number is fixed at 1.
        for (int c = 1; c <= 10; ++c)
            for (int len = 1; len <= 3; ++len)
                out.push_back({"QEV_PA_Machine_" + std::to_string(d) + "_" + std::to_string(c) + "_" +
                                   std::to_string(len) + "_1.png",
                               screen});
        // Colour 11 has its own loop because its lengths run to 5, not 3. It adds 4 x 5 = 20
        // names, the last being QEV_PA_Machine_4_11_5_1.png.
        for (int len = 1; len <= 5; ++len)
            out.push_back({"QEV_PA_Machine_" + std::to_string(d) + "_11_" + std::to_string(len) + "_1.png", screen});
    }
    // Four series share the range 1 to 4, which makes 16 names.
    for (int i = 1; i <= 4; ++i) {
        out.push_back({numbered("QEV_PA_Machine_TC_", i, ".png"), screen});
        out.push_back({numbered("QEV_PA_M_AD_S_", i, ".png"), screen});
        out.push_back({numbered("QEV_PA_M_AD_B_", i, ".png"), screen});
        out.push_back({numbered("QEV_PA_Magnate_", i, ".png"), screen});
    }
    // Three series of three: k = 2 gives QEV_PA_Hint_2.png, QEV_PA_Hint_Popup_Small_2.png and
    // QEV_PA_Hint_Popup_Small_Text_2.png.
    for (int k = 1; k <= 3; ++k) {
        out.push_back({numbered("QEV_PA_Hint_", k, ".png"), screen});
        out.push_back({numbered("QEV_PA_Hint_Popup_Small_", k, ".png"), screen});
        out.push_back({numbered("QEV_PA_Hint_Popup_Small_Text_", k, ".png"), screen});
    }
    // Hurdle pictures are named by level and image number, so the names have to come from the
    // geometry of each level. The hurdle test walks the same 1 to 250, so both bounds must move
    // together.
    for (int level = 1; level <= 250; ++level) {
        const woodblock::LevelGeometry* g = woodblock::findLevelGeometry(level);
        // A level with no geometry adds no names here; the hurdle test is what insists that each
        // level has one.
        if (!g) continue;
        // Hurdles of one level may share a picture, and the set lists it once. Images 2, 2 and 5
        // in level 7 would give QEV_PA_Hardle_7_2.png and QEV_PA_Hardle_7_5.png; without the set
        // the first would appear twice and fail the duplicate check.
        std::set<int> images;
        for (const auto* list : {&g->uncountedHurdles, &g->hurdles})
            for (const auto& h : *list) images.insert(h.image);
        for (int image : images)
            out.push_back({"QEV_PA_Hardle_" + std::to_string(level) + "_" + std::to_string(image) + ".png", screen});
    }
    // Six names, from QEV_PA_Setting_Sfx_On.png to QEV_PA_Setting_Vibrate_Off.png. The std::string
    // is needed because two character pointers cannot be joined with +.
    for (const char* kind : {"Sfx", "Music", "Vibrate"})
        for (const char* state : {"_On.png", "_Off.png"})
            out.push_back({std::string("QEV_PA_Setting_") + kind + state, screen});
    // These strings must match the files on disk letter for letter, odd spellings and capitals
    // included, as assetPath joins them to the folder unchanged. The two shader files at the end
    // are checked as text, not as pictures.
    add(out, screen,
        {"QEV_PA_Key.png",
         "QEV_PA_Bomb_1.png",
         "QEV_PA_Box_New_1.png",
         "QEV_PA_Box_Small.png",
         "QEV_PA_Bg.png",
         "QEV_PA_Upper_Setting.png",
         "QEV_PA_Upper_Coin.png",
         "QEV_PA_Upper_Timer.png",
         "QEV_PA_Hint_Panel.png",
         "QEV_PA_Hint_Lock_1.png",
         "QEV_PA_Hint_Use_2.png",
         "QEV_PA_Hint_Popup_CLose.png",
         "QEV_PA_Frozen_Hint_Bg.png",
         "QEV_PA_Frozen_Hint_Panel.png",
         "QEV_PA_Frozen_Hint_P_Back.png",
         "QEV_PA_Frozen_Hint_P_Front.png",
         "hand_indication_1.png",
         "Level_Screen_Effts_Coin_2.png",
         "QEV_Hard_Level.png",
         "QEV_PA_Popup_Common_Close.png",
         "QEV_PA_OOS_Popup.png",
         "QEV_PA_OOS_Clock.png",
         "QEV_PA_OOS_Sec.png",
         "QEV_PA_OOS_Btn.png",
         "QEV_PA_OOS_Btn_Con.png",
         "QEV_PA_OOS_Move_Image.png",
         "QEV_PA_Faield_Title.png",
         "QEV_PA_Faield_Level.png",
         "QEV_PA_Faield_Emoji.png",
         "QEV_PA_Faield_Btn.png",
         "QEV_PA_Faield_Home.png",
         "QEV_PA_Complated_Rayes.png",
         "QEV_PA_Complated_Popup.png",
         "QEV_PA_Complated_Level_Panel.png",
         "QEV_PA_Complated_Text.png",
         "QEV_PA_Complated_Coin_Panel.png",
         "QEV_PA_Complated_Btn_Coin.png",
         "QEV_PA_Complated_Btn_Continue.png",
         "QEV_PA_Setting_Popup.png",
         "QEV_PA_Setting_Btn_rate_Us.png",
         "QEV_PA_Setting_Btn_Home.png",
         "QEV_PA_Video_Popup.png",
         "QEV_PA_Video_Btn.png",
         "QEV_Level_VE_Popup.png",
         "QEV_Level_VE_Okay.png",
         "SolidColorShader.vsh",
         "SolidColorShader.fsh"});
}

}  // namespace

// Several runs can use one bubble key, so a set gathers them and the result is sorted and free of
// repeats. The order depends on the keys alone, not on the order of the boards.
std::vector<std::string> bubbleKeys() {
    std::set<std::string> keys;
    for (const auto& board : assetgen::kPopitBoards)
        for (const auto& run : board.runs) keys.insert(run.key);
    // The braces reach the vector's range constructor here, since set iterators are not strings
    // and cannot form a list of elements.
    return {keys.begin(), keys.end()};
}

// Builds a new list on each call. The order of the groups does not matter to the tests, but a name
// that two screens open belongs in one group only, because the manifest test rejects repeats.
std::vector<ExpectedAsset> expectedAssets() {
    std::vector<ExpectedAsset> out;
    add(out, "splash", {"LaunchScreenBackground.png"});
    add(out, "hub",
        {"bg_1.png", "m_board.png", "title.png", "m_play_btn.png", "play_game_1.png", "ms_sound_on_button.png",
         "ms_sound_off_button.png", "ms_music_on_button.png", "ms_music_off_button.png", "ms_more_game_button.png",
         "ms_rateus_button.png"});
    for (int i = 1; i <= 3; ++i) out.push_back({numbered("MS_Minigame", i, ".png"), "hub"});
    add(out, "settings",
        {"bg_blank.png", "s_setting_pop.png", "s_rateus_btn.png", "levels_btn.png", "s_close_btn.png", "s_on_btn.png",
         "s_off_btn.png", "s_home_btn.png", "s_vibrate_on_btn.png", "s_vibrate_off_btn.png",
         "PA_Setting_MiniGame.png"});
    // Adds PA_Setting_MiniGame1.png to PA_Setting_MiniGame3.png; the name without a number is a
    // separate file in the list above.
    for (int i = 1; i <= 3; ++i) out.push_back({numbered("PA_Setting_MiniGame", i, ".png"), "settings"});
    add(out, "rate-us", {"rateus_pop.png", "later_btn.png", "rate_btn.png", "star_1.png", "star_2.png"});

    add(out, "trading",
        {"board.png",
         "panel.png",
         "setting_btn.png",
         "coin_btn.png",
         "progress.png",
         "arrow.png",
         "pGB_0.png",
         "pGB_1.png",
         "hand_tap_round.png",
         "hand.png",
         "hand1.png",
         "panel_up_obj_btn.png",
         "panel_up_obj_select_btn.png",
         "add_more_pop.png",
         "trade_pop.png",
         "coin_partical.png",
         "panel_box.png",
         "panel_box_lock.png",
         "trade_obj_ad_btn.png",
         "trade_obj_coin_btn.png",
         "trade_obj_down_coin_btn.png"});
    // This range starts at 0: up_btn_0.png, up_btn_1.png and up_btn_2.png, and likewise for the
    // other two series.
    for (int i = 0; i <= 2; ++i) {
        out.push_back({numbered("up_btn_", i, ".png"), "trading"});
        out.push_back({numbered("down_btn_", i, ".png"), "trading"});
        out.push_back({numbered("down_tex_", i, ".png"), "trading"});
    }
    for (int f = 1; f <= 4; ++f) {
        out.push_back({numbered("obj_icon_", f, ".png"), "trading"});
        out.push_back({numbered("obj_no_btn_", f, ".png"), "trading"});
        // The fourth set has 14 objects and the other three have 20. That makes 3 x 20 + 14 = 74
        // objects with two pictures each, the 148 toy_ names that the manifest test counts.
        int objects = f == 4 ? 14 : 20;
        for (int o = 1; o <= objects; ++o) {
            out.push_back({"toy_" + std::to_string(f) + "_pnl_obj_" + std::to_string(o) + ".png", "trading"});
            out.push_back({"toy_" + std::to_string(f) + "_obj_" + std::to_string(o) + ".png", "trading"});
        }
    }
    add(out, "accepted trade",
        {"emoji.png", "lc_panel.png", "earn_coin_box.png", "clam_coin_video_btn.png", "clam_coin.png", "lose_tex.png",
         "m_progress.png", "m_arrow.png", "lc_mini_game_icon.png"});
    for (int i = 1; i <= 4; ++i) out.push_back({numbered("tex_", i, ".png"), "accepted trade"});
    add(out, "rejected trade", {"trade_rejected_tex.png", "tr_emoji.png", "tr_next_level_btn.png"});

    add(out, "pop-it", {"pop_it_bg.png", "home_btn.png", "panel_box_select.png", "p_obj_icon_2.png"});
    // The picture is named by the board's own number, not by its position in the table. Two boards
    // with the same number would list one obj_ name twice.
    for (const auto& board : assetgen::kPopitBoards)
        out.push_back({numbered("obj_", board.boardNumber, ".png"), "pop-it"});
    // Goes through the keys without repeats, since boards may share a bubble. Each key yields two
    // names, so 138 keys make 276.
    for (const std::string& key : bubbleKeys()) {
        out.push_back({key + ".png", "pop-it"});
        out.push_back({"tap_" + key + ".png", "pop-it"});
    }
    for (int i = 1; i <= 3; ++i) {
        out.push_back({numbered("partical_blast_", i, ".png"), "pop-it"});
        out.push_back({numbered("coin_bonus_", i, ".png"), "pop-it"});
    }
    // Two tabs of 25 items give 50 names, from pnlPopit_1_1.png to pnlPopit_2_25.png.
    for (int tab = 1; tab <= 2; ++tab)
        for (int item = 1; item <= 25; ++item)
            out.push_back({"pnlPopit_" + std::to_string(tab) + "_" + std::to_string(item) + ".png", "pop-it shop"});

    add(out, "tangram play",
        {"bg_pa.png", "b_ui_panel.png", "b_panel.png", "bbl_setting_btn.png", "b_hint_icon.png", "b_hint_round.png",
         "replay_btn.png", "skip_lvl_btn.png", "b_coin_btn.png", "lc_patti.png", "hint_1_icon.png",
         "hint_1_collect.png"});
    // The second name is the first with s_ in front, and the size test relies on that to pair
    // b_big_4.png with s_b_big_4.png.
    for (int n = 1; n <= 8; ++n) {
        out.push_back({numbered("b_big_", n, ".png"), "tangram play"});
        out.push_back({numbered("s_b_big_", n, ".png"), "tangram play"});
    }
    for (int i = 1; i <= 3; ++i) out.push_back({numbered("balloon_blast_", i, ".png"), "tangram play"});
    add(out, "tangram popups",
        {"free_hint_pop.png", "free_hints_tag.png", "watch_a_video_tex-.png", "hint_box.png", "watch_now_btn.png",
         "close_button.png", "skip_lvl_pop.png", "skip_lvl_btn1.png"});
    // The suffix carries the _lock part, so p = 5 gives mode_btn_5.png and mode_btn_5_lock.png.
    for (int p = 1; p <= 6; ++p) {
        out.push_back({numbered("mode_btn_", p, ".png"), "tangram packs"});
        out.push_back({numbered("mode_btn_", p, "_lock.png"), "tangram packs"});
    }
    add(out, "tangram packs", {"back_btn.png", "mode_tag.png"});
    add(out, "tangram complete",
        {"l_progress_bar.png", "l_progress.png", "gift_box.png", "round_ani.png", "bg_glow.png", "h_box_close.png",
         "h_box_open.png", "box_ani_6.png", "m_hint_+1_icon.png", "m_hint_+2_icon.png", "double_btn.png",
         "collect_btn.png"});
    add(out, "tangram sounds", {"put.mp3", "hint1.mp3", "collect.mp3"});

    add(out, "hexa sort",
        {"HexaSort_BG1.png",
         "Bg_Transparent.png",
         "HexaSort_BlockB.png",
         "HexaSort_BlockF.png",
         "HexaSort_BlockCls.png",
         "HexaSort_BlockVid.png",
         "HexaSort_BlockLock.png",
         "HexaSort_BlockPnl.png",
         "HexaSort_TopBar1.png",
         "HexaSort_SettingBtn1.png",
         "HexaSort_CoinPnl1.png",
         "HexaSort_CoinPnlAdd.png",
         "HexaSort_TopBarProB1.png",
         "HexaSort_TopBarProF1.png",
         "HexaSort_TopBarProT1.png",
         "HexaSort_HintPnl1.png",
         "HexaSort_HintBtnNum.png",
         "HexaSort_HintBtnRate.png",
         "HexaSort_HintBtnLock.png",
         "HexaSort_HintBtnLockB.png",
         "HexaSort_HintInfo0.png",
         "HexaSort_HintInfo1.png",
         "HexaSort_HintInfoCls.png",
         "HexaSort_PopCloseBtn.png",
         "HexaSort_UnlockPop.png",
         "HexaSort_UnlockBtn.png",
         "HexaSort_SetPopB.png",
         "HexaSort_SetSndOn.png",
         "HexaSort_SetSndOff.png",
         "HexaSort_SetMscOn.png",
         "HexaSort_SetMscOff.png",
         "HexaSort_SetHepOn.png",
         "HexaSort_SetHepOff.png",
         "HexaSort_SetPopRateUs.png",
         "HexaSort_SetPopHome.png",
         "HexaSort_LvlCompB.png",
         "HexaSort_LvlCompF.png",
         "HexaSort_LvlCompRays.png",
         "HexaSort_LvlCompCoin.png",
         "HexaSort_LvlCompGetCoin.png",
         "HexaSort_LvlCompContinue.png",
         "HexaSort_FailedPop.png",
         "HexaSort_FailedPopOb0.png",
         "HexaSort_FailedPopContinue.png",
         "HexaSort_FailedPopReplay.png",
         "HexaSort_BoostPopObAdd.png",
         "HexaSort_BoostPopWatchAd.png",
         "HexaSort_NoNetworkPop.png",
         "HexaSort_NoNetworkBtn.png",
         "HexaSort_HammerUse.png",
         "HandInd1.png",
         "Level_Screen_Effts_Coin.png",
         "CloseNormal.png",
         "HexaSort_HammerBreakPar.plist",
         "HexaSort_LvlCompConfettiPar.plist",
         "HexaSort_bucketParticles.plist",
         "HexaSort_lihua.plist"});
    // Eleven names, because the range includes 0 as well as 10.
    for (int c = 0; c <= 10; ++c) out.push_back({numbered("HexaSort_Block", c, ".png"), "hexa sort"});
    for (int t = 0; t <= 2; ++t) {
        // The prefix already ends in 1, so the digit lands behind it: t = 0 gives
        // HexaSort_HintBtn11.png and t = 2 gives HexaSort_HintBtn13.png. The other two series
        // count from 0 and use t itself.
        out.push_back({numbered("HexaSort_HintBtn1", t + 1, ".png"), "hexa sort"});
        out.push_back({numbered("HexaSort_BoostPop", t, ".png"), "hexa sort"});
        out.push_back({numbered("HexaSort_BoostPopOb", t, ".png"), "hexa sort"});
    }
    add(out, "hexa sort sounds",
        {"CurrencyMoveSnd.mp3", "HexaSort_HammerTap.mp3", "HexaSort_HexaPlacedSnd.mp3", "HexaSort_HexaPutSnd.mp3",
         "HexaSort_HexaUnlockSnd.mp3", "HexaSort_HintGet1.mp3", "HexaSort_HintGet2.mp3", "HexaSort_LevelCompSnd.mp3",
         "HexaSort_LevelFailSnd.mp3", "HexaSort_SwapSnd.mp3", "HexaSort_click.mp3", "HexaSort_countdown.mp3",
         "HexaSort_energy_move.mp3", "HexaSort_thiefcrawl.mp3", "HexaSort_vanish.mp3"});
    addWoodBlock(out);
    // The label only serves failure messages, so a particle file can sit among the sounds; the
    // validity test picks its check by extension.
    add(out, "wood block sounds",
        {"Crushing_Sound.mp3", "Hint_Use_Sound.mp3", "Ice_craking.mp3", "Key_Collect.mp3", "Level_Failed.mp3",
         "Roboat_Sound.mp3", "Timer_Sound.mp3", "bomb.mp3", "Bomb_whitePar_New.plist"});

    // Some of these names hold spaces, which are part of the file name.
    add(out, "sounds",
        {"tap wood level.mp3", "button_common.mp3", "bg_snd_wrd_cnt.mp3", "pop open 2.mp3", "pop back.mp3",
         "level_complete.mp3", "coin go effect.mp3", "buy_dressup_coin.mp3", "sfx-pop3.mp3", "tool_particle.mp3",
         "Chain_Brocken.mp3", "Popup_Open.mp3", "Popup_Close.mp3"});
    // The particle test looks up the texture a plist names straight in the folder and does not
    // consult this list. A new texture must be added here as well to get the other checks.
    add(out, "particles",
        {"full_particle.plist", "pzl_star_particle.plist", "Rocket_Block_Parti.plist", "Color_Partical.plist",
         "Chain_Partical.plist", "particle_default.png", "particle_snow.png"});
    // One font ends in capital .TTF. The tests lower-case the extension to tell the kind, but the
    // name must keep its case where the file system tells capitals apart.
    add(out, "fonts", {"Jellee-Roman.ttf", "PoetsenOne-Regular.ttf", "LILITAONE-REGQEV.TTF"});
    return out;
}

}  // namespace assettest
