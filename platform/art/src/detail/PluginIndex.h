#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace art::detail {

/// The build's index of plug-ins: lines "<kind>\t<name>\t<library path>", kind = module, source,
/// service or output. Read from the file named by the environment variable VESK_PLUGIN_INDEX,
/// else from the path compiled into the framework.
class PluginIndex {
public:
  /// Reads the index file; FileOpenError when it cannot be read, Configuration error (with the
  /// line number) for a malformed line.
  explicit PluginIndex(std::string path);
  /// The index the job uses (environment variable, then compiled-in default).
  static PluginIndex const& forJob();

  /// The library of plug-in `name` of `kind`, or "" when the index has none.
  std::string const& library(std::string const& kind, std::string const& name) const;
  /// The names of every plug-in of `kind`, sorted.
  std::vector<std::string> names(std::string const& kind) const;
  std::string const& path() const noexcept { return path_; }

private:
  std::string path_;
  std::map<std::pair<std::string, std::string>, std::string> libraries_;
};

/// Loads a shared library (kept loaded for the rest of the process) and finds a C symbol in it.
/// Errors name the library and the symbol.
void* loadSymbol(std::string const& library, std::string const& symbol);

} // namespace art::detail
