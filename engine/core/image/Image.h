#pragma once
// PNG images without GL: the header read that gives a sprite its content size,
// and the full decode to premultiplied RGBA8 that textures and pixel tests use.

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

/// Width and height from a PNG header; ok is false for a missing or broken file.
struct ImageInfo {
    int width = 0;
    int height = 0;
    bool ok = false;
};

/// Decoded pixels, RGBA8, rows from the top of the picture down.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes
    bool premultiplied = false;

    bool ok() const { return width > 0 && height > 0 && pixels.size() == size_t(width) * height * 4; }
    /// Pointer to the 4 bytes of pixel (x, y), y counted from the top row.
    const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * width + x) * 4]; }
};

/// Full path of an image or font: the name as given when it is an existing file,
/// otherwise the bare asset name resolved through the asset search paths ("" when missing).
std::string resolveAssetPath(const std::string& nameOrPath);

/// Reads only the PNG signature and IHDR chunk.
ImageInfo readImageInfo(const std::string& nameOrPath);

/// Decodes a PNG to RGBA8; colour is multiplied by alpha when premultiply is set.
/// A missing or broken file logs a line and returns an empty image.
Image loadImage(const std::string& nameOrPath, bool premultiply = true);

/// Decodes the PNG file at path into image, logging nothing (safe on any
/// thread); nullptr when it worked, else what went wrong, as loadImage logs it.
const char* decodePng(const std::string& path, bool premultiply, Image& image);

/// Multiplies colour by alpha in place (rounded), marking the image premultiplied.
void premultiplyAlpha(Image& image);

/// Writes RGBA8 pixels as a PNG. Rows are taken from the top unless bottomUp is
/// set (GL read-back order). Returns false (and logs) on failure.
bool writePng(const std::string& path, int width, int height, const uint8_t* rgba, bool bottomUp = false);

}  // namespace eng
