#include "TTree.h"

#include "TBranchElement.h"
#include "TDirectory.h"
#include "TFile.h"
#include "TLeaf.h"
#include "detail/BranchPointer.h"
#include "root/ClassFactory.h"
#include "root/ReadBuffer.h"
#include "root/StoredLayout.h"
#include "root/StreamerInfoSet.h"
#include "root/WriteBuffer.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace {

// ROOT::TIOFeatures as ROOT writes it: byte count 7, version 0 with the class checksum, bits 0.
void WriteIOFeatures(root::WriteBuffer& buffer) {
  buffer.WriteUInt(0x40000007u);
  buffer.WriteShort(0);
  buffer.WriteUInt(0x1aa12f10u);
  buffer.WriteUChar(0);
}

void WriteAttributes(root::WriteBuffer& buffer) {
  buffer.StartObject(2); // TAttLine
  buffer.WriteShort(1);
  buffer.WriteShort(1);
  buffer.WriteShort(1);
  buffer.EndObject();
  buffer.StartObject(2); // TAttFill
  buffer.WriteShort(0);
  buffer.WriteShort(1001);
  buffer.EndObject();
  buffer.StartObject(2); // TAttMarker
  buffer.WriteShort(1);
  buffer.WriteShort(1);
  buffer.WriteFloat(1.0f);
  buffer.EndObject();
}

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
  SetDirectory(gDirectory);
}

TTree::~TTree() {
  if (fDirectory != nullptr)
    fDirectory->Remove(this);
}

void TTree::SetDirectory(TDirectory* directory) {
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
  return fDirectory != nullptr && fDirectory->IsWritable() ? fDirectory->GetFile() : nullptr;
}

std::string TTree::FundamentalLeafList(const std::string& name, char code, std::size_t length) {
  if (name.find('[') != std::string::npos || length <= 1)
    return name + "/" + code;
  return name + "[" + std::to_string(length) + "]/" + code;
}

