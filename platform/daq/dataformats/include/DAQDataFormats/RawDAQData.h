#pragma once

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace daqdataformats {

/// Base of every DAQ-format record: a sequence of 32-bit words (host byte order) whose first
/// word carries the record's marker and version. A record grows as long as its header's 32-bit
/// size field can express its size; growing past that throws DataFormatException instead of
/// truncating.
class RawDAQData {
public:
  /// The most words a 32-bit size field can express.
  static constexpr std::uint64_t kMaxWords = 0xFFFFFFFFull;
  /// Words a record keeps inside itself: the many small records of an event (nanoslices,
  /// micro-slices of a few hits) need no memory of their own and lie next to their objects.
  static constexpr std::size_t kInlineWords = 8;
  /// The words; memory grows by doubling, so that each word is copied a few times at most.
  using Words = boost::container::small_vector<
      std::uint32_t, kInlineWords, void,
      boost::container::small_vector_options_t<
          boost::container::growth_factor<boost::container::growth_factor_100>>>;

  virtual ~RawDAQData() = default;

  /// Size of the record in 32-bit words, as it is written to a file.
  virtual std::uint32_t sizeofdata() const { return static_cast<std::uint32_t>(fWords.size()); }
  /// Start of the record's words.
  const std::uint32_t* getBuffer() const { return fWords.data(); }
  /// The record's words (sizeofdata() of them).
  std::span<const std::uint32_t> words() const { return {fWords.data(), sizeofdata()}; }
  /// Words the record has memory for: kInlineWords at least, which lie inside it.
  std::size_t capacity() const { return fWords.capacity(); }
  /// Reserves memory for a record of `words` words (it still grows past them as needed).
  void reserve(std::uint64_t words);
  /// Keeps only the record's sizeofdata() words and gives back the memory beyond them (a
  /// record that grew for one large event does not keep that memory).
  void releaseRoom();

protected:
  /// A record of class `className` with `headerWords` zero words; when it first grows past
  /// them, memory for `room` words is reserved at once (it may still grow beyond).
  RawDAQData(const char* className, std::uint32_t room, std::uint32_t headerWords);
  RawDAQData(const RawDAQData&) = default;
  RawDAQData(RawDAQData&&) noexcept = default;
  RawDAQData& operator=(const RawDAQData&) = default;
  RawDAQData& operator=(RawDAQData&&) noexcept = default;

  /// Keeps the first `words` words (used when a size field says the record is shorter).
  void truncate(std::uint32_t words) {
    if (words < fWords.size())
      fWords.resize(words);
  }
  /// Throws DataFormatException when `added` more words would outgrow the 32-bit size field.
  void requireRoom(std::uint64_t added) const {
    if (fWords.size() + added > kMaxWords)
      failRoom(added);
  }
  /// Appends `words` (which do not lie in the record itself); throws DataFormatException
  /// (requireRoom) when they do not fit.
  void append(std::span<const std::uint32_t> words) {
    requireRoom(words.size());
    const std::size_t size = fWords.size();
    if (size + words.size() > fWords.capacity())
      makeRoom(words.size());
    // Records grow by a few words at a time: the words go in place, without zeroing them first.
    fWords.resize(size + words.size(), boost::container::default_init);
    std::copy(words.begin(), words.end(), fWords.data() + size);
  }
  /// Replaces the words by `words`.
  void assignWords(std::span<const std::uint32_t> words) {
    fWords.assign(words.data(), words.data() + words.size());
  }
  /// Checks that `words` holds at least `needed` words for a record being read; throws
  /// DataFormatException otherwise.
  static void requireWords(const char* className, std::span<const std::uint32_t> words,
                           std::uint64_t needed);

  const char* fClassName;
  std::uint32_t fRoom;
  Words fWords;

private:
  /// Makes memory for `added` more words: fRoom words when less is held, else twice as much.
  void makeRoom(std::size_t added);
  [[noreturn]] void failRoom(std::uint64_t added) const;
};

} // namespace daqdataformats
