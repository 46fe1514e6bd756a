/*
 * Encodes the whole sound in memory and opens the file only once the encoder has delivered bytes,
 * so a failed encode leaves an earlier file as it was.
 */
#include "tools/assetgen/Mp3Encoder.h"

#include <lame/lame.h>

#include <cstdio>
#include <mutex>

namespace assetgen {

bool writeMp3(const std::string& path, const std::vector<float>& samples, int sampleRate, int kbps) {
    // LAME fills shared tables while it sets up an encoder; set-ups take turns.
    static std::mutex setupMutex;
    lame_global_flags* lame = nullptr;
    {
        std::lock_guard<std::mutex> lock(setupMutex);
        lame = lame_init();
        if (!lame) return false;
        lame_set_in_samplerate(lame, sampleRate);
        lame_set_out_samplerate(lame, sampleRate);
        lame_set_num_channels(lame, 1);
        lame_set_mode(lame, MONO);
        lame_set_brate(lame, kbps);
        lame_set_VBR(lame, vbr_off);
        lame_set_quality(lame, 5);
        lame_set_bWriteVbrTag(lame, 0);
        if (lame_init_params(lame) < 0) {
            lame_close(lame);
            return false;
        }
    }
    // LAME asks for 1.25 bytes per sample plus 7200; the other 16384 leave room for the flush.
    // 44100 samples give 55125 + 7200 + 16384 = 78709 bytes.
    std::vector<unsigned char> out(samples.size() * 5 / 4 + 7200 + 16384);
    int written = lame_encode_buffer_ieee_float(lame, samples.data(), samples.data(), static_cast<int>(samples.size()),
                                                out.data(), static_cast<int>(out.size()));
    int total = written;
    if (written >= 0) {
        int tail = lame_encode_flush(lame, out.data() + written, static_cast<int>(out.size()) - written);
        total = tail >= 0 ? written + tail : -1;
    }
    lame_close(lame);
    if (total <= 0) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, static_cast<size_t>(total), f) == static_cast<size_t>(total);
    // The close comes first so that it happens even after a short write; it also reports buffered
    // bytes that could not be written.
    return std::fclose(f) == 0 && ok;
}

}  // namespace assetgen
