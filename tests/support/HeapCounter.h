#pragma once
// Counts heap allocations: operator new and, outside sanitizer builds, the C
// library's malloc family as well, so what FreeType, Mesa and the C++ library
// allocate is counted with the program's own. Linking HeapCounter.cpp into a
// program replaces its allocator entry points (one program per counter).

namespace heap_counter {

struct Counts {
    long thisThread = 0;                                // made by the thread that called start()
    long byDriver = 0;                                  // of those, called for by the GL driver's own code (Mesa)
    long allThreads = 0;                                // by every thread meanwhile (the driver's workers too)
    long own() const { return thisThread - byDriver; }  // the program's and its other libraries'
};

/// Starts a count (the calling thread's and every thread's).
void start();
/// Ends the count started last.
Counts stop();
/// True when malloc, calloc, realloc and the aligned allocators are counted
/// (false under AddressSanitizer, whose allocator they are; operator new still is).
bool seesMalloc();

}  // namespace heap_counter
