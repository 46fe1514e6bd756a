/*
 * Replaces the program's operator new and delete and, outside AddressSanitizer builds, the malloc
 * family, so that an allocation passes through count() before the real allocator does the work.
 * start() records where the driver's code is mapped, zeroes the totals and raises two flags, one
 * for the calling thread and one shared by all threads. stop() has to run on the thread that
 * called start(), since it can lower only its own thread's flag.
 */
#include "support/HeapCounter.h"

#include <link.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
thread_local bool tCounting = false;
std::atomic<bool> gCountingAll{false};
std::atomic<long> gThisThread{0}, gByDriver{0}, gAllThreads{0};

// The code of the GL driver's libraries, found when a count starts: an
// allocation called for from there is the driver's.
struct Range {
    uintptr_t from = 0, to = 0;
};
constexpr int kMaxRanges = 64;
Range gDriver[kMaxRanges];
int gDriverRanges = 0;

bool isDriver(const char* path) {
    static const char* const kNames[] = {"_dri.so",  "libgallium",    "libGLES", "libEGL", "libGLX",
                                         "libglapi", "libGLdispatch", "libLLVM", "libgbm", "libdrm"};
    for (const char* n : kNames)
        if (path && std::strstr(path, n)) return true;
    return false;
}

// Called once for each loaded object; returning 0 keeps the iteration going. Only executable
// segments are kept, because the addresses compared with them are return addresses. Ranges past
// kMaxRanges are dropped.
int noteDriver(dl_phdr_info* info, size_t, void*) {
    if (!isDriver(info->dlpi_name)) return 0;
    for (int i = 0; i < info->dlpi_phnum && gDriverRanges < kMaxRanges; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X)) continue;
        const uintptr_t from = info->dlpi_addr + ph.p_vaddr;
        gDriver[gDriverRanges++] = Range{from, from + ph.p_memsz};
    }
    return 0;
}

// Looks at the immediate caller only: memory that another library allocates on the driver's behalf
// is not put down to the driver. The end of a range is exclusive.
bool fromDriver(const void* caller) {
    const auto at = reinterpret_cast<uintptr_t>(caller);
    for (int i = 0; i < gDriverRanges; ++i)
        if (at >= gDriver[i].from && at < gDriver[i].to) return true;
    return false;
}

// Must not allocate itself, or it would call itself again through malloc. Relaxed order is enough,
// as the totals guard no other data.
inline void count(const void* caller) {
    if (tCounting) {
        gThisThread.fetch_add(1, std::memory_order_relaxed);
        if (fromDriver(caller)) gByDriver.fetch_add(1, std::memory_order_relaxed);
    }
    if (gCountingAll.load(std::memory_order_relaxed)) gAllThreads.fetch_add(1, std::memory_order_relaxed);
}
// A macro, so that the return address is read in the entry point itself and names the code that
// called it.
#define COUNT() count(__builtin_return_address(0))
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
#define HEAP_COUNTER_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAP_COUNTER_MALLOC 0
#endif
#endif
#ifndef HEAP_COUNTER_MALLOC
#define HEAP_COUNTER_MALLOC 1
#endif

#if HEAP_COUNTER_MALLOC
// glibc's own entry points: the definitions below replace malloc and friends
// for every library of the program, and hand the work on to these.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t n) {
    COUNT();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
    COUNT();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
    COUNT();
    return __libc_realloc(p, n);
}
// Frees are not counted: the totals are allocations made, not blocks still held.
void free(void* p) { __libc_free(p); }
void* memalign(size_t align, size_t n) {
    COUNT();
    return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n) {
    COUNT();
    return __libc_memalign(align, n);
}
int posix_memalign(void** out, size_t align, size_t n) {
    // A power of two shares no bit with the number below it: 32 & 31 is 0, but 24 & 23 is 16 and
    // is refused. A refused request is not counted.
    if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
    COUNT();
    void* p = __libc_memalign(align, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}
namespace {
// Goes straight to glibc, since operator new has already counted the request and the malloc above
// would count it again.
inline void* rawAllocate(std::size_t n) { return __libc_malloc(n); }
inline void* rawAllocateAligned(std::size_t align, std::size_t n) { return __libc_memalign(align, n); }
}  // namespace
#else
namespace {
inline void* rawAllocate(std::size_t n) { return std::malloc(n); }
inline void* rawAllocateAligned(std::size_t align, std::size_t n) {
    // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up:
    // 100 bytes at alignment 64 become 128.
    return std::aligned_alloc(align, (n + align - 1) / align * align);
}
}  // namespace
#endif

namespace {
inline void* allocate(std::size_t n, const void* caller) {
    count(caller);
    // A request for 0 bytes asks for 1, because malloc(0) may return null, which would be taken
    // for a failure here.
    if (void* p = rawAllocate(n ? n : 1)) return p;
    throw std::bad_alloc();
}
inline void* allocateAligned(std::size_t n, std::align_val_t a, const void* caller) {
    count(caller);
    const std::size_t align = std::size_t(a) < sizeof(void*) ? sizeof(void*) : std::size_t(a);
    if (void* p = rawAllocateAligned(align, n ? n : align)) return p;
    throw std::bad_alloc();
}
}  // namespace

#define CALLER __builtin_return_address(0)
void* operator new(std::size_t n) { return allocate(n, CALLER); }
void* operator new[](std::size_t n) { return allocate(n, CALLER); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n, CALLER);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n, CALLER);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t n, std::align_val_t a) { return allocateAligned(n, a, CALLER); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocateAligned(n, a, CALLER); }
// One free serves all forms of delete, as both the plain and the aligned blocks come from the
// malloc family.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace heap_counter {

void start() {
    gDriverRanges = 0;
    // The scan runs before the flags go up, so nothing it does is counted, and it is repeated for
    // each count because libraries may have been loaded since the last one.
    dl_iterate_phdr(noteDriver, nullptr);
    gThisThread = 0;
    gByDriver = 0;
    gAllThreads = 0;
    tCounting = true;
    gCountingAll = true;
}

Counts stop() {
    gCountingAll = false;
    tCounting = false;
    return Counts{gThisThread.load(), gByDriver.load(), gAllThreads.load()};
}

bool seesMalloc() { return HEAP_COUNTER_MALLOC != 0; }

}  // namespace heap_counter
