/*
 * Owns the top-level branches and keeps three views over them: fBranchList, fLeafList holding the
 * leaves of every branch and sub-branch in order, and fBranchIndex, which looks branches up by
 * name at any depth. For writing, branches are added before the first Fill, each Fill asks every
 * branch to store one entry, and Write flushes the baskets before writing the tree record through
 * its member table. For reading, ReadMembers rebuilds the branches and the same views. GetEntry
 * either asks each branch to read, or, when a read plan covers the entry, decodes straight from
 * the planned windows. The plan is rebuilt whenever fPlanGeneration lags fReadGeneration; adding a
 * branch calls ForgetReadPlan.
 */
#include "TTree.h"

#include "TAttFill.h"
#include "TAttLine.h"
#include "TAttMarker.h"
#include "TBranchElement.h"
#include "TDirectory.h"
#include "TFile.h"
#include "TLeaf.h"
#include "detail/BranchPointer.h"
#include "detail/TreeRecords.h"
#include "root/ClassFactory.h"
#include "root/MemberTable.h"
#include "root/StreamerInfoSet.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace {

std::unique_ptr<TObject> ReadTree(root::ReadBuffer& buffer, int version) {
  auto tree = std::make_unique<TTree>();
  tree->ReadMembers(buffer, version);
  return tree;
}

const root::ReaderRegistration kTreeReader("TTree", &ReadTree);

} // namespace

TTree::TTree() = default;

TTree::TTree(const char* name, const char* title, int splitlevel)
    : TNamed(name, title), fSplitLevel(splitlevel) {
  // A new tree is placed in the current directory, as gDirectory stands at construction.
  SetDirectory(gDirectory);
}

TTree::~TTree() {
  if (fDirectory != nullptr)
    fDirectory->Remove(this);
}

void TTree::SetDirectory(TDirectory* directory) {
  // Returning early avoids removing the tree from its own directory and appending it again.
  if (directory == fDirectory)
    return;
  if (fDirectory != nullptr)
    fDirectory->Remove(this);
  fDirectory = directory;
  if (fDirectory != nullptr)
    fDirectory->Append(this);
}

TFile* TTree::GetCurrentFile() const {
  return fDirectory != nullptr ? fDirectory->GetFile() : nullptr;
}

TFile* TTree::GetWritableFile() const {
  // Null for a read-only directory, so callers can tell writable trees from readable ones.
  return fDirectory != nullptr && fDirectory->IsWritable() ? fDirectory->GetFile() : nullptr;
}

std::string TTree::FundamentalLeafList(const std::string& name, char code, std::size_t length) {
  // "x" with code 'D' and length 3 gives "x[3]/D". A length of 1 gives "x/D", and a name that
  // already has brackets, such as "x[n]", is kept: "x[n]/D".
  if (name.find('[') != std::string::npos || length <= 1)
    return name + "/" + code;
  return name + "[" + std::to_string(length) + "]/" + code;
}

TBranch* TTree::AddBranch(std::unique_ptr<TBranch> branch) {
  // The lookup covers sub-branches too, so a new top-level branch cannot reuse any indexed name.
  if (GetBranch(branch->GetName()) != nullptr) {
    throw std::invalid_argument("TTree " + std::string(GetName()) + ": a branch named " +
                                branch->GetName() + " exists already");
  }
  fBranches.push_back(std::move(branch));
  // A plan built without this branch would skip it on the fast read path.
  ForgetReadPlan();
  TBranch* added = fBranches.back().get();
  fBranchList.Add(added);
  CollectLeaves(*added);
  IndexBranch(*added);
  return added;
}

void TTree::IndexBranch(TBranch& branch) {
  fBranchIndex.emplace(branch.GetName(), &branch);
  for (TObject* sub : *branch.GetListOfBranches())
    IndexBranch(static_cast<TBranch&>(*sub));
}

void TTree::CollectLeaves(TBranch& branch) {
  for (TObject* leaf : *branch.GetListOfLeaves())
    fLeafList.Add(leaf);
  for (TObject* sub : *branch.GetListOfBranches())
    CollectLeaves(static_cast<TBranch&>(*sub));
}

TBranch* TTree::Branch(const char* name, void* address, const char* leaflist, int bufsize) {
  // Branches cannot be back-filled: they must exist before the first Fill.
  if (fEntries > 0) {
    throw std::logic_error("TTree::Branch: branch " + std::string(name) +
                           " added after entries were filled");
  }
  const int compression =
      GetCurrentFile() != nullptr ? GetCurrentFile()->GetCompressionSettings() : 101;
  auto branch = std::make_unique<TBranch>(this, name, address, leaflist, bufsize, compression);
  return AddBranch(std::move(branch));
}

