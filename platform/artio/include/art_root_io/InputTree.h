#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

class TFile;
class TTree;
class TBranch;

namespace root::persist {
class ObjectStreamer;
}

namespace art::root_io {

/// A tree of an event file being read: finds the baskets of its object branches through their
/// basket tables and hands each entry's record to the generic streamer. Every inconsistency of
/// the tables or baskets is a root::IOError naming the file, tree and branch.
class InputTree {
public:
  /// The tree `name` of `file` (which must outlive it); throws root::IOError when the file has no
  /// such tree.
  InputTree(TFile& file, const std::string& name);
  ~InputTree();
  InputTree(const InputTree&) = delete;
  InputTree& operator=(const InputTree&) = delete;

  /// Number of entries.
  long long GetEntries() const;
  /// Whether the tree has a top-level branch `branchName`.
  bool HasBranch(const std::string& branchName) const;
  /// Reads entry `entry` of branch `branchName` (the object's members, without a record header,
  /// as ROOT stores the object of an unsplit top-level branch) into the existing object at `object`
  /// of the registered type `className`, with `streamer`.
  void ReadEntry(const std::string& branchName, long long entry, const std::string& className,
                 root::persist::ObjectStreamer& streamer, void* object);

private:
  struct Basket;
  struct BranchState;
  BranchState& State(const std::string& branchName);
  void LoadBasket(BranchState& state, int index);

  TFile& fFile;
  std::string fName;
  std::unique_ptr<TTree> fTree;
  std::unordered_map<std::string, std::unique_ptr<BranchState>> fStates; // by branch name
};

} // namespace art::root_io