TBranch* TTree::AddBranch(std::unique_ptr<TBranch> branch) {
  if (GetBranch(branch->GetName()) != nullptr) {
    throw std::invalid_argument("TTree " + std::string(GetName()) + ": a branch named " +
                                branch->GetName() + " exists already");
  }
  fBranches.push_back(std::move(branch));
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
  if (entry < 0 || entry >= fEntries)
    return 0;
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

void TTree::Streamer(root::WriteBuffer& buffer) const {
  buffer.StartObject(20);
  TNamed::Streamer(buffer);
  WriteAttributes(buffer);
  const long long totBytes = GetTotBytes();
  const long long zipBytes = GetZipBytes();
  buffer.WriteLong64(fEntries);
  buffer.WriteLong64(totBytes);
  buffer.WriteLong64(zipBytes);
  buffer.WriteLong64(zipBytes);        // fSavedBytes
  buffer.WriteLong64(0);               // fFlushedBytes
  buffer.WriteDouble(1.0);             // fWeight
  buffer.WriteInt(0);                  // fTimerInterval
  buffer.WriteInt(25);                 // fScanField
  buffer.WriteInt(0);                  // fUpdate
  buffer.WriteInt(1000);               // fDefaultEntryOffsetLen
  buffer.WriteInt(0);                  // fNClusterRange
  buffer.WriteLong64(1000000000000LL); // fMaxEntries
  buffer.WriteLong64(1000000000000LL); // fMaxEntryLoop
  buffer.WriteLong64(0);               // fMaxVirtualSize
  buffer.WriteLong64(-300000000LL);    // fAutoSave
  buffer.WriteLong64(-30000000LL);     // fAutoFlush
  buffer.WriteLong64(1000000LL);       // fEstimate
  buffer.WriteUChar(0);                // fClusterRangeEnd (none)
  buffer.WriteUChar(0);                // fClusterSize (none)
  WriteIOFeatures(buffer);
  // fBranches
  buffer.StartObject(3);
  buffer.WriteTObjectBase();
  buffer.WriteTString("");
  buffer.WriteInt(static_cast<std::int32_t>(fBranches.size()));
  buffer.WriteInt(0);
  for (const auto& branch : fBranches)
    buffer.WriteObjectPointer(branch.get());
  buffer.EndObject();
  // fLeaves: references to the leaves written inside the branches
  buffer.StartObject(3);
  buffer.WriteTObjectBase();
  buffer.WriteTString("");
  buffer.WriteInt(fLeafList.GetSize());
  buffer.WriteInt(0);
  for (TObject* leaf : fLeafList)
    buffer.WriteObjectReference(leaf);
  buffer.EndObject();
  buffer.WriteUInt(0); // fAliases
  buffer.WriteInt(0);  // fIndexValues (empty TArrayD)
  buffer.WriteInt(0);  // fIndex (empty TArrayI)
  buffer.WriteUInt(0); // fTreeIndex
  buffer.WriteUInt(0); // fFriends
  buffer.WriteUInt(0); // fUserInfo
  buffer.WriteUInt(0); // fBranchRef
  buffer.EndObject();
}

void TTree::CollectStreamerInfos(root::StreamerInfoSet& infos) const {
  infos.AddClass("TTree");
  infos.AddClass("TObjArray");
  for (const auto& branch : fBranches)
    branch->CollectStreamerInfos(infos);
}

void TTree::DirectoryAutoAdd(TDirectory* directory) {
  fSourceDirectory = directory;
  SetDirectory(directory);
}

void TTree::ReadMembers(root::ReadBuffer& buffer, int version) {
  // Baskets are read from the directory the tree was read from; the tree belongs to it only
  // once it attaches itself (DirectoryAutoAdd).
  fSourceDirectory = buffer.GetDirectory();
  if (root::ReadsThroughStreamerInfo(buffer, version >= 16 && version <= 20)) {
    static const root::StoredLayout<TTree> layout =
        root::StoredLayout<TTree>()
            .Base("TNamed",
                  [](TTree& tree, root::ReadBuffer& in) { tree.TNamed::ReadStreamer(in); })
            .Number("fEntries", &TTree::fEntries)
            .Record("fBranches", "TObjArray",
                    [](TTree& tree, root::ReadBuffer& in, const root::StreamerElement&) {
                      tree.ReadBranches(in);
                    });
    layout.ReadMembers(buffer, *this, "TTree", version);
  } else {
    ReadMembersBuiltIn(buffer, version);
  }
  if (fEntries < 0)
    buffer.Fail("tree " + std::string(GetName()) + " has a negative entry count");
  for (const auto& branch : fBranches) {
    branch->AttachRead(this, nullptr);
    fBranchList.Add(branch.get());
    CollectLeaves(*branch);
    IndexBranch(*branch);
  }
}

// Versions 16 to 20. fLeaves and the members after it are not needed: the leaves come from the
// branches, and the caller skips the rest through the record's byte count.
void TTree::ReadMembersBuiltIn(root::ReadBuffer& buffer, int version) {
  TNamed::ReadStreamer(buffer);
  for (const char* attribute : {"TAttLine", "TAttFill", "TAttMarker"}) {
    const root::ObjectHeader header = buffer.ReadObjectHeader(attribute);
    buffer.SkipObject(header, attribute);
  }
  fEntries = buffer.ReadLong64();
  buffer.ReadLong64(); // fTotBytes
  buffer.ReadLong64(); // fZipBytes
  buffer.ReadLong64(); // fSavedBytes
  if (version >= 18)
    buffer.ReadLong64(); // fFlushedBytes
  buffer.ReadDouble();   // fWeight
  buffer.ReadInt();      // fTimerInterval
  buffer.ReadInt();      // fScanField
  buffer.ReadInt();      // fUpdate
  if (version >= 17)
    buffer.ReadInt(); // fDefaultEntryOffsetLen
  std::int32_t clusterRanges = 0;
  if (version >= 18)
    clusterRanges = buffer.ReadInt();
  buffer.ReadLong64(); // fMaxEntries
  buffer.ReadLong64(); // fMaxEntryLoop
  buffer.ReadLong64(); // fMaxVirtualSize
  buffer.ReadLong64(); // fAutoSave
  if (version >= 17)
    buffer.ReadLong64(); // fAutoFlush
  buffer.ReadLong64();   // fEstimate
  if (version >= 18) {
    if (clusterRanges < 0)
      buffer.Fail("negative fNClusterRange");
    for (int array = 0; array < 2; ++array) {
      if (buffer.ReadUChar() != 0)
        buffer.ReadArray<std::int64_t>(static_cast<std::size_t>(clusterRanges));
    }
  }
  if (version >= 20) {
    const root::ObjectHeader features = buffer.ReadObjectHeader("ROOT::TIOFeatures");
    buffer.SkipObject(features, "ROOT::TIOFeatures");
  }
  ReadBranches(buffer);
}

void TTree::ReadBranches(root::ReadBuffer& buffer) {
  const root::ObjectHeader branches = buffer.ReadObjectHeader("TObjArray");
  buffer.ReadTObjectBase();
  buffer.ReadTString();
  const std::int32_t count = buffer.ReadInt();
  buffer.ReadInt();
  if (count < 0)
    buffer.Fail("negative number of branches");
  for (std::int32_t i = 0; i < count; ++i) {
    std::string skipped;
    root::ObjectRef ref = root::tree::detail::ReadBranchPointer(
        buffer, "tree '" + std::string(GetName()) + "'", skipped);
    if (!skipped.empty())
      fUnreadableBranches.emplace(skipped, ref.className);
    if (ref.object == nullptr)
      continue;
    auto* branch = dynamic_cast<TBranch*>(ref.object);
    if (branch == nullptr || !ref.owned)
      buffer.Fail("fBranches holds a " + ref.className);
    ref.owned.release();
    fBranches.emplace_back(branch);
    ForgetReadPlan();
  }
  buffer.EndObject(branches, "TObjArray");
}
