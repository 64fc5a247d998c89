#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace daqdataformats {

/// Base of every DAQ-format record: a sequence of 32-bit words (host byte order) whose first
/// word carries the record's marker and version, and a maximum size in words that the record
/// never exceeds (growing past it throws DataFormatException instead of truncating).
class RawDAQData {
public:
  virtual ~RawDAQData() = default;

  /// Size of the record in 32-bit words, as it is written to a file.
  virtual std::uint32_t sizeofdata() const { return static_cast<std::uint32_t>(fWords.size()); }
  /// Start of the record's words.
  const std::uint32_t* getBuffer() const { return fWords.data(); }
  /// The record's words (sizeofdata() of them).
  std::span<const std::uint32_t> words() const { return {fWords.data(), sizeofdata()}; }
  /// Largest size the record may grow to, in words.
  std::uint32_t getMaxSize() const { return fMaxWords; }

protected:
  /// A record of class `className` with `headerWords` zero words and room for `maxWords`;
  /// throws DataFormatException when the header does not fit.
  RawDAQData(const char* className, std::uint32_t maxWords, std::uint32_t headerWords);
  RawDAQData(const RawDAQData&) = default;
  RawDAQData& operator=(const RawDAQData&) = default;

  /// Keeps the first `words` words (used when a size field says the record is shorter).
  void truncate(std::uint32_t words);
  /// Appends `words`; throws DataFormatException when the record would exceed its maximum.
  void append(std::span<const std::uint32_t> words);
  /// Checks that `words` holds at least `needed` words for a record being read; throws
  /// DataFormatException otherwise.
  static void requireWords(const char* className, std::span<const std::uint32_t> words,
                           std::uint64_t needed);

  const char* fClassName;
  std::uint32_t fMaxWords;
  std::vector<std::uint32_t> fWords;
};

} // namespace daqdataformats