TBranch* TTree::Branch(const char* name, const char* classname, void* addobj, int bufsize,
                       int splitlevel) {
  if (fEntries > 0) {
    throw std::logic_error("TTree::Branch: branch " + std::string(name) +
                           " added after entries were filled");
  }
  const int compression =
      GetCurrentFile() != nullptr ? GetCurrentFile()->GetCompressionSettings() : 101;
  auto branch = TBranchElement::MakeObjectBranch(this, name, classname, addobj, bufsize, splitlevel,
                                                 compression);
  return AddBranch(std::move(branch));
}

TBranch* TTree::Branch(const char* name, const char* classname, void* addobj,
                       root::tree::ObjectCodec codec, int bufsize) {
  if (fEntries > 0) {
    throw std::logic_error("TTree::Branch: branch " + std::string(name) +
                           " added after entries were filled");
  }
  const int compression =
      GetCurrentFile() != nullptr ? GetCurrentFile()->GetCompressionSettings() : 101;
  return AddBranch(TBranchElement::MakeUnsplitBranch(this, name, classname, addobj,
                                                     std::move(codec), bufsize, compression));
}

int TTree::Fill() {
  int bytes = 0;
  // Every top-level branch stores one entry, and the return value is the sum of their byte counts.
  for (const auto& branch : fBranches)
    bytes += branch->FillEntry();
  ++fEntries;
  return bytes;
}

TBranch* TTree::GetBranch(const char* name) const {
  const auto found = fBranchIndex.find(name);
  return found == fBranchIndex.end() ? nullptr : found->second;
}

TLeaf* TTree::GetLeaf(const char* name) const {
  const std::string wanted(name);
  // "branch/leaf" picks the leaf inside the named branch. A bare name takes the first matching
  // leaf in fLeafList order.
  if (const auto slash = wanted.find('/'); slash != std::string::npos) {
    TBranch* branch = GetBranch(wanted.substr(0, slash).c_str());
    return branch != nullptr ? branch->GetLeaf(wanted.substr(slash + 1).c_str()) : nullptr;
  }
  for (TObject* leaf : fLeafList) {
    if (wanted == leaf->GetName())
      return static_cast<TLeaf*>(leaf);
  }
  return nullptr;
}

int TTree::SetBranchAddress(const char* name, void* address) {
  TBranch* branch = GetBranch(name);
  if (branch == nullptr) {
    // Branches skipped while reading because of their class get a message naming that class, not
    // the unknown-branch one.
    if (const auto unreadable = fUnreadableBranches.find(name);
        unreadable != fUnreadableBranches.end()) {
      std::fprintf(stderr,
                   "Error in <TTree::SetBranchAddress>: branch %s of tree %s is a %s, which "
                   "this reader does not read\n",
                   name, GetName(), unreadable->second.c_str());
    } else {
      std::fprintf(stderr, "Error in <TTree::SetBranchAddress>: unknown branch -> %s\n", name);
    }
    return -5;
  }
  branch->SetAddress(address);
  return 0;
}

int TTree::GetEntry(long long entry, int getall) {
  // An entry out of range reads nothing and returns 0.
  if (entry < 0 || entry >= fEntries)
    return 0;
  // A nonzero getall goes branch by branch and bypasses the plan.
  if (getall != 0) {
    int bytes = 0;
    for (const auto& branch : fBranches)
      bytes += branch->GetEntry(entry, getall);
    return bytes;
  }
  if (fPlanGeneration == fReadGeneration && entry >= fPlanFirst && entry < fPlanEnd) {
    fPlanEntry = entry; // the entry the planned leaves hold (FollowEntryRead)
    for (const auto& window : fPlan)
      window.Decode(entry);
    // The fast path returns the byte count summed when the plan was built, not the bytes decoded
    // now.
    return fPlanBytes;
  }
  int bytes = 0;
  for (const auto& branch : fBranches)
    bytes += branch->ReadEntry(entry);
  if (fPlanGeneration != fReadGeneration)
    PlanReads(entry);
  return bytes;
}

