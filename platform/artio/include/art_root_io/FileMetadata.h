#pragma once

#include "canvas/Persistency/Provenance/BranchType.h"

#include <cstdint>
#include <string>
#include <vector>

class TFile;

namespace art::root_io {

/// One product kind stored in an event file: where it lives, its type, who made it, its branch.
struct StoredProduct {
  BranchType branchType = InEvent;
  std::string className;
  std::string moduleLabel;
  std::string instanceName;
  std::string processName;
  std::uint32_t productID = 0;
  std::string branchName;
};

/// The metadata an event file carries besides its trees: the product registry (which product
/// is in which branch, with its ProductID) and the process history. They are stored as TNamed
/// objects whose titles hold the text ("FileFormat", "ProductRegistry", "ProcessHistory"), so
/// that any ROOT reader can show them; the keys of the registry and the history have short titles
/// of their own, so that neither limits the number of products or processes.
struct FileMetadata {
  std::vector<StoredProduct> products;
  std::vector<std::string> processHistory;

  /// Writes the metadata keys into `file`.
  void Write(TFile& file) const;
  /// Reads the metadata of `file`; throws art::Exception (FileReadError) naming the file when it
  /// is not an event file or its metadata cannot be parsed.
  static FileMetadata Read(TFile& file);
};

/// The tree names of the three branch types: "Events", "SubRuns", "Runs".
const char* TreeName(BranchType branchType);
/// The auxiliary branch of each tree: "EventAuxiliary", "SubRunAuxiliary", "RunAuxiliary".
const char* AuxiliaryBranch(BranchType branchType);
/// The stored class of a product type: "art::Wrapper<T>" spelled as the registry spells it.
std::string WrapperName(const std::string& productClassName);

} // namespace art::root_io
