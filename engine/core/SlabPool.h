#pragma once
// Blocks of one size side by side: a frame's passes over objects of one class then walk memory
// forward instead of hopping across the heap.
//
// Sizes are rounded up to a size class (a multiple of 16 bytes); each class takes its slots from
// chunks of its own, fresh slots in address order, so blocks made one after another lie one after
// another. A freed slot is the next one handed out (last freed, first reused). Chunks are kept
// until the pool dies. Blocks larger than the largest class come from the global heap.
// One thread only.

#include <array>
#include <cstddef>
#include <vector>

namespace engine {

class SlabPool {
 public:
  static constexpr std::size_t kGranule = 16;  // every block is aligned to this
  static constexpr std::size_t kLargest = 1024;
  static constexpr std::size_t kSlotsPerChunk = 64;

  SlabPool() = default;
  ~SlabPool();  // releases every chunk, with whatever is still in it
  SlabPool(const SlabPool&) = delete;
  SlabPool& operator=(const SlabPool&) = delete;

  void* Allocate(std::size_t size);
  // `size` as given to Allocate.
  void Free(void* block, std::size_t size) noexcept;
  std::size_t ChunkCount() const { return chunks_.size(); }

 private:
  struct FreeSlot {
    FreeSlot* next;
  };
  struct SizeClass {
    FreeSlot* freed = nullptr;  // last freed first
    char* fresh = nullptr;      // never handed out, up to freshEnd
    char* freshEnd = nullptr;
  };
  static constexpr std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }
  static constexpr std::size_t SlotSize(std::size_t sizeClass) { return (sizeClass + 1) * kGranule; }
  void AddChunk(SizeClass& sizeClass, std::size_t slotSize);

  std::array<SizeClass, kLargest / kGranule> classes_{};
  struct Chunk {
    char* start;
    std::size_t bytes;
  };
  std::vector<Chunk> chunks_;
};

// The pool engine objects and components are made in; lives as long as the process.
void* AllocateObjectBlock(std::size_t size);
void FreeObjectBlock(void* block, std::size_t size) noexcept;

}  // namespace engine
