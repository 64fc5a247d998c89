#include "DAQDataFormats/RawDAQData.h"
#include "DAQDataFormats/DataFormatException.h"
#include "DAQDataFormats/detail/Words.h"

#include <string>

namespace daqdataformats {

namespace detail {

void throwFormatError(const char* function, const char* file, int line,
                      const std::string& className, const std::string& message) {
  throw DataFormatException(function, file, line, message, className, "");
}

} // namespace detail

RawDAQData::RawDAQData(const char* className, std::uint32_t maxWords, std::uint32_t headerWords)
    : fClassName(className), fMaxWords(maxWords) {
  if (headerWords > maxWords)
    DAQDATAFORMATS_FAIL(fClassName, "maximum size of " + std::to_string(maxWords) +
                                        " words is below the header's " +
                                        std::to_string(headerWords) + " words");
  fWords.assign(headerWords, 0u);
}

void RawDAQData::truncate(std::uint32_t words) {
  if (words < fWords.size())
    fWords.resize(words);
}

void RawDAQData::append(std::span<const std::uint32_t> words) {
  if (fWords.size() + words.size() > fMaxWords)
    DAQDATAFORMATS_FAIL(fClassName, "adding " + std::to_string(words.size()) + " words to " +
                                        std::to_string(fWords.size()) +
                                        " would exceed the maximum size of " +
                                        std::to_string(fMaxWords) + " words");
  fWords.insert(fWords.end(), words.begin(), words.end());
}

void RawDAQData::requireWords(const char* className, std::span<const std::uint32_t> words,
                              std::uint64_t needed) {
  if (words.size() < needed)
    DAQDATAFORMATS_FAIL(className, "record needs " + std::to_string(needed) + " words, only " +
                                       std::to_string(words.size()) + " are left");
}

} // namespace daqdataformats
