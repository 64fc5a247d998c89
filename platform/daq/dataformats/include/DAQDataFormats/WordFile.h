#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace daqdataformats {

/// The 32-bit words (host byte order) of the file at `path`; throws DataFormatException when
/// the file cannot be read or its length is not a whole number of words.
std::vector<std::uint32_t> readWordFile(const std::string& path);

} // namespace daqdataformats
