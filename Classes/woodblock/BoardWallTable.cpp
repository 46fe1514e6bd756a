// Generated from the wall table of the game design by a one-off script; do not edit by hand.
#include "woodblock/BoardWalls.h"

namespace woodblock {

const WallSet Wall_Sets[Wall_Set_Count] = {
    {1, {{Wall::Horizontal, 180, 1032, 400, 12}, {Wall::Horizontal, 180, 509, 400, 12}, {Wall::Vertical, 173, 520, 500, 4}, {Wall::Vertical, 587, 520, 500, 4}}, 4},
    {2, {{Wall::Horizontal, 130, 1032, 490, 12}, {Wall::Horizontal, 130, 509, 490, 12}, {Wall::Vertical, 118, 520, 500, 4}, {Wall::Vertical, 631, 520, 500, 4}}, 4},
    {3, {{Wall::Horizontal, 130, 1032, 490, 12}, {Wall::Horizontal, 130, 406, 490, 12}, {Wall::Vertical, 118, 420, 600, 4}, {Wall::Vertical, 631, 420, 600, 4}}, 4},
    {4, {{Wall::Horizontal, 80, 1085, 590, 12}, {Wall::Horizontal, 80, 455, 590, 12}, {Wall::Vertical, 65, 470, 600, 4}, {Wall::Vertical, 685, 470, 600, 4}}, 4},
    {5, {{Wall::Horizontal, 130, 1082, 490, 12}, {Wall::Horizontal, 130, 356, 490, 12}, {Wall::Vertical, 117, 370, 700, 4}, {Wall::Vertical, 631, 370, 700, 4}}, 4},
    {6, {{Wall::Horizontal, 80, 1085, 590, 12}, {Wall::Horizontal, 180, 455, 390, 12}, {Wall::Vertical, 65, 570, 500, 4}, {Wall::Vertical, 685, 570, 500, 4}, {Wall::Horizontal, 70, 555, 100, 12}, {Wall::Horizontal, 580, 555, 100, 12}, {Wall::Vertical, 168, 448, 90, 4}, {Wall::Vertical, 582, 448, 90, 4}}, 8},
    {7, {{Wall::Horizontal, 25, 1120, 700, 12}, {Wall::Horizontal, 25, 382, 700, 12}, {Wall::Vertical, 11, 400, 700, 4}, {Wall::Vertical, 738, 400, 700, 4}}, 4},
    {8, {{Wall::Horizontal, 225, 1083, 300, 12}, {Wall::Horizontal, 225, 355, 300, 12}, {Wall::Vertical, 216, 370, 700, 4}, {Wall::Vertical, 534, 370, 700, 4}}, 4},
    {9, {{Wall::Horizontal, 75, 1220, 600, 12}, {Wall::Horizontal, 75, 282, 600, 12}, {Wall::Vertical, 62, 300, 900, 4}, {Wall::Vertical, 687, 300, 900, 4}}, 4},
    {10, {{Wall::Horizontal, 130, 1082, 490, 12}, {Wall::Horizontal, 130, 356, 490, 12}, {Wall::Vertical, 117, 370, 700, 4}, {Wall::Vertical, 631, 370, 700, 4}, {Wall::Horizontal, 122, 860, 90, 4}, {Wall::Horizontal, 122, 678, 90, 4}, {Wall::Vertical, 220, 685, 170, 4}}, 7},
    {11, {{Wall::Horizontal, 25, 1220, 700, 12}, {Wall::Horizontal, 25, 282, 700, 12}, {Wall::Vertical, 11, 300, 900, 4}, {Wall::Vertical, 738, 300, 900, 4}}, 4},
    {12, {{Wall::Horizontal, 180, 1031, 390, 12}, {Wall::Horizontal, 180, 410, 390, 12}, {Wall::Vertical, 168, 420, 600, 4}, {Wall::Vertical, 580, 420, 600, 4}}, 4},
    {13, {{Wall::Horizontal, 75, 1162, 600, 12}, {Wall::Horizontal, 75, 339, 600, 12}, {Wall::Vertical, 62, 350, 800, 4}, {Wall::Vertical, 687, 350, 800, 4}}, 4},
    {14, {{Wall::Horizontal, 130, 1150, 490, 12}, {Wall::Horizontal, 130, 326, 490, 12}, {Wall::Vertical, 117, 370, 700, 4}, {Wall::Vertical, 631, 370, 700, 4}}, 4},
    {15, {{Wall::Horizontal, 180, 1032, 400, 12}, {Wall::Horizontal, 180, 408, 400, 12}, {Wall::Vertical, 173, 428, 590, 4}, {Wall::Vertical, 587, 428, 590, 4}}, 4},
    {16, {{Wall::Horizontal, 180, 1083, 390, 12}, {Wall::Horizontal, 180, 356, 390, 12}, {Wall::Vertical, 166, 370, 700, 4}, {Wall::Vertical, 582, 370, 700, 4}}, 4},
    {17, {{Wall::Horizontal, 80, 1085, 590, 12}, {Wall::Horizontal, 80, 355, 590, 12}, {Wall::Vertical, 65, 370, 700, 4}, {Wall::Vertical, 685, 370, 700, 4}}, 4},
    {18, {{Wall::Horizontal, 75, 1212, 600, 12}, {Wall::Horizontal, 75, 289, 600, 12}, {Wall::Vertical, 62, 300, 900, 4}, {Wall::Vertical, 687, 300, 900, 4}}, 4},
    {19, {{Wall::Horizontal, 130, 1220, 490, 12}, {Wall::Horizontal, 130, 282, 490, 12}, {Wall::Vertical, 118, 300, 900, 4}, {Wall::Vertical, 631, 300, 900, 4}}, 4},
    {20, {{Wall::Horizontal, 25, 1120, 700, 12}, {Wall::Horizontal, 25, 482, 700, 12}, {Wall::Vertical, 11, 500, 600, 4}, {Wall::Vertical, 738, 500, 600, 4}}, 4},
    {21, {{Wall::Horizontal, 25, 1220, 700, 12}, {Wall::Horizontal, 25, 382, 700, 12}, {Wall::Vertical, 11, 400, 800, 4}, {Wall::Vertical, 738, 400, 800, 4}}, 4},
    {22, {{Wall::Horizontal, 80, 985, 590, 12}, {Wall::Horizontal, 80, 455, 590, 12}, {Wall::Vertical, 65, 470, 500, 4}, {Wall::Vertical, 685, 470, 500, 4}}, 4},
    {23, {{Wall::Horizontal, 25, 1020, 700, 12}, {Wall::Horizontal, 25, 482, 700, 12}, {Wall::Vertical, 11, 500, 500, 4}, {Wall::Vertical, 738, 500, 500, 4}}, 4},
    {24, {{Wall::Horizontal, 75, 1212, 600, 12}, {Wall::Horizontal, 75, 287, 600, 12}, {Wall::Vertical, 62, 340, 900, 4}, {Wall::Vertical, 687, 350, 900, 4}}, 4},
};

const unsigned char Wall_Set_Of_Level[251] = {
    255, // no data level 0
    0, 1, 2, 2, 2, 3, 4, 4, 5, 6, 4, 7, 3, 8, 9, 4, 6, 3, 10, 4, 10, 11, 12, 6, 10,
    2, 13, 3, 14, 6, 15, 13, 6, 12, 6, 12, 15, 4, 15, 3, 13, 14, 2, 10, 16, 15, 2, 13, 6, 12,
    12, 6, 10, 6, 4, 2, 12, 2, 3, 12, 12, 3, 16, 17, 4, 4, 6, 12, 10, 16, 3, 6, 12, 12, 12,
    13, 3, 4, 12, 3, 10, 12, 6, 12, 12, 16, 12, 3, 3, 12, 6, 12, 12, 12, 12, 12, 3, 6, 12, 12,
    6, 12, 12, 12, 12, 16, 10, 12, 12, 12, 12, 12, 12, 12, 6, 10, 12, 12, 12, 6, 18, 6, 10, 6, 6,
    12, 12, 12, 12, 16, 18, 12, 12, 6, 12, 18, 6, 12, 6, 6, 12, 3, 16, 12, 12, 12, 3, 19, 16, 12,
    6, 6, 12, 13, 12, 19, 12, 12, 12, 16, 12, 19, 12, 6, 12, 6, 12, 12, 12, 18, 12, 19, 12, 12, 20,
    12, 12, 16, 12, 12, 12, 19, 12, 12, 6, 20, 3, 12, 3, 20, 16, 21, 22, 16, 3, 3, 3, 16, 19, 6,
    20, 6, 12, 19, 3, 19, 3, 12, 16, 12, 12, 12, 12, 6, 12, 12, 12, 3, 16, 16, 16, 6, 6, 16, 12,
    3, 16, 23, 16, 16, 6, 6, 12, 3, 16, 16, 3, 16, 16, 6, 16, 12, 6, 4, 3, 3, 3, 6, 12, 6,
};

}  // namespace woodblock
