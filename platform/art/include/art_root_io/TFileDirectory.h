#pragma once

#include "TDirectory.h"

#include <string>
#include <utility>

class TFile;

namespace art {

class TFileService;

/// A directory of the file service's file. Objects made through it (histograms, trees) are
/// created while the directory is current, so they attach to it; the directory (that is, the
/// file) owns them and writes them when the file service closes the file.
class TFileDirectory {
public:
  /// Makes a T in this directory from `args` (owned by the directory).
  template <class T, class... Args> T* make(Args&&... args) const {
    DirectoryGuard guard{*this};
    return new T(std::forward<Args>(args)...); // ROOT semantics: the current directory owns it
  }
  /// A subdirectory (created on first use); `title` is its title.
  TFileDirectory mkdir(std::string const& name, std::string const& title = "") const;
  /// Makes this directory the current one (creating it on first use) and returns it.
  TDirectory* cd() const;
  /// The directory's path below the file's top, e.g. "tracks/perView" ("" for the top).
  std::string path() const;

protected:
  TFileDirectory(TFileService const& service, std::string relativePath, std::string title);

private:
  /// Makes the directory current for its lifetime and restores the previous current directory
  /// (or none, when that directory was deleted meanwhile).
  class DirectoryGuard {
  public:
    explicit DirectoryGuard(TFileDirectory const& directory);

  private:
    TDirectory::TContext context_;
  };

  TFileService const& service_;
  std::string relativePath_; // below the current module's directory
  std::string title_;
};

} // namespace art
