#pragma once
// The game's random sources, each seedable and replaceable for tests:
//  - crand(): the C library's rand() role, 0..kCRandMax;
//  - random32(): a uniform 32-bit source (the system random role);
//  - randomInt(a, b): uniform integer in [a, b] (bounds in either order);
//  - randomReal(a, b): uniform real in [a, b).
// Each source has its own deterministic generator; seedRandom() reseeds all.

#include <cstdint>
#include <functional>

namespace eng {

constexpr int kCRandMax = 2147483647;

int crand();
uint32_t random32();
int randomInt(int a, int b);
float randomReal(float a, float b);

/// Reseeds the three generators (derived from one seed).
void seedRandom(uint64_t seed);

/// Replace a source (tests); an empty function restores the generator.
void setCRandSource(std::function<int()> fn);
void setRandom32Source(std::function<uint32_t()> fn);
void setRandomIntSource(std::function<int(int, int)> fn);
void setRandomRealSource(std::function<float(float, float)> fn);

}  // namespace eng
