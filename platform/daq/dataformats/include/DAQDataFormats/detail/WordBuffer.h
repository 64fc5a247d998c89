#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace daqdataformats::detail {

/// The words of a record: a growable array of 32-bit words that keeps up to kInlineWords of
/// them inside itself, so that the many small records of an event (nanoslices, micro-slices of
/// a few hits) need no memory of their own and lie next to their objects.
class WordBuffer {
public:
  static constexpr std::size_t kInlineWords = 8;

  /// `size` words of `value`.
  WordBuffer(std::size_t size, std::uint32_t value);
  WordBuffer(const WordBuffer& other);
  WordBuffer(WordBuffer&& other) noexcept;
  WordBuffer& operator=(const WordBuffer& other);
  WordBuffer& operator=(WordBuffer&& other) noexcept;
  ~WordBuffer();

  std::size_t size() const { return fSize; }
  std::size_t capacity() const { return fCapacity; }
  std::uint32_t* data() { return fData; }
  const std::uint32_t* data() const { return fData; }
  std::uint32_t& operator[](std::size_t i) { return fData[i]; }
  const std::uint32_t& operator[](std::size_t i) const { return fData[i]; }
  const std::uint32_t* begin() const { return fData; }
  const std::uint32_t* end() const { return fData + fSize; }

  /// Makes room for `words` words in all, keeping the words held.
  void reserve(std::size_t words);
  /// Keeps the first `words` words (`words` not above size()).
  void shrink(std::size_t words) { fSize = words; }
  /// Appends `words` (room made as needed). Records grow by a few words at a time, once per
  /// nanoslice or micro-slice, so the case with room is handled here.
  void append(std::span<const std::uint32_t> words) {
    if (fSize + words.size() > fCapacity) {
      appendGrowing(words);
      return;
    }
    std::copy(words.begin(), words.end(), fData + fSize);
    fSize += words.size();
  }
  /// Replaces the words by `words`.
  void assign(std::span<const std::uint32_t> words);
  /// Gives back the memory beyond the words held (or all of it when they fit inside).
  void releaseMemory();

private:
  bool isInline() const { return fData == fInline; }
  /// append() when the words held and `words` need more memory than there is.
  void appendGrowing(std::span<const std::uint32_t> words);
  /// Moves the words to memory for `capacity` words (inside when they fit).
  void moveTo(std::size_t capacity);

  std::uint32_t* fData;
  std::size_t fSize;
  std::size_t fCapacity;
  std::uint32_t fInline[kInlineWords];
};

} // namespace daqdataformats::detail
