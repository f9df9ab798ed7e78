// Counts heap allocations made by the calling thread. The benchmark binaries replace the global
// operator new (alloc_counter.cpp), so "allocates nothing" is a count, not a guess.
#pragma once
#include <cstddef>
#include <cstdint>

namespace bench {

// Allocations through operator new by this thread since it started.
uint64_t ThreadAllocations();

// Allocations made by this thread while it lives.
class AllocationScope {
public:
    AllocationScope() : start_(ThreadAllocations()) {}
    uint64_t count() const { return ThreadAllocations() - start_; }

private:
    uint64_t start_;
};

// Called on each allocation through operator new while set (nullptr: none), with its size; for
// finding where allocations come from. The hook must not allocate.
using AllocationHook = void (*)(std::size_t);
void SetAllocationHook(AllocationHook hook);

}  // namespace bench
