// The toy catalogue: the four families' prices, get-counts and values, and
// the starter stock.

#include <gtest/gtest.h>

#include <set>

#include "trade/ToyCatalogue.h"

namespace {

// Taking the row as a reference to a fixed-size array keeps its length in the type, so the sum
// covers the unused columns of a short family as well.
int rowSum(const int (&row)[kToyColumns]) {
    int sum = 0;
    for (int v : row) sum += v;
    return sum;
}

}  // namespace

// The four sizes add up to 74, which must agree with `kToyCount`.
TEST(ToyCatalogue, FamiliesHoldTwentyTwentyTwentyAndFourteenToys) {
    EXPECT_EQ(kToyObjTotal[0] + kToyObjTotal[1] + kToyObjTotal[2] + kToyObjTotal[3], kToyCount);
    const int expected[] = {20, 20, 20, 14};
    for (int f = 0; f < kToyFamilies; ++f) EXPECT_EQ(kToyObjTotal[f], expected[f]) << f;
}

// The sums act as checksums of the tables: one mistyped price, count or value changes its row's
// total. A deliberate change to the catalogue has to be carried over here.
TEST(ToyCatalogue, RowSumsOfPriceGetCountAndValue) {
    struct Row {
        int family, price, getCount, value;
    } rows[] = {
        {0, 4100, 76, 3370},
        {1, 3700, 71, 3090},
        {2, 3700, 40, 3180},
        {3, 4850, 27, 2540},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.family);
        EXPECT_EQ(rowSum(kObjPrice[r.family]), r.price);
        EXPECT_EQ(rowSum(kObjGetCount[r.family]), r.getCount);
        EXPECT_EQ(rowSum(kObjValue[r.family]), r.value);
    }
}

// A family that fills its row skips the first loop. Among the real toys the price is left out of
// the check, because 0 is a valid price there and marks a toy got by a video.
TEST(ToyCatalogue, ColumnsPastAFamilyStayEmpty) {
    for (int f = 0; f < kToyFamilies; ++f) {
        for (int o = kToyObjTotal[f]; o < kToyColumns; ++o) {
            EXPECT_EQ(kObjPrice[f][o], 0);
            EXPECT_EQ(kObjGetCount[f][o], 0);
            EXPECT_EQ(kObjValue[f][o], 0);
        }
        for (int o = 0; o < kToyObjTotal[f]; ++o) {
            EXPECT_GT(kObjGetCount[f][o], 0) << f << "," << o;
            EXPECT_GT(kObjValue[f][o], 0) << f << "," << o;
        }
    }
}

TEST(ToyCatalogue, VideoToysAndPricesPerFamily) {
    // Toys got by a video (price 0) in each family, and the first family's values
    // climbing from 50 to 320 in steps of at most 40 (every trader target fits one).
    const int videoToys[] = {7, 9, 9, 3};
    for (int f = 0; f < kToyFamilies; ++f) {
        int videos = 0;
        // The comparison adds 1 for each toy with price 0.
        for (int o = 0; o < kToyObjTotal[f]; ++o) videos += kObjPrice[f][o] == 0;
        EXPECT_EQ(videos, videoToys[f]) << f;
    }
    EXPECT_EQ(kObjValue[0][0], 50);
    EXPECT_EQ(kObjValue[0][19], 320);
    for (int o = 1; o < 20; ++o) EXPECT_LE(kObjValue[0][o] - kObjValue[0][o - 1], 40);
}

// A starter whose stock is at or below `refillAt` is raised to `minimum`: toy (0, 0) goes from 2
// to 3, while toy (3, 0) is refilled at 0 and then to a single copy.
TEST(ToyCatalogue, StarterStock) {
    struct Case {
        int family, object, refillAt, minimum;
    } cases[] = {
        {0, 0, 2, 3}, {0, 1, 2, 3}, {0, 2, 2, 3}, {0, 3, 2, 3}, {1, 0, 2, 3}, {1, 1, 2, 3}, {1, 2, 2, 3},
        {2, 0, 1, 2}, {2, 1, 1, 2}, {2, 2, 1, 2}, {3, 0, 0, 1}, {3, 1, 1, 2}, {3, 2, 1, 2},
    };
    // This must stop the test on a mismatch, since the loop uses `kToyStarterCount` to index the
    // local table of 13 rows.
    ASSERT_EQ(kToyStarterCount, 13);
    for (int i = 0; i < kToyStarterCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kToyStarters[i].family, cases[i].family);
        EXPECT_EQ(kToyStarters[i].object, cases[i].object);
        EXPECT_EQ(kToyStarters[i].refillAt, cases[i].refillAt);
        EXPECT_EQ(kToyStarters[i].minimum, cases[i].minimum);
        // Starter toys are coin toys of 100 or 200.
        const int price = kObjPrice[cases[i].family][cases[i].object];
        EXPECT_TRUE(price == 100 || price == 200) << price;
    }
}
