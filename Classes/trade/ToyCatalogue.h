#pragma once
// The toy catalogue of the trading game: four families of collectible toys
// with their coin prices (0 = got by a rewarded video), the copies one
// purchase gives, their trade values, and the starter stock every trade tops
// up. Rows are families, columns object indexes; columns past a family's
// object count are 0. A toy's id is family * 20 + object.

constexpr int kToyFamilies = 4;
/// Size of the scene's per-toy tables: rows 0..3 and the first
/// kToyObjTotal columns of a row are used, the rest stay 0.
constexpr int kToyRows = 5;
constexpr int kToyColumns = 22;
/// Toys in the whole catalogue (ids 0..73).
constexpr int kToyCount = 74;

constexpr int kToyObjTotal[kToyFamilies] = {20, 20, 20, 14};

/// A starter toy: refilled to `minimum` when its stored count is at most `refillAt`.
struct ToyStarter {
    int family;
    int object;
    int refillAt;
    int minimum;
};

/// Coin price of a locked toy; 0 = got by a rewarded video.
constexpr int kObjPrice[kToyFamilies][kToyColumns] = {
    {100, 100, 100, 100, 300, 0, 300, 300, 0, 400, 0, 0, 0, 400, 400, 0, 500, 500, 0, 600},
    {100, 100, 100, 300, 300, 0, 0, 0, 0, 400, 400, 0, 0, 0, 450, 450, 0, 0, 500, 600},
    {100, 100, 100, 300, 300, 0, 0, 0, 400, 400, 0, 0, 0, 450, 450, 0, 0, 0, 500, 600},
    {200, 200, 200, 0, 0, 450, 450, 0, 500, 500, 500, 600, 600, 650},
};
/// Copies one purchase adds to the stock ("GET %d").
constexpr int kObjGetCount[kToyFamilies][kToyColumns] = {
    {6, 6, 6, 6, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2},
    {4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 3, 4, 4, 4, 3, 3, 3, 3, 3, 2},
    {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
    {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
};
/// Trade value of a toy put on the table.
constexpr int kObjValue[kToyFamilies][kToyColumns] = {
    {50, 50, 70, 70, 90, 90, 120, 120, 150, 150, 180, 180, 210, 210, 250, 250, 250, 280, 280, 320},
    {30, 30, 50, 50, 70, 70, 100, 100, 130, 130, 160, 160, 190, 190, 240, 240, 270, 270, 300, 310},
    {40, 40, 60, 60, 80, 80, 110, 110, 140, 140, 170, 170, 200, 200, 240, 240, 240, 270, 270, 320},
    {70, 80, 90, 100, 120, 140, 160, 180, 200, 220, 250, 280, 310, 340},
};
/// The starter stock, in family and object order.
constexpr ToyStarter kToyStarters[] = {
    {0, 0, 2, 3}, {0, 1, 2, 3}, {0, 2, 2, 3}, {0, 3, 2, 3}, {1, 0, 2, 3}, {1, 1, 2, 3}, {1, 2, 2, 3},
    {2, 0, 1, 2}, {2, 1, 1, 2}, {2, 2, 1, 2}, {3, 0, 0, 1}, {3, 1, 1, 2}, {3, 2, 1, 2},
};

constexpr int kToyStarterCount = sizeof(kToyStarters) / sizeof(kToyStarters[0]);
