// libFuzzer target for the files of an asset folder as the engine loads them:
// an image (its header for a sprite's size, then the full decode), a font
// (a label's layout and the glyphs with and without an outline) and a sound
// (an effect at a pitch, which the engine resamples itself, or the music).
// Whatever the file holds, it loads or is refused with a log line; a decoded
// image has the size its header gave.
//
// Input: the file. Its signature says what it is (so the game's own assets
// seed the corpus as they are); bytes of no known kind go to the loader their
// first byte picks. The last byte picks the effect's pitch.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/image/Image.h"
#include "engine/core/io/FileUtils.h"
#include "engine/core/text/TextLayout.h"
#include "engine/platform/SdlMixerAudio.h"
#include "fuzz/FuzzFolder.h"

namespace {

const std::string& folder() {
    static const std::string dir = [] {
        const std::string made = fuzz::makeRunFolder("assets");
        // No sound card here: the mixer plays into SDL's silent driver.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        eng::FileUtils::getInstance().setSearchPaths({made});
        return made;
    }();
    return dir;
}

std::string writeAsset(const char* name, const uint8_t* data, size_t size) {
    const std::string path = folder() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
}

void image(const uint8_t* data, size_t size) {
    writeAsset("fuzz.png", data, size);
    const eng::ImageInfo info = eng::readImageInfo("fuzz.png");
    for (bool premultiply : {true, false}) {
        const eng::Image img = eng::loadImage("fuzz.png", premultiply);
        if (!img.ok()) continue;
        if (!info.ok || info.width != img.width || info.height != img.height) std::abort();
    }
}

void font(const uint8_t* data, size_t size) {
    eng::clearFontCache();  // the last input's face has the same name
    writeAsset("fuzz.ttf", data, size);
    eng::TextRun run;
    run.fontFile = "fuzz.ttf";
    run.fontSize = 30;
    run.text = "Level 12\nGET 3 \xc3\x84\xe2\x82\xac";
    run.outlineWidth = 2;
    run.outlineColor = eng::Color4B(0, 0, 0, 255);
    const eng::TextLayout layout = eng::layoutText(run);
    const eng::Size measured = eng::measureText(run);
    if (layout.ok && (measured.width != layout.size.width || measured.height != layout.size.height)) std::abort();
    eng::GlyphBitmap glyph;
    for (uint32_t cp : {uint32_t('A'), uint32_t('g'), uint32_t(0x20ac)})
        for (float outline : {0.0f, 2.0f})
            if (eng::rasterizeGlyph("fuzz.ttf", 30, cp, outline, glyph) &&
                glyph.coverage.size() != static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.rows))
                std::abort();
    eng::clearFontCache();
}

void sound(const uint8_t* data, size_t size, uint8_t kind) {
    static eng::SdlMixerAudio mixer;
    const bool music = kind & 1;
    const std::string path = writeAsset(music ? "fuzz.mp3" : (kind & 2 ? "fuzz.ogg" : "fuzz.wav"), data, size);
    if (music) {
        mixer.playMusic("fuzz.mp3", path, false, 1.0f);
    } else {
        const float pitch = 0.25f + static_cast<float>(kind >> 2) / 16.0f;  // 0.25 to 4.2
        mixer.playEffect(1, "fuzz", path, false, pitch, 0.0f, 1.0f, 1.0f);
        mixer.playEffect(2, "fuzz", path, false, 1.0f, 0.0f, 1.0f, 1.0f);
    }
    mixer.end();  // the decoded samples go with the mixer: the next input is a new file
}

enum class Kind { Image, Font, Sound };

bool startsWith(const uint8_t* data, size_t size, const char* magic, size_t n) {
    return size >= n && std::memcmp(data, magic, n) == 0;
}

Kind kindOf(const uint8_t* data, size_t size) {
    if (startsWith(data, size, "\x89PNG", 4)) return Kind::Image;
    for (const char* magic : {"\0\1\0\0", "OTTO", "true", "ttcf"})
        if (startsWith(data, size, magic, 4)) return Kind::Font;
    for (const char* magic : {"ID3", "RIFF", "OggS"})
        if (startsWith(data, size, magic, 3)) return Kind::Sound;
    if (size >= 2 && data[0] == 0xff && (data[1] & 0xe0) == 0xe0) return Kind::Sound;  // an MPEG frame
    return static_cast<Kind>(data[0] % 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)folder();
    if (size < 1) return 0;
    switch (kindOf(data, size)) {
        case Kind::Image: image(data, size); break;
        case Kind::Font: font(data, size); break;
        case Kind::Sound: sound(data, size, data[size - 1]); break;
    }
    eng::clearLogLines();
    return 0;
}
