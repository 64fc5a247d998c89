#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

namespace root::tree::detail {

/// A growable byte buffer whose new bytes are not zeroed first, for the basket being filled:
/// values are encoded straight into the space Extend returns.
class ByteBuffer {
public:
  std::size_t size() const { return fSize; }
  bool empty() const { return fSize == 0; }
  const std::uint8_t* data() const { return fData.get(); }
  std::uint8_t* data() { return fData.get(); }
  /// Forgets the contents (the storage is kept).
  void clear() { fSize = 0; }
  /// Makes room for `capacity` bytes in all.
  void reserve(std::size_t capacity) {
    if (capacity > fCapacity)
      Grow(capacity);
  }
  /// Adds `count` bytes at the end and returns where they start; the caller writes them.
  std::uint8_t* Extend(std::size_t count) {
    if (count > fCapacity - fSize)
      Grow(fSize + count);
    std::uint8_t* at = fData.get() + fSize;
    fSize += count;
    return at;
  }
  /// Appends `bytes`.
  void Append(std::span<const std::uint8_t> bytes) {
    if (!bytes.empty())
      std::memcpy(Extend(bytes.size()), bytes.data(), bytes.size());
  }
  std::span<const std::uint8_t> Bytes() const { return {fData.get(), fSize}; }

private:
  void Grow(std::size_t needed) {
    const std::size_t capacity = needed > 2 * fCapacity ? needed : 2 * fCapacity;
    std::unique_ptr<std::uint8_t[]> grown(new std::uint8_t[capacity]); // not zeroed
    if (fSize > 0)
      std::memcpy(grown.get(), fData.get(), fSize);
    fData = std::move(grown);
    fCapacity = capacity;
  }

  std::unique_ptr<std::uint8_t[]> fData;
  std::size_t fSize = 0;
  std::size_t fCapacity = 0;
};

} // namespace root::tree::detail
