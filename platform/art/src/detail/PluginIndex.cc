/*
 * Reads the build's tab-separated plug-in index into a map keyed by kind and name. It hands out
 * one shared index per process, whose path comes from VESK_PLUGIN_INDEX or the compiled-in
 * default. It also opens plug-in libraries to find their entry symbols, so a caller looks up a
 * path with library() and passes it to loadSymbol().
 */
#include "detail/PluginIndex.h"
#include "canvas/Utilities/Exception.h"

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#ifndef VESK_DEFAULT_PLUGIN_INDEX
// The build may define the path on the compiler command line; an unset or empty VESK_PLUGIN_INDEX
// falls back to it.
#define VESK_DEFAULT_PLUGIN_INDEX ""
#endif

namespace art::detail {

PluginIndex::PluginIndex(std::string path) : path_{std::move(path)} {
  std::ifstream in{path_};
  if (!in)
    throw Exception(errors::FileOpenError)
        << "Cannot read the plug-in index \"" << path_
        << "\" (set VESK_PLUGIN_INDEX to the build's vesk_plugins.index)\n";
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty())
      continue;
    std::size_t const first = line.find('\t');
    // With no first tab, second stays npos and the line is rejected without searching from past
    // npos. For "module\tfoo\t/lib/x.so" first is 6 and second is 10, so the name is substr(7, 3)
    // = "foo" and the library is everything after index 10, further tabs included. A repeated kind
    // and name keeps the last line.
    std::size_t const second = first == std::string::npos ? first : line.find('\t', first + 1);
    if (second == std::string::npos)
      throw Exception(errors::Configuration)
          << "Line " << number << " of the plug-in index \"" << path_
          << "\" is not \"<kind>\\t<name>\\t<library>\": " << line << "\n";
    libraries_[{line.substr(0, first), line.substr(first + 1, second - first - 1)}] =
        line.substr(second + 1);
  }
}

PluginIndex const& PluginIndex::forJob() {
  // A function-local static, so the environment is read once, on the first call, and later changes
  // are not seen; if the constructor throws, the next call tries again.
  static PluginIndex const index{[] {
    char const* fromEnvironment = std::getenv("VESK_PLUGIN_INDEX");
    return std::string{fromEnvironment != nullptr && *fromEnvironment != '\0'
                           ? fromEnvironment
                           : VESK_DEFAULT_PLUGIN_INDEX};
  }()};
  return index;
}

std::string const& PluginIndex::library(std::string const& kind, std::string const& name) const {
  // Static, so the returned reference stays valid after the call.
  static std::string const none;
  auto const found = libraries_.find({kind, name});
  return found == libraries_.end() ? none : found->second;
}

// The map orders keys by kind and then name, so the names come out sorted.
std::vector<std::string> PluginIndex::names(std::string const& kind) const {
  std::vector<std::string> found;
  for (auto const& [key, library] : libraries_)
    if (key.first == kind)
      found.push_back(key.second);
  return found;
}

void* loadSymbol(std::string const& library, std::string const& symbol) {
  // Plug-ins stay loaded: the objects they make are destroyed late, and code of theirs may run
  // until the end of the process.
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr)
    throw Exception(errors::Configuration)
        << "Cannot load the plug-in library \"" << library << "\": " << dlerror() << "\n";
  // Clears any pending error before the lookup.
  dlerror();
  void* address = dlsym(handle, symbol.c_str());
  if (address == nullptr)
    throw Exception(errors::Configuration)
        << "The plug-in library \"" << library << "\" has no symbol \"" << symbol << "\"\n";
  return address;
}

} // namespace art::detail
