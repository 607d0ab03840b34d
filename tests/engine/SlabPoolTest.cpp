// Blocks of one size side by side, freed slots reused last first, and engine objects made there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <set>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/SlabPool.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/testing/EngineFixture.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__, while Clang answers through __has_feature, which other
// compilers may not know; hence the nested test. If neither applies the macro stays undefined,
// which #if reads as 0.
#define POOL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POOL_TEST_ASAN 1
#endif
#endif
#if POOL_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace engine {
namespace {

// As integers, addresses can be taken modulo an alignment and compared even when they belong to
// unrelated blocks.
std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

struct SizeRow {
  std::size_t size;
  std::size_t slot;  // the distance between blocks made one after another
};
// Found by GoogleTest through the argument's namespace; without it a failing row would be printed
// as raw bytes.
void PrintTo(const SizeRow& row, std::ostream* out) { *out << "size " << row.size << " slot " << row.slot; }

class SlabPoolSizes : public ::testing::TestWithParam<SizeRow> {};

TEST_P(SlabPoolSizes, BlocksOfOneSizeLieInOrderAlignedAcrossChunks) {
  const SizeRow row = GetParam();
  SlabPool pool;
  std::vector<char*> blocks;
  // Fills three chunks and needs a fourth for a single block, so the run crosses three chunk
  // borders.
  const std::size_t count = 3 * SlabPool::kSlotsPerChunk + 1;
  for (std::size_t i = 0; i < count; ++i) {
    blocks.push_back(static_cast<char*>(pool.Allocate(row.size)));
    // The value is cut to one byte, so it differs between neighbours. A block that overlaps the
    // next one loses its last byte to it, which the check below notices.
    std::memset(blocks.back(), static_cast<int>(i), row.size);  // the whole block is usable
  }
  EXPECT_EQ(pool.ChunkCount(), 4u);
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_EQ(Address(blocks[i]) % SlabPool::kGranule, 0u) << i;
    EXPECT_EQ(static_cast<unsigned char>(blocks[i][row.size - 1]), static_cast<unsigned char>(i)) << i;
    // The first block of a chunk is left out, because separate chunks may lie anywhere in memory.
    if (i % SlabPool::kSlotsPerChunk != 0) {
      EXPECT_EQ(blocks[i] - blocks[i - 1], static_cast<std::ptrdiff_t>(row.slot)) << i;
    }
  }
  for (char* block : blocks) pool.Free(block, row.size);
}

// Sizes on either side of a class edge. A slot is the size rounded up to a multiple of 16: 16
// stays 16, 17 becomes 32 and 200 becomes 13 * 16 = 208.
INSTANTIATE_TEST_SUITE_P(EverySizeClassEdge, SlabPoolSizes,
                         ::testing::Values(SizeRow{1, 16}, SizeRow{16, 16}, SizeRow{17, 32}, SizeRow{200, 208},
                                           SizeRow{1023, 1024}, SizeRow{SlabPool::kLargest, 1024}));

TEST(SlabPool, EverySizeClassIsAlignedAndKeepsItsOwnChunks) {
  SlabPool pool;
  std::vector<void*> blocks;
  // Starts at 1 and moves on by one granule, so each size lands in the next class: 1, 17, 33 and
  // so on for a granule of 16.
  for (std::size_t size = 1; size <= SlabPool::kLargest; size += SlabPool::kGranule) {
    blocks.push_back(pool.Allocate(size));
    EXPECT_EQ(Address(blocks.back()) % SlabPool::kGranule, 0u) << size;
  }
  // One block per class gives one chunk per class, so no two classes share a chunk.
  EXPECT_EQ(pool.ChunkCount(), SlabPool::kLargest / SlabPool::kGranule);
  // Free() has to be told the size of the block, so the sizes are counted up again in the order of
  // allocation.
  std::size_t size = 1;
  for (void* block : blocks) {
    pool.Free(block, size);
    size += SlabPool::kGranule;
  }
}

TEST(SlabPool, ReusesTheLastFreedSlotFirst) {
  SlabPool pool;
  void* a = pool.Allocate(40);
  void* b = pool.Allocate(40);
  void* c = pool.Allocate(40);
  // a goes back first and c second, so c must come out before a.
  pool.Free(a, 40);
  pool.Free(c, 40);
  void* other = pool.Allocate(100);  // another size class leaves these slots alone
  EXPECT_EQ(pool.Allocate(33), c);    // same class as 40
  EXPECT_EQ(pool.Allocate(40), a);
  // Both freed slots are taken again and b is still held, so the pool goes on behind c in the same
  // chunk.
  EXPECT_GT(Address(pool.Allocate(40)), Address(c));  // then fresh slots again
  pool.Free(b, 40);
  pool.Free(other, 100);
}

