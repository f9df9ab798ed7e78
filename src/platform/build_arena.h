// Memory for what lives only while one scene is built: the parsed scene text. Its thousands of
// small pieces are taken from a few large blocks and given back all at once when the build ends,
// instead of one by one to the heap, whose freeing of a large scene's pieces (coalescing each with
// its neighbours across memory that is no longer in the cache) grew faster than the scene did.
#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace engine {

class BuildArena {
public:
    // While it lives, ArenaAllocator on this thread takes from it (an arena made inside another
    // takes over until it ends). Everything allocated from it must be freed before it ends.
    BuildArena();
    ~BuildArena();
    BuildArena(const BuildArena&) = delete;
    BuildArena& operator=(const BuildArena&) = delete;

    static BuildArena* Current();
    void* Take(std::size_t bytes, std::size_t alignment);
    std::size_t BlockBytes() const;  // the blocks it holds, for tests and measurements

private:
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::vector<std::size_t> sizes_;
    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
    BuildArena* outer_;
};

// An allocator for containers of one build: from the thread's arena when there is one (and then
// freeing is nothing: the arena gives its blocks back as it ends), else from the heap.
template <class T>
struct ArenaAllocator {
    using value_type = T;
    ArenaAllocator() = default;
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (BuildArena* a = BuildArena::Current()) return static_cast<T*>(a->Take(n * sizeof(T), alignof(T)));
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (!BuildArena::Current()) std::allocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const ArenaAllocator<U>&) const noexcept { return true; }
};

}  // namespace engine
