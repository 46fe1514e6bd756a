// Readers that tell whether an asset file is what its name says.
#pragma once

#include <string>
#include <vector>

namespace assettest {

struct PngInfo {
    bool ok = false;
    int width = 0, height = 0;
    bool hasAlpha = false;
};
/// Decodes the whole picture; ok only when every row decodes.
PngInfo readPng(const std::string& path);
/// The straight (not premultiplied) RGBA pixels, rows from the top.
bool readPngPixels(const std::string& path, PngInfo& info, std::vector<unsigned char>& rgba);

struct Mp3Info {
    bool ok = false;
    int frames = 0;
    double seconds = 0;
};
/// Walks the MPEG-1 layer III frames from the first byte to the last.
Mp3Info readMp3(const std::string& path);

bool isPropertyList(const std::string& path);
bool isFont(const std::string& path);

std::string assetPath(const std::string& name);
bool readBytes(const std::string& path, std::string& bytes);

}  // namespace assettest
