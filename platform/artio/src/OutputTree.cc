#include "art_root_io/OutputTree.h"

#include "TFile.h"
#include "TObject.h"
#include "root/StreamerInfoSet.h"
#include "root/WriteBuffer.h"
#include "root/detail/FileWriter.h"

#include <algorithm>
#include <stdexcept>

namespace art::root_io {

namespace {

constexpr int kBasketSize = 32000;
constexpr int kEntryOffsetLen = 1000;
constexpr std::int16_t kBasketVersion = 3;
constexpr std::size_t kBasketExtraHeader = 19;  // u16 + 4 x i32 + u8

void WriteNamed(root::WriteBuffer& buffer, const std::string& name, const std::string& title) {
  buffer.StartObject(1);
  buffer.WriteTObjectBase();
  buffer.WriteTString(name);
  buffer.WriteTString(title);
  buffer.EndObject();
}

void WriteIOFeatures(root::WriteBuffer& buffer) {
  buffer.WriteUInt(0x40000007u);
  buffer.WriteShort(0);
  buffer.WriteUInt(0x1aa12f10u);
  buffer.WriteUChar(0);
}

void WriteEmptyArray(root::WriteBuffer& buffer) {
  buffer.StartObject(3);
  buffer.WriteTObjectBase();
  buffer.WriteTString("");
  buffer.WriteInt(0);
  buffer.WriteInt(0);
  buffer.EndObject();
}

}  // namespace

struct OutputTree::Branch {
  std::string name;
  std::string className;
  std::string storedClassName;
  int compression = 0;
  std::int32_t keyLength = 0;
  std::vector<std::uint8_t> basket;
  std::vector<std::int32_t> entryStarts;
  std::vector<std::int32_t> basketBytes;
  std::vector<std::int64_t> basketEntry;
  std::vector<std::int64_t> basketSeek;
  long long entries = 0;
  long long totBytes = 0;
  long long zipBytes = 0;
  std::uint32_t checksum = 0;
  short classVersion = 0;
};

/// The tree record as its key holds it.
class OutputTree::Record : public TObject {
public:
  explicit Record(OutputTree& tree) : fTree(tree) {}
  const char* ClassName() const override { return "TTree"; }
  const char* GetName() const override { return fTree.fName.c_str(); }
  const char* GetTitle() const override { return fTree.fTitle.c_str(); }

  void Streamer(root::WriteBuffer& buffer) const override {
    buffer.StartObject(20);
    WriteNamed(buffer, fTree.fName, fTree.fTitle);
    buffer.StartObject(2);  // TAttLine
    buffer.WriteShort(1);
    buffer.WriteShort(1);
    buffer.WriteShort(1);
    buffer.EndObject();
    buffer.StartObject(2);  // TAttFill
    buffer.WriteShort(0);
    buffer.WriteShort(1001);
    buffer.EndObject();
    buffer.StartObject(2);  // TAttMarker
    buffer.WriteShort(1);
    buffer.WriteShort(1);
    buffer.WriteFloat(1.0f);
    buffer.EndObject();
    long long totBytes = 0;
    long long zipBytes = 0;
    for (const auto& branch : fTree.fBranches) {
      totBytes += branch->totBytes;
      zipBytes += branch->zipBytes;
    }
    buffer.WriteLong64(fTree.fEntries);
    buffer.WriteLong64(totBytes);
    buffer.WriteLong64(zipBytes);
    buffer.WriteLong64(zipBytes);  // fSavedBytes
    buffer.WriteLong64(0);         // fFlushedBytes
    buffer.WriteDouble(1.0);       // fWeight
    buffer.WriteInt(0);            // fTimerInterval
    buffer.WriteInt(25);           // fScanField
    buffer.WriteInt(0);            // fUpdate
    buffer.WriteInt(kEntryOffsetLen);
    buffer.WriteInt(0);  // fNClusterRange
    buffer.WriteLong64(1000000000000LL);
    buffer.WriteLong64(1000000000000LL);
    buffer.WriteLong64(0);
    buffer.WriteLong64(-300000000LL);
    buffer.WriteLong64(-30000000LL);
    buffer.WriteLong64(1000000LL);
    buffer.WriteUChar(0);
    buffer.WriteUChar(0);
    WriteIOFeatures(buffer);
    // fBranches, remembering where each leaf's pointer starts for the references of fLeaves.
    std::vector<std::uint32_t> leafTags;
    buffer.StartObject(3);
    buffer.WriteTObjectBase();
    buffer.WriteTString("");
    buffer.WriteInt(static_cast<std::int32_t>(fTree.fBranches.size()));
    buffer.WriteInt(0);
    for (const auto& branch : fTree.fBranches) {
      buffer.StartObjectPointer("TBranchElement");
      WriteBranch(buffer, *branch, leafTags);
      buffer.EndObjectPointer();
    }
    buffer.EndObject();
    buffer.StartObject(3);
    buffer.WriteTObjectBase();
    buffer.WriteTString("");
    buffer.WriteInt(static_cast<std::int32_t>(leafTags.size()));
    buffer.WriteInt(0);
    for (std::uint32_t tag : leafTags) buffer.WriteUInt(tag);
    buffer.EndObject();
    buffer.WriteUInt(0);  // fAliases
    buffer.WriteInt(0);   // fIndexValues
    buffer.WriteInt(0);   // fIndex
    buffer.WriteUInt(0);  // fTreeIndex
    buffer.WriteUInt(0);  // fFriends
    buffer.WriteUInt(0);  // fUserInfo
    buffer.WriteUInt(0);  // fBranchRef
    buffer.EndObject();
  }

