// Where an instance's resident heap goes: preloaded into the instance memory
// bench (scripts/instance_memory_sites.sh), it records every live heap block
// with its call stack. The bench reads /proc/self/status before the first
// instance, after it and after the tenth: blocks made after the second read
// belong to the nine later instances, and at the third read every live block
// of theirs is written out with its size, the bytes of it on resident pages
// (mincore) and its return addresses as library+offset.
#include <dlfcn.h>
#include <execinfo.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(size_t);
void __libc_free(void*);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace {

constexpr int kDepth = 14;
constexpr size_t kSlots = size_t{1} << 22;
struct Record {
    void* block;  // null: free slot; 1: removed
    size_t bytes;
    int later;
    void* stack[kDepth];
};
Record* records = nullptr;
thread_local bool inside = false;
int later = 0, statusReads = 0;

size_t SlotOf(void* p) { return ((reinterpret_cast<uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull >> 42) & (kSlots - 1); }

void Add(void* p, size_t bytes) {
    if (p == nullptr || inside) return;
    inside = true;
    if (records == nullptr)
        records = static_cast<Record*>(mmap(nullptr, sizeof(Record) * kSlots, PROT_READ | PROT_WRITE,
                                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
    size_t s = SlotOf(p);
    while (reinterpret_cast<uintptr_t>(records[s].block) > 1) s = (s + 1) & (kSlots - 1);
    Record& r = records[s];
    r.block = p;
    r.bytes = bytes;
    r.later = later;
    void* frames[kDepth + 2] = {};
    const int n = backtrace(frames, kDepth + 2);
    for (int i = 0; i < kDepth; ++i) r.stack[i] = i + 2 < n ? frames[i + 2] : nullptr;
    inside = false;
}

void Remove(void* p) {
    if (p == nullptr || records == nullptr) return;
    for (size_t s = SlotOf(p); records[s].block != nullptr; s = (s + 1) & (kSlots - 1)) {
        if (records[s].block == p) {
            records[s].block = reinterpret_cast<void*>(1);
            return;
        }
    }
}

void Write() {
    inside = true;
    const char* path = getenv("VEXHOLT_ALLOCATION_SITES");
    FILE* out = fopen(path != nullptr ? path : "allocation_sites.txt", "w");
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    for (size_t s = 0; out != nullptr && s < kSlots; ++s) {
        const Record& r = records[s];
        if (reinterpret_cast<uintptr_t>(r.block) <= 1 || !r.later) continue;
        const auto begin = reinterpret_cast<uintptr_t>(r.block), end = begin + r.bytes;
        size_t resident = 0;
        for (uintptr_t p = begin & ~(page - 1); p < end; p += page) {
            unsigned char in = 0;
            if (mincore(reinterpret_cast<void*>(p), page, &in) == 0 && (in & 1) != 0)
                resident += (p + page < end ? p + page : end) - (p > begin ? p : begin);
        }
        fprintf(out, "%zu %zu", r.bytes, resident);
        for (void* frame : r.stack) {
            Dl_info info;
            if (frame == nullptr || dladdr(frame, &info) == 0 || info.dli_fname == nullptr) continue;
            const uintptr_t offset = reinterpret_cast<uintptr_t>(frame) - reinterpret_cast<uintptr_t>(info.dli_fbase);
            fprintf(out, " %s+%lx", info.dli_fname, static_cast<unsigned long>(offset - 1));
        }
        fputc('\n', out);
    }
    if (out != nullptr) fclose(out);
    inside = false;
}

void StatusRead(const char* path) {
    if (path == nullptr || inside || strcmp(path, "/proc/self/status") != 0) return;
    if (++statusReads == 2) later = 1;
    if (statusReads == 3) Write();
}

template <class Open>
FILE* OpenThrough(const char* name, const char* path, const char* mode) {
    static auto open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, name));
    StatusRead(path);
    return open(path, mode);
}

}  // namespace

extern "C" {
void* malloc(size_t n) {
    void* p = __libc_malloc(n);
    Add(p, n);
    return p;
}
void* calloc(size_t count, size_t size) {
    void* p = __libc_calloc(count, size);
    Add(p, count * size);
    return p;
}
void* realloc(void* old, size_t n) {
    Remove(old);
    void* p = __libc_realloc(old, n);
    Add(p, n);
    return p;
}
void free(void* p) {
    Remove(p);
    __libc_free(p);
}
void* memalign(size_t alignment, size_t n) {
    void* p = __libc_memalign(alignment, n);
    Add(p, n);
    return p;
}
void* aligned_alloc(size_t alignment, size_t n) { return memalign(alignment, n); }
int posix_memalign(void** result, size_t alignment, size_t n) {
    void* p = memalign(alignment, n);
    if (p == nullptr) return 12;  // ENOMEM
    *result = p;
    return 0;
}
FILE* fopen(const char* path, const char* mode) {
    return OpenThrough<FILE* (*)(const char*, const char*)>("fopen", path, mode);
}
FILE* fopen64(const char* path, const char* mode) {
    return OpenThrough<FILE* (*)(const char*, const char*)>("fopen64", path, mode);
}
}
