/*
 * Names a directory of the TFileService file by a path relative to the module being run. The
 * directory is made current on demand and created if absent. Paths stay strings until cd, so a
 * directory can be declared before the module label is known.
 */
#include "art_root_io/TFileDirectory.h"
#include "art_root_io/TFileService.h"

#include "TDirectory.h"
#include "TFile.h"

namespace art {

TFileDirectory::TFileDirectory(TFileService const& service, std::string relativePath,
                               std::string title)
    : service_{service}, relativePath_{std::move(relativePath)}, title_{std::move(title)} {}

TFileDirectory TFileDirectory::mkdir(std::string const& name, std::string const& title) const {
  // For example, mkdir("b") on "a" gives "a/b", and on the top directory gives "b".
  return TFileDirectory{service_, relativePath_.empty() ? name : relativePath_ + '/' + name, title};
}

std::string TFileDirectory::path() const {
  std::string const& label = service_.currentModuleLabel();
  if (label.empty())
    return relativePath_;
  // With label "trk" and relative path "hits", the path is "trk/hits". Outside a module, the path
  // starts at the top of the file.
  return relativePath_.empty() ? label : label + '/' + relativePath_;
}

TDirectory* TFileDirectory::cd() const {
  TFile& file = service_.file();
  std::string const where = path();
  TDirectory* directory = &file;
  // An empty path means the file itself, which needs no lookup or creation.
  if (!where.empty()) {
    directory = file.GetDirectory(where.c_str());
    if (directory == nullptr)
      directory = file.mkdir(where.c_str(), title_.c_str(), true);
  }
  directory->cd();
  return directory;
}

TFileDirectory::DirectoryGuard::DirectoryGuard(TFileDirectory const& directory) {
  directory.cd();
}

} // namespace art