void TTree::PlanReads(long long entry) {
  // Set even when planning fails below. fPlanFirst and fPlanEnd then stay 0 and no entry matches,
  // so no retry happens until the generation changes again.
  fPlanGeneration = fReadGeneration;
  // Leaves of the last plan that still follow fPlanEntry keep the entry they hold.
  for (const auto& window : fPlan)
    window.leaf->MarkEntryRead(window.leaf->EntryRead());
  fPlan.clear();
  fPlanFirst = 0;
  fPlanEnd = 0;
  long long first = std::numeric_limits<long long>::min();
  long long end = std::numeric_limits<long long>::max();
  int bytes = 0;
  // Every branch must supply a window holding the entry, or no plan is kept. The plan's range is
  // the overlap of all windows: [0, 100) and [50, 200) give [50, 100).
  for (const auto& branch : fBranches) {
    const root::tree::detail::FastWindow* window = branch->FastWindowFor(entry);
    if (window == nullptr) {
      fPlan.clear();
      return;
    }
    fPlan.push_back(*window);
    first = std::max(first, window->first);
    end = std::min(end, window->End());
    bytes += static_cast<int>(window->bytes);
  }
  fPlanFirst = first;
  fPlanEnd = end;
  fPlanBytes = bytes;
  fPlanEntry = entry;
  for (const auto& window : fPlan)
    window.leaf->FollowEntryRead(&fPlanEntry);
}

void TTree::FlushBaskets() {
  for (const auto& branch : fBranches)
    branch->FlushBaskets();
}

namespace {

// Adds the byte count of a branch and of all its sub-branches, using the compressed or the
// uncompressed total.
long long SumBytes(const TBranch& branch, bool zipped) {
  long long total = zipped ? branch.GetZipBytes() : branch.GetTotBytes();
  for (TObject* sub : *const_cast<TBranch&>(branch).GetListOfBranches()) {
    total += SumBytes(static_cast<const TBranch&>(*sub), zipped);
  }
  return total;
}

} // namespace

long long TTree::GetTotBytes() const {
  long long total = 0;
  for (const auto& branch : fBranches)
    total += SumBytes(*branch, false);
  return total;
}

long long TTree::GetZipBytes() const {
  long long total = 0;
  for (const auto& branch : fBranches)
    total += SumBytes(*branch, true);
  return total;
}

void TTree::Print(const char* /*option*/) const {
  std::printf("******************************************************************************\n");
  std::printf("*Tree    :%-10s: %-54s *\n", GetName(), GetTitle());
  std::printf("*Entries : %8lld : Total = %15lld bytes  File  Size = %10lld *\n", fEntries,
              GetTotBytes(), GetZipBytes());
  std::printf("******************************************************************************\n");
  for (const auto& branch : fBranches)
    branch->Print();
}

long long TTree::Scan(long long nentries) const {
  // A negative nentries prints no rows and is returned as it is.
  const long long last = std::min(nentries, fEntries);
  std::printf("************");
  for (int i = 0; i < fLeafList.GetSize(); ++i)
    std::printf("**************");
  std::printf("\n*    Row   *");
  for (TObject* object : fLeafList)
    std::printf(" %12.12s *", object->GetName());
  std::printf("\n");
  for (long long entry = 0; entry < last; ++entry) {
    std::printf("* %8lld *", entry);
    for (TObject* object : fLeafList) {
      auto* leaf = static_cast<TLeaf*>(object);
      leaf->GetBranch()->LoadEntry(entry);
      // Only element 0 of each leaf is shown. Unsupported and zero-length leaves get an empty
      // cell, and 'C' leaves show their text.
      if (!leaf->IsSupported() || leaf->GetLen() == 0) {
        std::printf(" %12s *", "");
      } else if (leaf->GetTypeCode() == 'C') {
        std::printf(" %12.12s *", leaf->GetString().c_str());
      } else {
        std::printf(" %12.6g *", leaf->GetValue(0));
      }
    }
    std::printf("\n");
  }
  return last;
}

int TTree::Write(const char* name, int option, int /*bufsize*/) const {
  if (fDirectory == nullptr || !fDirectory->IsWritable()) {
    std::fprintf(stderr, "Error in <TTree::Write>: tree %s has no writable directory\n", GetName());
    return 0;
  }
  // Writing the tree record requires every basket on file first: the record lists them.
  const_cast<TTree*>(this)->FlushBaskets();
  return fDirectory->WriteObject(*this, name, nullptr, option);
}

