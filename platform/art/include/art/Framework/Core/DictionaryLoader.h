#pragma once

#include <string>

namespace art {

/// Loads persistence dictionaries on demand. The build's dictionary index (lines
/// "<type name>\t<library path>") is read from the file named by the environment variable
/// VESK_DICTIONARY_INDEX, else from the path compiled into the framework. A loaded library stays
/// loaded; its initialisers register its types with the reflection registry. With auto-loading
/// on, the registry loads the dictionary of every class it meets and does not hold (a member, a
/// base, a container element, a Ptr target, an association's sides), so a dictionary needs no
/// link to the dictionaries of the types its classes are made of.
class DictionaryLoader {
public:
  /// The path of the dictionary index the job uses.
  static std::string indexPath();
  /// The library that holds the dictionary of `typeName` ("" when the index has none).
  static std::string libraryFor(std::string const& typeName);
  /// Loads the dictionary of `typeName`; false when the index has none. A library that cannot be
  /// loaded is a DictionaryNotFound error naming the type and the library.
  static bool load(std::string const& typeName);
  /// Makes the reflection registry ask load() for every class it does not hold (the framework
  /// turns this on for every job).
  static void enableAutoLoading();
};

} // namespace art
