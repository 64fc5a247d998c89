#pragma once

#include <string>

namespace art {

/// Loads persistence dictionaries on demand. The build's dictionary index (lines
/// "<type name>\t<library path>") is read from the file named by the environment variable
/// VESK_DICTIONARY_INDEX, else from the path compiled into the framework. A loaded library stays
/// loaded; its initialisers register its types with the reflection registry.
class DictionaryLoader {
public:
  /// The path of the dictionary index the job uses.
  static std::string indexPath();
  /// The library that holds the dictionary of `typeName` ("" when the index has none).
  static std::string libraryFor(std::string const& typeName);
  /// Loads the dictionary of `typeName`; false when the index has none. A library that cannot be
  /// loaded is a DictionaryNotFound error naming the type and the library.
  static bool load(std::string const& typeName);
};

} // namespace art
