// The program's heap: one arena of fixed size cut into blocks of whole 16-byte paragraphs,
// first fit, with free neighbours merged at once, so "largest free block" checks and their
// failure paths behave as on the PC.
//
// Each block starts with a one-paragraph header (its length in paragraphs and whether it is
// free); the blocks lie back to back from the arena's start to its end. GetMem(0) gives a
// block of one paragraph, so every successful call returns a distinct pointer to free.
//
// Under AddressSanitizer the headers, free blocks and the slack behind each request are
// poisoned, so a Part that writes past its buffer is caught at the faulty write.
#include <cassert>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/internal.h"
#include "platform/pc.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ORX_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ORX_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ORX_POISON(p, n) ((void)(p), (void)(n))
#define ORX_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace platform {

namespace {

constexpr std::size_t kParagraph = 16;

struct alignas(kParagraph) Paragraph {
    std::byte bytes[kParagraph];
};

struct Header {
    std::size_t paragraphs;  // the whole block, header included
    std::size_t free;        // 1 when free
};
static_assert(sizeof(Header) <= kParagraph);

std::vector<Paragraph> arena;

Header ReadHeader(std::size_t index) {
    Header h;
    ORX_UNPOISON(&arena[index], kParagraph);
    std::memcpy(&h, &arena[index], sizeof h);
    ORX_POISON(&arena[index], kParagraph);
    return h;
}

void WriteHeader(std::size_t index, Header h) {
    ORX_UNPOISON(&arena[index], kParagraph);
    std::memcpy(&arena[index], &h, sizeof h);
    ORX_POISON(&arena[index], kParagraph);
}

std::size_t Usable(const Header& h) {
    return (h.paragraphs - 1) * kParagraph;
}

}  // namespace

namespace internal {

void ResetHeap(std::size_t bytes) {
    ORX_UNPOISON(arena.data(), arena.size() * kParagraph);
    arena.clear();
    arena.shrink_to_fit();
    const std::size_t paragraphs = bytes / kParagraph;
    if (paragraphs < 2) return;  // not even one block with a paragraph of room
    arena.resize(paragraphs);
    ORX_POISON(arena.data(), paragraphs * kParagraph);
    WriteHeader(0, Header{paragraphs, 1});
}

}  // namespace internal

std::size_t MaxAvail() {
    std::size_t largest = 0;
    for (std::size_t i = 0; i < arena.size();) {
        const Header h = ReadHeader(i);
        if (h.free && Usable(h) > largest) largest = Usable(h);
        i += h.paragraphs;
    }
    return largest;
}

std::size_t MemAvail() {
    std::size_t sum = 0;
    for (std::size_t i = 0; i < arena.size();) {
        const Header h = ReadHeader(i);
        if (h.free) sum += Usable(h);
        i += h.paragraphs;
    }
    return sum;
}

void* GetMem(std::size_t size) {
    if (size > arena.size() * kParagraph) return nullptr;  // also keeps the rounding below from overflowing
    const std::size_t needed = 1 + (size == 0 ? 1 : (size + kParagraph - 1) / kParagraph);
    for (std::size_t i = 0; i < arena.size();) {
        const Header h = ReadHeader(i);
        if (h.free && h.paragraphs >= needed) {
            // A remainder too small for a block of its own stays with this one.
            const std::size_t taken = h.paragraphs - needed >= 2 ? needed : h.paragraphs;
            if (taken < h.paragraphs) WriteHeader(i + taken, Header{h.paragraphs - taken, 1});
            WriteHeader(i, Header{taken, 0});
            void* block = arena.data() + i + 1;
            ORX_UNPOISON(block, size);
            return block;
        }
        i += h.paragraphs;
    }
    return nullptr;
}

uint32_t HeapPointer(const void* p) {
    const auto* bytes = static_cast<const std::byte*>(p);
    const auto* base = reinterpret_cast<const std::byte*>(arena.data());
    if (p == nullptr || bytes < base || bytes >= base + arena.size() * kParagraph) return 0;
    const std::size_t offset = static_cast<std::size_t>(bytes - base);
    if (offset >= UINT32_MAX) return 0;
    return static_cast<uint32_t>(offset + 1);
}

void* FromHeapPointer(uint32_t pointer) {
    if (pointer == 0 || pointer > arena.size() * kParagraph) return nullptr;
    return reinterpret_cast<std::byte*>(arena.data()) + (pointer - 1);
}

void FreeMem(void* block) {
    if (!block) return;
    // Find the block by walking the list, so a pointer that is not a live block's start is
    // refused before anything is written.
    std::size_t previous = arena.size();
    for (std::size_t i = 0; i < arena.size();) {
        Header h = ReadHeader(i);
        if (arena.data() + i + 1 == block) {
            assert(!h.free && "FreeMem of a block that is already free");
            if (h.free) return;
            ORX_POISON(block, Usable(h));
            const std::size_t next = i + h.paragraphs;
            if (next < arena.size()) {
                const Header n = ReadHeader(next);
                if (n.free) h.paragraphs += n.paragraphs;
            }
            h.free = 1;
            if (previous < arena.size()) {
                Header p = ReadHeader(previous);
                if (p.free) {
                    p.paragraphs += h.paragraphs;
                    WriteHeader(previous, p);
                    return;
                }
            }
            WriteHeader(i, h);
            return;
        }
        previous = i;
        i += h.paragraphs;
    }
    assert(!"FreeMem of a pointer that GetMem did not return");
}

}  // namespace platform
