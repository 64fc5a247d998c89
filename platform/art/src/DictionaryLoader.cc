#include "art/Framework/Core/DictionaryLoader.h"
#include "TClassTable.h"
#include "canvas/Utilities/Exception.h"

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <map>

#ifndef VESK_DEFAULT_DICTIONARY_INDEX
#define VESK_DEFAULT_DICTIONARY_INDEX ""
#endif

namespace art {

namespace {

/// The index, read once: type name -> library. A missing index file reads as empty.
std::map<std::string, std::string> const& index() {
  static std::map<std::string, std::string> const libraries = [] {
    std::map<std::string, std::string> entries;
    std::ifstream in{DictionaryLoader::indexPath()};
    std::string line;
    while (std::getline(in, line)) {
      std::size_t const tab = line.find('\t');
      if (tab != std::string::npos)
        entries.emplace(line.substr(0, tab), line.substr(tab + 1));
    }
    return entries;
  }();
  return libraries;
}

} // namespace

std::string DictionaryLoader::indexPath() {
  char const* fromEnvironment = std::getenv("VESK_DICTIONARY_INDEX");
  return fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment
                                                                : VESK_DEFAULT_DICTIONARY_INDEX;
}

std::string DictionaryLoader::libraryFor(std::string const& typeName) {
  auto const found = index().find(typeName);
  return found == index().end() ? std::string{} : found->second;
}

bool DictionaryLoader::load(std::string const& typeName) {
  std::string const library = libraryFor(typeName);
  if (library.empty())
    return false;
  // Local symbols: a dictionary exports nothing of its own (it is reached through the
  // registrations its initialisers make) and links the libraries it uses. The library stays
  // loaded for the rest of the process.
  if (dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL) == nullptr)
    throw Exception(errors::DictionaryNotFound)
        << "Cannot load the dictionary of " << typeName << " from \"" << library
        << "\": " << dlerror() << "\n";
  return true;
}

void DictionaryLoader::enableAutoLoading() {
  TClassTable::Instance().SetResolver(
      [](std::string_view name) { return load(std::string{name}); });
}

} // namespace art