TEST(SlabPool, BlocksFreedInAnyOrderAreAllReusedWithoutNewChunks) {
  SlabPool pool;
  const std::size_t count = 2 * SlabPool::kSlotsPerChunk + 5;
  std::vector<void*> blocks;
  for (std::size_t i = 0; i < count; ++i) blocks.push_back(pool.Allocate(96));
  const std::size_t chunks = pool.ChunkCount();
  std::vector<void*> shuffled = blocks;
  // A repeatable shuffle. It does nothing but swap entries, so each block is still there once and
  // is freed once.
  for (std::size_t i = 0; i < count; ++i) std::swap(shuffled[i], shuffled[(i * 7919 + 13) % count]);
  for (void* block : shuffled) pool.Free(block, 96);
  std::vector<void*> again;
  for (std::size_t i = 0; i < count; ++i) again.push_back(pool.Allocate(96));
  EXPECT_EQ(pool.ChunkCount(), chunks);
  // Sets ignore the order. A slot handed out twice would make the first set smaller, and a new
  // slot would add an unknown address.
  EXPECT_EQ(std::set<void*>(again.begin(), again.end()), std::set<void*>(blocks.begin(), blocks.end()));
  for (void* block : again) pool.Free(block, 96);
}

TEST(SlabPool, LargerBlocksComeFromTheHeap) {
  SlabPool pool;
  // One byte more than the largest class. The memset shows that the whole block can be written,
  // and the chunk count that no slot was used.
  void* big = pool.Allocate(SlabPool::kLargest + 1);
  std::memset(big, 1, SlabPool::kLargest + 1);
  EXPECT_EQ(pool.ChunkCount(), 0u);
  pool.Free(big, SlabPool::kLargest + 1);
}

#if POOL_TEST_ASAN
TEST(SlabPool, AFreedSlotIsPoisonedUntilHandedOutAgain) {
  SlabPool pool;
  char* block = static_cast<char*>(pool.Allocate(64));
  // 64 is a whole slot, so this address starts the neighbour. It is merely passed to the poison
  // query and never read.
  char* neverUsed = block + 64;  // the chunk's next fresh slot
  EXPECT_TRUE(__asan_address_is_poisoned(neverUsed));
  EXPECT_FALSE(__asan_address_is_poisoned(block + 63));
  pool.Free(block, 64);
  EXPECT_TRUE(__asan_address_is_poisoned(block));
  EXPECT_TRUE(__asan_address_is_poisoned(block + 63));
  // The same slot comes back, and handing it out has to lift the poison up to its last byte.
  EXPECT_EQ(pool.Allocate(64), block);
  EXPECT_FALSE(__asan_address_is_poisoned(block + 63));
  pool.Free(block, 64);
}
#endif

// Needs 64-byte alignment, stricter than the 16-byte step between slots, so slot alignment alone
// would not be enough.
struct alignas(64) WideComponent : Component {
  ENGINE_COMPONENT(WideComponent)
  float lanes[16] = {};
};

// Twice the largest slot size, so an object of this class cannot fit in any slot.
struct HugeComponent : Component {
  ENGINE_COMPONENT(HugeComponent)
  char bytes[SlabPool::kLargest * 2] = {};
};

class ObjectBlocks : public engine::testing::EngineFixture {};

// Checks both the alignment the class asks for and the pool's granule, which may be the stricter
// of the two.
template <class T>
void ExpectAligned(GameObject& object) {
  T* component = object.AddComponent<T>();
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(Address(component) % alignof(T), 0u) << T::TypeName;
  EXPECT_EQ(Address(component) % SlabPool::kGranule, 0u) << T::TypeName;
}

TEST_F(ObjectBlocks, EveryKindOfObjectIsAlignedForItsClass) {
  GameObject* object = GameObject::Create("Holder");
  EXPECT_EQ(Address(object) % alignof(GameObject), 0u);
  ExpectAligned<BoxCollider>(*object);
  ExpectAligned<SphereCollider>(*object);
  ExpectAligned<CapsuleCollider>(*object);
  ExpectAligned<NavMeshAgent>(*object);
  ExpectAligned<Animator>(*object);
  ExpectAligned<WideComponent>(*object);
  ExpectAligned<HugeComponent>(*object);
  Step();
}

TEST_F(ObjectBlocks, ADestroyedObjectsSlotIsTheNextOneMade) {
#if POOL_TEST_ASAN
  // Leaves the test at run time; the lines below are still compiled in this build.
  GTEST_SKIP() << "objects come from the sanitizer's heap";
#endif
  GameObject* first = GameObject::Create("First");
  GameObject* second = GameObject::Create("Second");
  Destroy(first);
  // Lets the destruction finish. The slot can be reused after that, not right after Destroy().
  Step();
  EXPECT_EQ(GameObject::Create("Newcomer"), first);
  // second is still alive, so its slot must not be handed out.
  EXPECT_NE(GameObject::Create("Another"), second);
}

}  // namespace
}  // namespace engine
