/*
 * Reads and writes PNG files by way of plain value structs. A name is first resolved to a path,
 * after which either the leading 24 bytes are inspected for the size or libpng's simplified API
 * decodes the whole picture. The decoder returns a failure phrase instead of logging, and
 * loadImage builds the log line from it. The functions keep no state between calls, so failure
 * shows only in the returned values.
 */
#include "engine/core/image/Image.h"

#include <png.h>

#include <sys/stat.h>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/io/FileUtils.h"

namespace eng {
namespace {

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The bytes 00 00 01 02 give 258. Widening each byte before its shift keeps a high first byte out
// of a signed int's sign bit.
uint32_t readBigEndian32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

// The asset search goes first, so an asset wins over a file of the same relative name in the
// working directory.
std::string resolveAssetPath(const std::string& nameOrPath) {
    if (nameOrPath.empty()) return {};
    std::string found = FileUtils::getInstance().fullPathForFilename(nameOrPath);
    if (found.empty() && isRegularFile(nameOrPath)) found = nameOrPath;  // a path outside the assets
    return found;
}

ImageInfo readImageInfo(const std::string& nameOrPath) {
    ImageInfo info;
    const std::string path = resolveAssetPath(nameOrPath);
    if (path.empty()) {
        logPriority(kLogError, "ombrel", "image: missing file \"%s\"", nameOrPath.c_str());
        return info;
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        logPriority(kLogError, "ombrel", "image: cannot open \"%s\"", path.c_str());
        return info;
    }
    // Signature (8), chunk length (4), "IHDR" (4), width (4), height (4).
    unsigned char head[24];
    const size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length test must stay first: after a short read the tail of head is unset, and the
    // comparisons would read it.
    if (got != sizeof head || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) {
        logPriority(kLogError, "ombrel", "image: not a PNG file \"%s\"", path.c_str());
        return info;
    }
    const uint32_t w = readBigEndian32(head + 16);
    const uint32_t h = readBigEndian32(head + 20);
    if (w == 0 || h == 0 || w > 0x7FFFFFFu || h > 0x7FFFFFFu) {
        logPriority(kLogError, "ombrel", "image: bad size in \"%s\"", path.c_str());
        return info;
    }
    info.width = int(w);
    info.height = int(h);
    info.ok = true;
    return info;
}

void premultiplyAlpha(Image& image) {
    // Without this check a second call would darken the colours again.
    if (image.premultiplied) return;
    uint8_t* p = image.pixels.data();
    const size_t n = image.pixels.size() / 4;
    for (size_t i = 0; i < n; ++i, p += 4) {
        const unsigned a = p[3];
        if (a == 255) continue;
        // Adding 127 rounds to nearest: 201 at alpha 128 is 25728, plus 127 and divided by 255
        // gives 101, where plain division gives 100.
        p[0] = uint8_t((p[0] * a + 127) / 255);
        p[1] = uint8_t((p[1] * a + 127) / 255);
        p[2] = uint8_t((p[2] * a + 127) / 255);
    }
    image.premultiplied = true;
}

const char* decodePng(const std::string& path, bool premultiply, Image& image) {
    // Cleared first, so a failed decode leaves an empty image whatever the caller passed in.
    image = Image{};
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        png_image_free(&png);
        return "cannot decode";
    }
    // Set between the two libpng calls: it makes the second one convert any PNG to four 8-bit
    // channels, and PNG_IMAGE_SIZE below depends on it.
    png.format = PNG_FORMAT_RGBA;
    // Refuse absurd sizes before allocating (a corrupt header must not exhaust memory).
    if (png.width == 0 || png.height == 0 || png.width > 16384 || png.height > 16384) {
        png_image_free(&png);
        return "unsupported size in";
    }
    // At the largest accepted size, 16384 by 16384, this is 1 GiB, which still fits libpng's
    // 32-bit size arithmetic.
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means tightly packed rows, top row first. On success libpng releases its
    // own state, so no free call follows.
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return "broken data in";
    }
    image.width = int(png.width);
    image.height = int(png.height);
    image.pixels = std::move(pixels);
    if (premultiply) premultiplyAlpha(image);
    return nullptr;
}

Image loadImage(const std::string& nameOrPath, bool premultiply) {
    Image image;
    const std::string path = resolveAssetPath(nameOrPath);
    if (path.empty()) {
        logPriority(kLogError, "ombrel", "image: missing file \"%s\"", nameOrPath.c_str());
        return image;
    }
    if (const char* failure = decodePng(path, premultiply, image))
        logPriority(kLogError, "ombrel", "image: %s \"%s\"", failure, path.c_str());
    return image;
}

bool writePng(const std::string& path, int width, int height, const uint8_t* rgba, bool bottomUp) {
    // A negative size would turn into a huge unsigned one in the casts below.
    if (width <= 0 || height <= 0 || !rgba) {
        logPriority(kLogError, "ombrel", "image: nothing to write to \"%s\"", path.c_str());
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = uint32_t(width);
    png.height = uint32_t(height);
    png.format = PNG_FORMAT_RGBA;
    const png_int_32 stride = png_int_32(width) * 4;
    // A negative stride tells libpng the buffer holds the bottom row first.
    const bool ok = png_image_write_to_file(&png, path.c_str(), 0, rgba, bottomUp ? -stride : stride, nullptr) != 0;
    if (!ok) logPriority(kLogError, "ombrel", "image: cannot write \"%s\"", path.c_str());
    return ok;
}

}  // namespace eng
