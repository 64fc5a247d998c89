/*
 * Holds a growable array of 32-bit words that stays in the object's own fInline storage until it
 * needs more than kInlineWords. fData points either at fInline or at a heap array. Only a heap
 * array is ever freed, and isInline tells the two apart. moveTo, appendGrowing and assign each
 * switch storage and free the old heap array only after the words have been copied.
 */
#include "DAQDataFormats/detail/WordBuffer.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace daqdataformats::detail {

WordBuffer::WordBuffer(std::size_t size, std::uint32_t value)
    : fData(fInline), fSize(0), fCapacity(kInlineWords) {
  reserve(size);
  // The fill comes after reserve, so any size above the inline capacity has heap storage before it
  // is written.
  std::fill_n(fData, size, value);
  fSize = size;
}

WordBuffer::WordBuffer(const WordBuffer& other)
    : fData(fInline), fSize(0), fCapacity(kInlineWords) {
  assign({other.data(), other.size()});
}

// The new object starts empty and inline, so the move assignment below has no heap array of its
// own to free.
WordBuffer::WordBuffer(WordBuffer&& other) noexcept
    : fData(fInline), fSize(0), fCapacity(kInlineWords) {
  *this = std::move(other);
}

WordBuffer& WordBuffer::operator=(const WordBuffer& other) {
  if (this != &other)
    assign({other.data(), other.size()});
  return *this;
}

WordBuffer& WordBuffer::operator=(WordBuffer&& other) noexcept {
  if (this == &other)
    return *this;
  if (!isInline())
    delete[] fData;
  if (other.isInline()) {
    fData = fInline;
    // An inline source cannot hand over its storage, so its words are copied into this object's
    // own inline array.
    std::memcpy(fInline, other.fInline, other.fSize * sizeof(std::uint32_t));
    fCapacity = kInlineWords;
  } else {
    fData = other.fData;
    fCapacity = other.fCapacity;
  }
  fSize = other.fSize;
  // The source is left empty and inline, so its destructor frees nothing and the heap array taken
  // over has one owner.
  other.fData = other.fInline;
  other.fSize = 0;
  other.fCapacity = kInlineWords;
  return *this;
}

WordBuffer::~WordBuffer() {
  if (!isInline())
    delete[] fData;
}

void WordBuffer::reserve(std::size_t words) {
  if (words > fCapacity)
    moveTo(words);
}

void WordBuffer::appendGrowing(std::span<const std::uint32_t> words) {
  // New memory first: `words` may lie in the old memory.
  const std::size_t needed = fSize + words.size();
  // The capacity at least doubles: with capacity 10 and size 10, appending 3 words gives capacity
  // 20, and appending 25 gives 35.
  const std::size_t capacity = std::max(needed, 2 * fCapacity);
  std::unique_ptr<std::uint32_t[]> target(new std::uint32_t[capacity]);
  std::memcpy(target.get(), fData, fSize * sizeof(std::uint32_t));
  std::memcpy(target.get() + fSize, words.data(), words.size_bytes());
  if (!isInline())
    delete[] fData;
  fData = target.release();
  fCapacity = capacity;
  fSize = needed;
}

void WordBuffer::assign(std::span<const std::uint32_t> words) {
  // An array of exactly the new size is filled before the old one is freed, because words may
  // point into the old storage.
  if (words.size() > fCapacity) {
    std::unique_ptr<std::uint32_t[]> target(new std::uint32_t[words.size()]);
    std::memcpy(target.get(), words.data(), words.size_bytes());
    if (!isInline())
      delete[] fData;
    fData = target.release();
    fCapacity = words.size();
  } else if (!words.empty()) {
    // memmove is used because words may overlap this buffer's own storage. Empty input skips the
    // call, since its data pointer may be null.
    std::memmove(fData, words.data(), words.size_bytes());
  }
  fSize = words.size();
}

void WordBuffer::releaseMemory() {
  if (!isInline() && fCapacity > fSize)
    moveTo(fSize);
}

void WordBuffer::moveTo(std::size_t capacity) {
  std::uint32_t* target = capacity <= kInlineWords ? fInline : new std::uint32_t[capacity];
  // Shrinking while already inline has nothing to move.
  if (target == fData)
    return;
  std::memcpy(target, fData, fSize * sizeof(std::uint32_t));
  if (!isInline())
    delete[] fData;
  fData = target;
  // Any request up to kInlineWords falls back to the inline array, so the capacity never drops
  // below kInlineWords.
  fCapacity = capacity <= kInlineWords ? kInlineWords : capacity;
}

} // namespace daqdataformats::detail
