/*
 * Serves small blocks from chunks kept per size class. Allocate tries the class's freed list
 * first, then the unused rest of its newest chunk, and adds a chunk only when both are empty. Free
 * must receive the size given to Allocate, since the class is worked out from it again. The object
 * functions at the end use one shared pool, or the global heap under the address sanitizer.
 */
#include "engine/core/SlabPool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_ADDRESS_SANITIZER 1
#endif
#endif

#if ENGINE_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#define POISON_BLOCK(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define UNPOISON_BLOCK(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define POISON_BLOCK(block, size) ((void)(block), (void)(size))
#define UNPOISON_BLOCK(block, size) ((void)(block), (void)(size))
#endif

namespace engine {
namespace {
constexpr std::align_val_t kChunkAlignment{64};  // a chunk starts on a cache line
}

SlabPool::~SlabPool() {
  for (const Chunk& chunk : chunks_) {
    UNPOISON_BLOCK(chunk.start, chunk.bytes);
    ::operator delete(chunk.start, kChunkAlignment);
  }
}

// Call only when the class has no fresh slots left: the range is overwritten, and unused slots
// would be lost.
void SlabPool::AddChunk(SizeClass& sizeClass, std::size_t slotSize) {
  const std::size_t bytes = slotSize * kSlotsPerChunk;
  char* chunk = static_cast<char*>(::operator new(bytes, kChunkAlignment));
  chunks_.push_back({chunk, bytes});
  POISON_BLOCK(chunk, bytes);
  sizeClass.fresh = chunk;
  sizeClass.freshEnd = chunk + bytes;
}

void* SlabPool::Allocate(std::size_t size) {
  // Size 0 would make ClassOf wrap below zero. As an example, size 40 gives class 2, whose slots
  // are 48 bytes.
  if (size == 0) size = 1;
  if (size > kLargest) return ::operator new(size);
  const std::size_t number = ClassOf(size);
  const std::size_t slotSize = SlotSize(number);
  SizeClass& sizeClass = classes_[number];
  if (FreeSlot* slot = sizeClass.freed) {
    // The link to the next freed slot lies inside the poisoned block, so it must be unpoisoned
    // before it is read.
    UNPOISON_BLOCK(slot, slotSize);
    sizeClass.freed = slot->next;
    return slot;
  }
  if (sizeClass.fresh == sizeClass.freshEnd) AddChunk(sizeClass, slotSize);
  char* block = sizeClass.fresh;
  sizeClass.fresh += slotSize;
  UNPOISON_BLOCK(block, slotSize);
  return block;
}

void SlabPool::Free(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size == 0) size = 1;
  if (size > kLargest) return ::operator delete(block);
  const std::size_t number = ClassOf(size);
  SizeClass& sizeClass = classes_[number];
  FreeSlot* slot = static_cast<FreeSlot*>(block);
  // The link overwrites the block's first bytes and has to be written before the block is
  // poisoned.
  slot->next = sizeClass.freed;
  sizeClass.freed = slot;
  POISON_BLOCK(block, SlotSize(number));
}

// Under the address sanitizer objects come from the global heap, whose quarantine keeps catching
// a use after free long after the block would have been reused here.
#if ENGINE_ADDRESS_SANITIZER
void* AllocateObjectBlock(std::size_t size) { return ::operator new(size); }
void FreeObjectBlock(void* block, std::size_t) noexcept { ::operator delete(block); }
#else
namespace {
SlabPool& ObjectPool() {
  static SlabPool& pool = *new SlabPool;  // never destroyed: objects may die during static teardown
  return pool;
}
}  // namespace
void* AllocateObjectBlock(std::size_t size) { return ObjectPool().Allocate(size); }
void FreeObjectBlock(void* block, std::size_t size) noexcept { ObjectPool().Free(block, size); }
#endif

}  // namespace engine
