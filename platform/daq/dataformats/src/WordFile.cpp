/*
 * Reads a whole file as 32-bit words in host byte order, refusing a file whose byte count is not a
 * multiple of 4.
 */
#include "DAQDataFormats/WordFile.h"
#include "DAQDataFormats/detail/Words.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace daqdataformats {

std::vector<std::uint32_t> readWordFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    DAQDATAFORMATS_FAIL("WordFile", "cannot open " + path + " for reading");
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
  if (in.bad())
    DAQDATAFORMATS_FAIL("WordFile", "reading " + path + " failed");
  // A 10-byte file is refused here, not shortened to 2 words.
  if (bytes.size() % 4 != 0)
    DAQDATAFORMATS_FAIL("WordFile", path + " holds " + std::to_string(bytes.size()) +
                                        " bytes, not a whole number of 32-bit words");
  std::vector<std::uint32_t> words(bytes.size() / 4);
  // An empty file gives an empty vector; the copy is skipped because its data pointer may be null.
  if (!bytes.empty())
    std::memcpy(words.data(), bytes.data(), bytes.size());
  return words;
}

} // namespace daqdataformats