const root::MemberTable<TTree>& TTree::Members() {
  using Element = root::StreamerElement;
  using root::tree::detail::WriteObjectArray;
  // The drawing attributes, the tuning settings and the lists of aliases, friends, indices and
  // user objects are written with ROOT's default values and not read.
  static const root::MemberTable<TTree> table(
      root::MemberList<TTree>("TTree")
          .Base(TNamed::Members())
          .Custom("TAttLine",
                  [](const TTree&, root::WriteBuffer& out) {
                    TAttLine::Members().Write(TAttLine(1, 1, 1), out);
                  })
          .Custom("TAttFill",
                  [](const TTree&, root::WriteBuffer& out) {
                    TAttFill::Members().Write(TAttFill(0, 1001), out);
                  })
          .Custom("TAttMarker",
                  [](const TTree&, root::WriteBuffer& out) {
                    TAttMarker::Members().Write(TAttMarker(1, 1, 1), out);
                  })
          .Number("fEntries", &TTree::fEntries)
          .Computed("fTotBytes",
                    [](const TTree& tree) -> std::int64_t { return tree.GetTotBytes(); })
          .Computed("fZipBytes",
                    [](const TTree& tree) -> std::int64_t { return tree.GetZipBytes(); })
          .Computed("fSavedBytes",
                    [](const TTree& tree) -> std::int64_t { return tree.GetZipBytes(); })
          .Constant("fFlushedBytes", 0)
          .Constant("fWeight", 1)
          .Constant("fTimerInterval", 0)
          .Constant("fScanField", 25)
          .Constant("fUpdate", 0)
          .Constant("fDefaultEntryOffsetLen", 1000)
          .Constant("fNClusterRange", 0)
          .Constant("fMaxEntries", 1e12)
          .Constant("fMaxEntryLoop", 1e12)
          .Constant("fMaxVirtualSize", 0)
          .Constant("fAutoSave", -300000000)
          .Constant("fAutoFlush", -30000000)
          .Constant("fEstimate", 1000000)
          .Absent("fClusterRangeEnd")
          .Absent("fClusterSize")
          .Custom("fIOFeatures",
                  [](const TTree&, root::WriteBuffer& out) {
                    root::tree::detail::WriteIOFeatures(out);
                  })
          .Custom(
              "fBranches",
              [](const TTree& tree, root::WriteBuffer& out) {
                WriteObjectArray(out, tree.fBranches, false);
              },
              [](TTree& tree, root::ReadBuffer& in, const Element&) { tree.ReadBranches(in); })
          .Custom("fLeaves", // the leaves come from the branches when read
                  [](const TTree& tree, root::WriteBuffer& out) {
                    // The leaves are written for completeness, but reading ignores them and
                    // CollectLeaves rebuilds the list.
                    WriteObjectArray(out, tree.fLeafList, true);
                  })
          .Absent("fAliases")
          .Absent("fIndexValues")
          .Absent("fIndex")
          .Absent("fTreeIndex")
          .Absent("fFriends")
          .Absent("fUserInfo")
          .Absent("fBranchRef"));
  return table;
}

void TTree::Streamer(root::WriteBuffer& buffer) const {
  Members().Write(*this, buffer);
}

void TTree::CollectStreamerInfos(root::StreamerInfoSet& infos) const {
  infos.AddClass("TTree");
  // The branch and leaf arrays are written as TObjArray, so its streamer info is needed too.
  infos.AddClass("TObjArray");
  for (const auto& branch : fBranches)
    branch->CollectStreamerInfos(infos);
}

void TTree::DirectoryAutoAdd(TDirectory* directory) {
  // Also used as the directory that baskets are read from.
  fSourceDirectory = directory;
  SetDirectory(directory);
}

void TTree::ReadMembers(root::ReadBuffer& buffer, int version) {
  // Baskets are read from the directory the tree was read from; the tree belongs to it only
  // once it attaches itself (DirectoryAutoAdd).
  fSourceDirectory = buffer.GetDirectory();
  Members().ReadMembers(*this, buffer, version);
  // Checked after all members are read, before any branch is attached.
  if (fEntries < 0)
    buffer.Fail("tree " + std::string(GetName()) + " has a negative entry count");
  // Branches are attached only after reading has finished, and then enter the same views that
  // AddBranch fills.
  for (const auto& branch : fBranches) {
    branch->AttachRead(this, nullptr);
    fBranchList.Add(branch.get());
    CollectLeaves(*branch);
    IndexBranch(*branch);
  }
}

void TTree::ReadBranches(root::ReadBuffer& buffer) {
  root::tree::detail::ReadBranchArray(
      buffer, "tree '" + std::string(GetName()) + "'",
      [this](std::unique_ptr<TBranch> branch) {
        fBranches.push_back(std::move(branch));
        // Each appended branch drops any read plan that exists.
        ForgetReadPlan();
      },
      [this](const std::string& name, const std::string& className) {
        // Branches of classes the reader refuses are left out of the tree. They are remembered by
        // name with their class, so SetBranchAddress can report them.
        fUnreadableBranches.emplace(name, className);
      });
}
