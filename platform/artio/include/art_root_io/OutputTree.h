#pragma once

#include "root/persist/ObjectStreamer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TFile;

namespace art::root_io {

/// A tree of an event file being written: one unsplit object branch per stored type (ROOT's
/// TBranchElement with fID -1 and a TLeafElement), each entry the object's members as the generic
/// streamer writes them, without the object's own record header (as ROOT stores the object of an
/// unsplit top-level branch); baskets of about 32 kB go to the file as they fill,
/// each compressed at its branch's setting. Finish() writes the tree record (TTree version 20)
/// and records the StreamerInfo of every class stored.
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
  long long GetEntries() const { return fEntries; }
  /// Writes the last baskets and the tree record; nothing can be filled afterwards.
  void Finish();

private:
  struct Branch;
  class Record;
  void WriteBasket(Branch& branch);

  TFile& fFile;
  std::string fName;
  std::string fTitle;
  std::vector<std::unique_ptr<Branch>> fBranches;
  long long fEntries = 0;
  bool fFinished = false;
  root::persist::ObjectStreamer fStreamer;
};

}  // namespace art::root_io
