// Where the phone's picture lies in a window of any size, and how the mouse maps back.
#include <gtest/gtest.h>

#include "FrameFit.h"

using desktop::FrameFit;

TEST(FrameFit, TheLargestRectangleOfTheFrameShapeCentred) {
    const struct {
        int frameWidth, frameHeight, windowWidth, windowHeight;
        FrameFit fit;
    } cases[] = {
        {1080, 1920, 576, 1024, {0, 0, 576, 1024}},    // the window of the frame's shape: no bars
        {1080, 1920, 1000, 500, {359, 0, 281, 500}},   // landscape: bars beside
        {1080, 1920, 576, 1300, {0, 138, 576, 1024}},  // taller: bars above and below
        {1125, 2436, 473, 1024, {0, 0, 473, 1024}},    // the tall phone's picture keeps its rounding
        {1080, 1920, 1, 1, {0, 0, 1, 1}},              // never smaller than a pixel
        {1080, 1920, 0, -5, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowWidth) + " x " + std::to_string(c.windowHeight));
        const FrameFit f = desktop::fitFrame(c.frameWidth, c.frameHeight, c.windowWidth, c.windowHeight);
        EXPECT_EQ(f.x, c.fit.x);
        EXPECT_EQ(f.y, c.fit.y);
        EXPECT_EQ(f.width, c.fit.width);
        EXPECT_EQ(f.height, c.fit.height);
    }
}

TEST(FrameFit, TheMouseMapsThroughThePictureAndABarIsOutside) {
    const FrameFit f = desktop::fitFrame(1080, 1920, 1000, 500);  // the picture at 359..639
    const struct {
        double x, y;
        bool inside;
        float designX, designY;
    } cases[] = {
        {359, 0, true, 0, 1024},           // the picture's top-left corner
        {499.5, 250, true, 384, 512},      // its middle
        {639, 499, true, 765.27f, 2.05f},  // its last pixel
        {358, 250, false, 0, 512},         // the left bar: outside, held to the edge
        {900, 600, false, 768, 0},         // beyond the right bar and the bottom
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        float dx = -1, dy = -1;
        EXPECT_EQ(desktop::toDesign(f, c.x, c.y, 768, 1024, dx, dy), c.inside);
        EXPECT_NEAR(dx, c.designX, 0.01);
        EXPECT_NEAR(dy, c.designY, 0.01);
    }
}
