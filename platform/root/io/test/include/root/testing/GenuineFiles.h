#pragma once

#include <string>
#include <string_view>

namespace root::testing {

/// The folder of the ROOT files written by genuine ROOT, each kept with its source in the
/// folder's README.
inline constexpr const char* kGenuineFileDirectory = ROOT_TESTING_DATA_DIR "/";

/// The path of the genuine ROOT file `name`.
inline std::string GenuineFile(std::string_view name) {
  return std::string(kGenuineFileDirectory).append(name);
}

} // namespace root::testing
