#pragma once

// Internal to platform/engine: where nodes and components live. Scene objects are made and freed
// by the thousand (every widget is a few nodes and several components), so they take their memory
// from free lists by size, refilled from large chunks, instead of the general heap: a block freed
// is reused by the next object of its size. Blocks beyond kLargestBlock, and every block in a
// build with the address sanitizer (which must see each object's memory on its own), come from
// the general heap. The chunks live for the process. Main thread only, like the object table.

#include <cstddef>
#include <new>

namespace engine::detail {

void* takeSceneBlock(std::size_t size);
void giveSceneBlock(void* block, std::size_t size) noexcept;

// The allocation functions of Node and Component (and so of every component class).
struct SceneMemory {
    static void* operator new(std::size_t size) { return takeSceneBlock(size); }
    static void operator delete(void* block, std::size_t size) noexcept { giveSceneBlock(block, size); }
    // Over-aligned classes keep the general heap's aligned forms.
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* block, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(block, align);
    }
};

// A standard allocator over the same blocks, for the small lists scene objects keep.
template <class T>
struct SceneAllocator {
    using value_type = T;
    SceneAllocator() = default;
    template <class U>
    SceneAllocator(const SceneAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(takeSceneBlock(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) noexcept { giveSceneBlock(block, n * sizeof(T)); }
    friend bool operator==(SceneAllocator, SceneAllocator) { return true; }
};

} // namespace engine::detail
