// PNG header reads, premultiplied decode and PNG writing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/image/Image.h"

namespace fs = std::filesystem;

namespace {

// Gives a test its own directory under the system's temporary path, named from the process id and
// the test's name, so tests running in parallel processes can both write an a.png. TearDown
// removes it with everything inside.
class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("ombrel_image_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

// Straight-alpha pixels in, premultiplied pixels out.
struct PremultiplyCase {
    uint8_t in[4];
    uint8_t out[4];
};

}  // namespace

TEST_F(ImageTest, HeaderGivesSizeOfWrittenPng) {
    // Unequal sides, so a reader that swapped width and height would fail.
    std::vector<uint8_t> px(size_t(37) * 21 * 4, 200);
    ASSERT_TRUE(eng::writePng(path("a.png"), 37, 21, px.data()));
    const eng::ImageInfo info = eng::readImageInfo(path("a.png"));
    EXPECT_TRUE(info.ok);
    EXPECT_EQ(info.width, 37);
    EXPECT_EQ(info.height, 21);
}

TEST_F(ImageTest, MissingTruncatedAndForeignFilesAreNotOk) {
    { std::ofstream(path("text.png")) << "hello, not a picture at all, no no"; }
    {
        std::vector<uint8_t> px(16 * 16 * 4, 9);
        ASSERT_TRUE(eng::writePng(path("full.png"), 16, 16, px.data()));
        const auto bytes = fs::file_size(path("full.png"));
        fs::copy_file(path("full.png"), path("cut.png"));
        fs::resize_file(path("cut.png"), bytes / 2);
        fs::copy_file(path("full.png"), path("head.png"));
        // Twelve bytes hold the 8-byte PNG signature and the length field of the first chunk, but
        // not the width and height that follow.
        fs::resize_file(path("head.png"), 12);
    }
    for (const char* name : {"nothing_here.png", "text.png", "head.png"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(eng::readImageInfo(path(name)).ok);
        EXPECT_FALSE(eng::loadImage(path(name)).ok());
    }
    // The header of a cut file is intact, its pixel data is not.
    EXPECT_TRUE(eng::readImageInfo(path("cut.png")).ok);
    EXPECT_FALSE(eng::loadImage(path("cut.png")).ok());
    EXPECT_FALSE(eng::readImageInfo("").ok);
}

TEST_F(ImageTest, DecodePremultipliesColourByAlpha) {
    // The expected colour is colour * alpha / 255, rounded: 255 * 128 / 255 = 128 and 20 * 51 /
    // 255 = 4. Alpha itself stays as it was.
    const PremultiplyCase cases[] = {
        {{255, 255, 255, 255}, {255, 255, 255, 255}},
        {{255, 0, 0, 128}, {128, 0, 0, 128}},
        {{200, 100, 50, 0}, {0, 0, 0, 0}},  // colour hidden in a transparent texel is dropped
        {{10, 20, 255, 51}, {2, 4, 51, 51}},
    };
    const int n = int(std::size(cases));
    std::vector<uint8_t> px;
    for (const auto& c : cases) px.insert(px.end(), c.in, c.in + 4);
    ASSERT_TRUE(eng::writePng(path("row.png"), n, 1, px.data()));

    // Decoding the same file with false must return the stored values unchanged, which shows that
    // the multiplication happens on loading and not on writing.
    const eng::Image straight = eng::loadImage(path("row.png"), false);
    const eng::Image pre = eng::loadImage(path("row.png"));
    ASSERT_TRUE(pre.ok());
    EXPECT_TRUE(pre.premultiplied);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        for (int ch = 0; ch < 4; ++ch) {
            EXPECT_EQ(straight.at(i, 0)[ch], cases[i].in[ch]);
            EXPECT_EQ(pre.at(i, 0)[ch], cases[i].out[ch]);
        }
    }
}

TEST_F(ImageTest, BottomUpWriteFlipsRows) {
    // Two rows: red on the first row in memory, blue on the second.
    const uint8_t px[] = {255, 0, 0, 255, 0, 0, 255, 255};
    ASSERT_TRUE(eng::writePng(path("td.png"), 1, 2, px));
    // The same memory goes out again with the bottom-up flag, so the blue second row must come
    // back as row 0.
    ASSERT_TRUE(eng::writePng(path("bu.png"), 1, 2, px, true));
    const eng::Image td = eng::loadImage(path("td.png"));
    const eng::Image bu = eng::loadImage(path("bu.png"));
    EXPECT_EQ(td.at(0, 0)[0], 255);
    EXPECT_EQ(bu.at(0, 0)[2], 255);  // memory's last row is the picture's top
    // A picture without pixels is refused although the pointer is valid.
    EXPECT_FALSE(eng::writePng(path("none.png"), 0, 0, px));
}
