#pragma once

#include "art_root_io/FileMetadata.h"
#include "art_root_io/OutputTree.h"
#include "canvas/Persistency/Provenance/BranchDescription.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TFile;

namespace art {
class PartialOutputFile;
class Principal;
} // namespace art

namespace art::root_io {

/// An event file being written: the trees "Events", "SubRuns" and "Runs", one branch per product
/// kind (named after BranchDescription::branchName) plus the auxiliary branch, and on Close the
/// metadata. The branches of a tree are fixed by its first entry: the product kinds of the
/// registry that `keep` accepts. A product's branch is compressed at its wrapper dictionary's
/// "compression" property (a zlib level) when it has one, else at the file's setting.
class RootOutputFile {
public:
  /// Which product kinds to store.
  using Selector = std::function<bool(BranchDescription const&)>;

  /// Starts `fileName` with compression `compressionLevel` (zlib, 0 for none). The file is
  /// written under a temporary name (see PartialOutputFile) and replaces `fileName` on Close;
  /// a file destroyed without Close leaves `fileName` as it was.
  RootOutputFile(const std::string& fileName, int compressionLevel, Selector keep);
  ~RootOutputFile();
  RootOutputFile(const RootOutputFile&) = delete;
  RootOutputFile& operator=(const RootOutputFile&) = delete;

  /// Appends an entry for `principal` to its tree; `auxiliary` is the address of its
  /// EventAuxiliary, SubRunAuxiliary or RunAuxiliary.
  void Write(Principal const& principal, const void* auxiliary);
  /// Finishes the trees, writes the metadata, closes the file and moves it over the final name;
  /// when that fails the final name keeps what it held and art::Exception says why.
  void Close();

private:
  struct TreeState;
  TreeState& Prepare(Principal const& principal);

  std::string fFileName;
  int fCompression;
  Selector fKeep;
  std::unique_ptr<PartialOutputFile> fPartial; // before fFile: removed after it is released
  std::unique_ptr<TFile> fFile;
  std::vector<std::unique_ptr<TreeState>> fTrees;
  FileMetadata fMetadata;
  bool fClosed = false;
};

} // namespace art::root_io
