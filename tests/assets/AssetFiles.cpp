/*
 * Opens asset files and reports whether each one really decodes as the kind it claims to be.
 * Pictures go through libpng, property lists through pugixml and fonts through FreeType, while MP3
 * frames are walked by hand over bytes loaded whole into memory. The readers take full paths, so
 * callers join a bare asset name to the asset folder first. A failed read shows as false or as a
 * result whose ok stays false.
 */
#include "assets/AssetFiles.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>
#include <pugixml.hpp>

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace assettest {

std::string assetPath(const std::string& name) { return std::string(OMBREL_ASSET_DIR) + "/" + name; }

bool readBytes(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return true;
}

PngInfo readPng(const std::string& path) {
    PngInfo info;
    std::vector<unsigned char> pixels;
    readPngPixels(path, info, pixels);
    return info;
}

// Clears info first, so a caller's reused struct keeps nothing from an earlier picture when the
// open fails.
bool readPngPixels(const std::string& path, PngInfo& info, std::vector<unsigned char>& pixels) {
    info = PngInfo();
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    info.width = static_cast<int>(image.width);
    info.height = static_cast<int>(image.height);
    // Must come before format is set to RGBA below, after which every picture would seem to have
    // alpha.
    info.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    pixels.assign(PNG_IMAGE_SIZE(image), 0);
    info.ok =
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0 && info.width > 0 && info.height > 0;
    png_image_free(&image);
    return info.ok;
}

Mp3Info readMp3(const std::string& path) {
    static const int kBitrates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kRates[4] = {44100, 48000, 32000, 0};
    Mp3Info info;
    std::string b;
    if (!readBytes(path, b) || b.size() < 4) return info;
    size_t pos = 0;
    while (pos + 4 <= b.size()) {
        auto byte = [&](size_t i) { return static_cast<unsigned char>(b[pos + i]); };
        bool sync = byte(0) == 0xff && (byte(1) & 0xe0) == 0xe0;
        bool mpeg1Layer3 = ((byte(1) >> 3) & 3) == 3 && ((byte(1) >> 1) & 3) == 1;
        int bitrate = kBitrates[byte(2) >> 4], rate = kRates[(byte(2) >> 2) & 3];
        if (!sync || !mpeg1Layer3 || bitrate == 0 || rate == 0) return info;
        // 128 kbit/s at 44100 Hz gives 144 * 128000 / 44100 = 417 bytes, or 418 with the padding
        // bit set.
        size_t length = 144 * bitrate * 1000 / rate + ((byte(2) >> 1) & 1);
        pos += length;
        ++info.frames;
        info.seconds += 1152.0 / rate;
    }
    // A cut last frame pushes pos past the end, so only an exact landing counts.
    info.ok = info.frames > 0 && pos == b.size();
    return info;
}

bool isPropertyList(const std::string& path) {
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) return false;
    return doc.child("plist").child("dict");
}

bool isFont(const std::string& path) {
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    bool ok = FT_New_Face(library, path.c_str(), 0, &face) == 0 && face->num_glyphs > 0;
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

}  // namespace assettest
