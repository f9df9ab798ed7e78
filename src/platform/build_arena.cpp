// The build's arena: blocks that grow with the scene, so a small scene takes one and a large one
// a few dozen.
#include "build_arena.h"

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {
thread_local BuildArena* t_current = nullptr;
constexpr std::size_t kFirstBlock = 64 * 1024;
constexpr std::size_t kLargestBlock = 8 * 1024 * 1024;
}  // namespace

BuildArena::BuildArena() : outer_(t_current) { t_current = this; }
BuildArena::~BuildArena() { t_current = outer_; }

BuildArena* BuildArena::Current() { return t_current; }

void* BuildArena::Take(std::size_t bytes, std::size_t alignment) {
    const std::size_t pad = (alignment - reinterpret_cast<std::uintptr_t>(next_) % alignment) % alignment;
    if (next_ && pad + bytes <= left_) {
        std::byte* p = next_ + pad;
        next_ = p + bytes;
        left_ -= pad + bytes;
        return p;
    }
    // A new block, twice the last (up to a limit), and never smaller than what is asked.
    const std::size_t grown = sizes_.empty() ? kFirstBlock : std::min(sizes_.back() * 2, kLargestBlock);
    const std::size_t size = std::max(grown, bytes + alignment);
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
    sizes_.push_back(size);
    next_ = blocks_.back().get();
    left_ = size;
    return Take(bytes, alignment);
}

std::size_t BuildArena::BlockBytes() const {
    std::size_t n = 0;
    for (std::size_t s : sizes_) n += s;
    return n;
}

}  // namespace engine
