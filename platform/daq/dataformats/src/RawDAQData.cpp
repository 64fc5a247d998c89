#include "DAQDataFormats/RawDAQData.h"
#include "DAQDataFormats/DataFormatException.h"
#include "DAQDataFormats/detail/Words.h"

#include <algorithm>
#include <memory>
#include <string>

namespace daqdataformats {

namespace detail {

void throwFormatError(const char* function, const char* file, int line,
                      const std::string& className, const std::string& message) {
  throw DataFormatException(function, file, line, message, className, "");
}

} // namespace detail

RawDAQData::RawDAQData(const char* className, std::uint32_t room, std::uint32_t headerWords)
    : fClassName(className), fRoom(room), fWords(headerWords, 0u) {}

void RawDAQData::reserve(std::uint64_t words) {
  fWords.reserve(static_cast<std::size_t>(std::min(words, kMaxWords)));
}

void RawDAQData::releaseRoom() {
  truncate(sizeofdata());
  if (fWords.capacity() <= std::max(fWords.size(), kInlineWords))
    return;
  // A copy holds the words in as little memory as they need (inside it when they fit). The
  // words are made anew around it: assigning or swapping would move words that fit inside into
  // the memory held, and keep it.
  Words kept(fWords.begin(), fWords.end());
  std::destroy_at(&fWords);
  std::construct_at(&fWords, std::move(kept));
}

void RawDAQData::makeRoom(std::size_t added) {
  const std::size_t needed = fWords.size() + added;
  const std::size_t capacity = fWords.capacity();
  fWords.reserve(capacity < fRoom ? std::max<std::size_t>(fRoom, needed)
                                  : std::max(needed, 2 * capacity));
}

void RawDAQData::failRoom(std::uint64_t added) const {
  DAQDATAFORMATS_FAIL(fClassName, "adding " + std::to_string(added) + " words to " +
                                      std::to_string(fWords.size()) +
                                      " would take more words than its 32-bit size field "
                                      "can express");
}

void RawDAQData::requireWords(const char* className, std::span<const std::uint32_t> words,
                              std::uint64_t needed) {
  if (words.size() < needed)
    DAQDATAFORMATS_FAIL(className, "record needs " + std::to_string(needed) + " words, only " +
                                       std::to_string(words.size()) + " are left");
}

} // namespace daqdataformats
