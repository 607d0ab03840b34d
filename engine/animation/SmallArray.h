#pragma once
// An array whose length is set once per use: up to N elements lie inside its owner, more in a
// block of their own. The common small case then reads no second block.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

namespace engine {

template <class T, std::size_t N>
class SmallArray {
 public:
  // `n` value-initialised elements in place of what was held.
  void Assign(std::size_t n) {
    heap_ = n > N ? std::make_unique<T[]>(n) : nullptr;
    std::fill(std::begin(inline_), std::end(inline_), T{});
    size_ = static_cast<std::uint32_t>(n);
  }

  std::size_t size() const { return size_; }
  T* data() { return size_ <= N ? inline_ : heap_.get(); }
  const T* data() const { return size_ <= N ? inline_ : heap_.get(); }
  T& operator[](std::size_t i) { return data()[i]; }
  const T& operator[](std::size_t i) const { return data()[i]; }
  T* begin() { return data(); }
  T* end() { return data() + size_; }

 private:
  std::uint32_t size_ = 0;
  T inline_[N]{};
  std::unique_ptr<T[]> heap_;
};

}  // namespace engine