  void CollectStreamerInfos(root::StreamerInfoSet& infos) const override {
    infos.AddClass("TTree");
    infos.AddClass("TBranchElement");
    infos.AddClass("TLeafElement");
    for (const auto& branch : fTree.fBranches) {
      fTree.fStreamer.CollectStreamerInfos(branch->className, infos);
    }
  }

private:
  static void WriteBranch(root::WriteBuffer& buffer, const Branch& branch,
                          std::vector<std::uint32_t>& leafTags) {
    const int written = static_cast<int>(branch.basketSeek.size());
    const int maxBaskets = std::max(10, written + 1);
    buffer.StartObject(10);
    buffer.StartObject(13);
    WriteNamed(buffer, branch.name, branch.name);
    buffer.StartObject(2);  // TAttFill
    buffer.WriteShort(0);
    buffer.WriteShort(1001);
    buffer.EndObject();
    buffer.WriteInt(branch.compression);
    buffer.WriteInt(kBasketSize);
    buffer.WriteInt(kEntryOffsetLen);
    buffer.WriteInt(written);
    buffer.WriteLong64(branch.entries);
    WriteIOFeatures(buffer);
    buffer.WriteInt(0);  // fOffset
    buffer.WriteInt(maxBaskets);
    buffer.WriteInt(0);  // fSplitLevel
    buffer.WriteLong64(branch.entries);
    buffer.WriteLong64(0);
    buffer.WriteLong64(branch.totBytes);
    buffer.WriteLong64(branch.zipBytes);
    WriteEmptyArray(buffer);  // sub-branches
    buffer.StartObject(3);    // the leaf
    buffer.WriteTObjectBase();
    buffer.WriteTString("");
    buffer.WriteInt(1);
    buffer.WriteInt(0);
    leafTags.push_back(static_cast<std::uint32_t>(buffer.KeyPosition() + 2));
    buffer.StartObjectPointer("TLeafElement");
    buffer.StartObject(1);
    buffer.StartObject(2);
    WriteNamed(buffer, branch.name, branch.name);
    buffer.WriteInt(1);  // fLen
    buffer.WriteInt(0);  // fLenType
    buffer.WriteInt(0);  // fOffset
    buffer.WriteUChar(0);
    buffer.WriteUChar(0);
    buffer.WriteUInt(0);  // fLeafCount
    buffer.EndObject();
    buffer.WriteInt(-1);  // fID
    buffer.WriteInt(-1);  // fType
    buffer.EndObject();
    buffer.EndObjectPointer();
    buffer.EndObject();
    WriteEmptyArray(buffer);  // fBaskets: all on file
    std::vector<std::int32_t> bytes(static_cast<std::size_t>(maxBaskets), 0);
    std::vector<std::int64_t> entry(static_cast<std::size_t>(maxBaskets), 0);
    std::vector<std::int64_t> seek(static_cast<std::size_t>(maxBaskets), 0);
    std::copy(branch.basketBytes.begin(), branch.basketBytes.end(), bytes.begin());
    std::copy(branch.basketEntry.begin(), branch.basketEntry.end(), entry.begin());
    std::copy(branch.basketSeek.begin(), branch.basketSeek.end(), seek.begin());
    entry[static_cast<std::size_t>(written)] = branch.entries;
    buffer.WriteUChar(1);
    buffer.WriteArray<std::int32_t>(bytes);
    buffer.WriteUChar(1);
    buffer.WriteArray<std::int64_t>(entry);
    buffer.WriteUChar(1);
    buffer.WriteArray<std::int64_t>(seek);
    buffer.WriteTString("");
    buffer.EndObject();
    buffer.WriteTString(branch.storedClassName);
    buffer.WriteTString("");
    buffer.WriteTString("");
    buffer.WriteUInt(branch.checksum);
    buffer.WriteShort(branch.classVersion);
    buffer.WriteInt(-1);  // fID: the whole object
    buffer.WriteInt(0);   // fType
    buffer.WriteInt(-1);  // fStreamerType
    buffer.WriteInt(0);   // fMaximum
    buffer.WriteUInt(0);  // fBranchCount
    buffer.WriteUInt(0);  // fBranchCount2
    buffer.EndObject();
  }

