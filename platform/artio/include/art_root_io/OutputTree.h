#pragma once

#include "root/persist/ObjectStreamer.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

class TFile;
class TTree;

namespace art::root_io {

/// A tree of an event file being written: one unsplit object branch per stored type (a TTree
/// branch whose codec is the generic streamer), each entry the object's members without the
/// object's own record header (as ROOT stores the object of an unsplit top-level branch), each
/// branch compressed at its own setting. Finish() writes the last baskets and the tree record
/// with the StreamerInfo of every class stored. The file owns the tree.
class OutputTree {
public:
  /// A tree `name` in the top directory of `file` (open for writing; it must outlive the tree).
  OutputTree(TFile& file, std::string name, std::string title);
  ~OutputTree();
  OutputTree(const OutputTree&) = delete;
  OutputTree& operator=(const OutputTree&) = delete;

  /// Adds a branch `branchName` for objects of the registered type `className`, compressed at
  /// `compression` (algorithm*100 + level); returns its index. Only before the first Fill.
  std::size_t AddBranch(const std::string& branchName, const std::string& className,
                        int compression);
  /// Appends one entry: `objects[i]` is the object of branch i.
  void Fill(const std::vector<const void*>& objects);
  /// Number of entries.
  long long GetEntries() const;
  /// Writes the last baskets and the tree record; nothing can be filled afterwards.
  void Finish();

private:
  std::string fName;
  TTree* fTree; // owned by the file
  /// What the branches of one class share: the StreamerInfo records the class needs, and its
  /// stored checksum and version.
  struct StoredClass {
    root::StreamerInfoSet infos;
    std::uint32_t checksum = 0;
    std::int16_t classVersion = 0;
  };

  std::deque<const void*> fObjects; // what each branch writes at the next Fill (stable slots)
  bool fFinished = false;
  root::persist::ObjectStreamer fStreamer;
  std::map<std::string, StoredClass> fStoredClasses; // by class name; entries never move
};

} // namespace art::root_io
