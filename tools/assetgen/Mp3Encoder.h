// MP3 encoding of synthesised sound through LAME.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

/// Encodes mono samples (-1..1) at the given rate as a constant-bit-rate MP3
/// without tags. False on failure.
bool writeMp3(const std::string& path, const std::vector<float>& samples, int sampleRate, int kbps);

}  // namespace assetgen