  OutputTree& fTree;
};

OutputTree::OutputTree(TFile& file, std::string name, std::string title)
    : fFile(file), fName(std::move(name)), fTitle(std::move(title)) {
  if (fFile.GetWriter() == nullptr) {
    throw std::logic_error("OutputTree " + fName + ": the file is not open for writing");
  }
}

OutputTree::~OutputTree() = default;

std::size_t OutputTree::AddBranch(const std::string& branchName, const std::string& className,
                                  int compression) {
  if (fEntries > 0 || fFinished) {
    throw std::logic_error("OutputTree " + fName + ": branch " + branchName +
                           " added after the first entry");
  }
  auto branch = std::make_unique<Branch>();
  branch->name = branchName;
  branch->className = className;
  branch->storedClassName = root::persist::ObjectStreamer::StoredName(className);
  branch->compression = compression;
  root::StreamerInfoSet infos;
  fStreamer.CollectStreamerInfos(className, infos);  // refuses a type that cannot be stored
  for (const auto& info : infos.Infos()) {
    if (info.className == branch->storedClassName) {
      branch->checksum = info.checksum;
      branch->classVersion = static_cast<short>(info.classVersion);
    }
  }
  branch->keyLength =
      fFile.GetWriter()->KeyLength("TBasket", branchName, fName, kBasketExtraHeader, true);
  fBranches.push_back(std::move(branch));
  return fBranches.size() - 1;
}

void OutputTree::Fill(const std::vector<const void*>& objects) {
  if (fFinished) throw std::logic_error("OutputTree " + fName + ": filled after Finish");
  if (objects.size() != fBranches.size()) {
    throw std::logic_error("OutputTree " + fName + ": " + std::to_string(objects.size()) +
                           " objects for " + std::to_string(fBranches.size()) + " branches");
  }
  for (std::size_t i = 0; i < fBranches.size(); ++i) {
    Branch& branch = *fBranches[i];
    const auto start = static_cast<std::int32_t>(branch.basket.size());
    root::WriteBuffer buffer(branch.keyLength + start);
    fStreamer.WriteMembers(buffer, branch.className, objects[i]);
    const std::vector<std::uint8_t>& bytes = buffer.Data();
    branch.basket.insert(branch.basket.end(), bytes.begin(), bytes.end());
    branch.entryStarts.push_back(start);
    ++branch.entries;
    if (branch.basket.size() >= static_cast<std::size_t>(kBasketSize)) WriteBasket(branch);
  }
  ++fEntries;
}

void OutputTree::WriteBasket(Branch& branch) {
  if (branch.entryStarts.empty()) return;
  const auto dataLength = static_cast<std::int32_t>(branch.basket.size());
  const auto count = static_cast<std::int32_t>(branch.entryStarts.size());
  root::WriteBuffer offsets;
  offsets.WriteInt(count + 1);
  for (std::int32_t start : branch.entryStarts) offsets.WriteInt(branch.keyLength + start);
  offsets.WriteInt(0);
  branch.basket.insert(branch.basket.end(), offsets.Data().begin(), offsets.Data().end());

  root::WriteBuffer extra;
  extra.WriteShort(kBasketVersion);
  extra.WriteInt(kBasketSize);
  extra.WriteInt(kEntryOffsetLen);
  extra.WriteInt(count);
  extra.WriteInt(branch.keyLength + dataLength);
  extra.WriteUChar(0);

  root::detail::KeyRequest request;
  request.className = "TBasket";
  request.name = branch.name;
  request.title = fName;
  request.payload = branch.basket;
  request.extraHeader = extra.Data();
  request.seekPdir = fFile.GetSeekDir();
  request.cycle = static_cast<std::int16_t>(branch.basketSeek.size() & 0x7FFF);
  request.compression = branch.compression;
  request.forceLarge = true;
  const root::detail::WrittenKey written = fFile.GetWriter()->WriteKey(request);
  if (written.header.keylen != branch.keyLength) {
    throw std::logic_error("OutputTree: basket key of " + branch.name + " has " +
                           std::to_string(written.header.keylen) + " header bytes, " +
                           std::to_string(branch.keyLength) + " were expected");
  }
  branch.basketSeek.push_back(written.header.seekKey);
  branch.basketBytes.push_back(written.header.nbytes);
  branch.basketEntry.push_back(branch.entries - count);
  branch.totBytes += written.header.keylen + written.header.objlen;
  branch.zipBytes += written.header.nbytes;
  branch.basket.clear();
  branch.entryStarts.clear();
}

void OutputTree::Finish() {
  if (fFinished) return;
  for (auto& branch : fBranches) WriteBasket(*branch);
  fFinished = true;
  const Record record(*this);
  fFile.WriteObject(record, fName.c_str(), fTitle.c_str());
}

}  // namespace art::root_io
