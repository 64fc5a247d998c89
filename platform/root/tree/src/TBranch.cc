/*
 * Stores a branch's entries in baskets and reads them back. Fill encodes each entry from the
 * branch address into fBuffer, through every leaf or through FillFixed for a single fixed-size
 * leaf. When another entry would overflow the basket size, WriteBasket writes the buffer as a
 * TBasket key to the tree's writable file, or keeps it in memory. GetEntry finds an entry's basket
 * through fBasketEntry, loads it into fReadBasket and decodes the entry through the leaves, or
 * sets up the fFast window so later entries of that basket take a single decode. Members() gives
 * the layout Streamer writes and the reader follows.
 */
#include "TBranch.h"

#include "TAttFill.h"
#include "TDirectory.h"
#include "TFile.h"
#include "TTree.h"
#include "detail/BranchPointer.h"
#include "detail/LeafListParser.h"
#include "detail/LeafType.h"
#include "detail/LoadedBasket.h"
#include "detail/TreeRecords.h"
#include "root/IOError.h"
#include "root/MemberTable.h"
#include "root/StreamerInfoSet.h"
#include "root/detail/Endian.h"
#include "root/detail/FileWriter.h"
#include "root/detail/KeyHeader.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>

using root::tree::detail::LoadedBasket;
using root::tree::detail::ValueKind;

namespace {

// fEntryOffsetLen of a branch with variable-size entries (ROOT's default).
constexpr int kDefaultEntryOffsetLen = 1000;
// u16 version, i32 fBufferSize, fNevBufSize, fNevBuf, fLast, u8 flag.
constexpr std::size_t kBasketHeaderSize = 19;
constexpr std::int16_t kBasketVersion = 3;
// Constructors and SetBasketSize raise any smaller requested basket size to this.
constexpr int kMinimumBasketSize = 100;

} // namespace

// Used when reading: members come from the stream, and tree and mother pointers from AttachRead.
TBranch::TBranch() = default;

TBranch::TBranch(TTree* tree, TBranch* mother, const std::string& name, const std::string& title,
                 int basketSize, int compression)
    : TNamed(name.c_str(), title.c_str()), fTree(tree), fMother(mother), fCompress(compression),
      fBasketSize(std::max(basketSize, kMinimumBasketSize)) {
  // fBasketEntry always holds one more element than there are written baskets; the last is the
  // first entry of the basket being filled, which Basket's binary search relies on.
  fBasketEntry.push_back(0);
}

// Lays the leaves out one after another from `address`: each offset is the sum of the MemorySize
// of the leaves before it, so in "n/I:v[n]/F" the leaf v starts right after n's bytes.
TBranch::TBranch(TTree* tree, const std::string& name, void* address, const std::string& leafList,
                 int basketSize, int compression)
    : TBranch(tree, nullptr, name, leafList, basketSize, compression) {
  fAddress = static_cast<std::uint8_t*>(address);
  int offset = 0;
  for (const auto& spec : root::tree::detail::ParseLeafList(leafList)) {
    TLeaf* count = nullptr;
    if (!spec.countName.empty()) {
      // A count leaf is looked up first among this branch's leaves already made, so it must come
      // earlier in the list, then anywhere in the tree.
      count = GetLeaf(spec.countName.c_str());
      if (count == nullptr && tree != nullptr)
        count = tree->FindLeaf(spec.countName.c_str());
      if (count == nullptr) {
        throw std::invalid_argument("branch " + name + ": leaf " + spec.name +
                                    " is counted by leaf " + spec.countName +
                                    ", which does not exist");
      }
      const char code = count->GetTypeCode();
      // Counts must be integers: float, double, string and bool counters are refused.
      if (code == 'F' || code == 'D' || code == 'C' || code == 'O') {
        throw std::invalid_argument("branch " + name + ": count leaf " + spec.countName +
                                    " must have an integer type");
      }
    }
    TLeaf* leaf = AddLeaf(std::make_unique<TLeaf>(this, spec.name, spec.title, spec.type,
                                                  spec.FixedLength(), offset, count));
    // Counted arrays and strings make entries of varying size, which need an entry-offset table
    // per basket; a non-zero fEntryOffsetLen also rules out the fixed-size fast paths.
    if (count != nullptr || spec.type == 'C')
      fEntryOffsetLen = kDefaultEntryOffsetLen;
    offset += static_cast<int>(leaf->MemorySize());
  }
}

TBranch::~TBranch() = default;

TLeaf* TBranch::AddLeaf(std::unique_ptr<TLeaf> leaf) {
  fLeaves.push_back(std::move(leaf));
  // fLeaves owns the leaf; fLeafList only lists the same pointer for TObjArray access.
  fLeafList.Add(fLeaves.back().get());
  return fLeaves.back().get();
}

void TBranch::AddSubBranch(std::unique_ptr<TBranch> branch) {
  fBranches.push_back(std::move(branch));
  fBranchList.Add(fBranches.back().get());
}

// Searches only this branch's own leaves, by exact name, not those of sub-branches.
TLeaf* TBranch::GetLeaf(const char* name) const {
  for (const auto& leaf : fLeaves) {
    if (std::string(leaf->GetName()) == name)
      return leaf.get();
  }
  return nullptr;
}

// Depth-first with this branch tested first, so the first match in that order wins.
TBranch* TBranch::FindBranch(const char* name) {
  if (std::string(GetName()) == name)
    return this;
  for (const auto& branch : fBranches) {
    if (TBranch* found = branch->FindBranch(name))
      return found;
  }
  return nullptr;
}

void TBranch::SetBasketSize(int size) {
  fBasketSize = std::max(size, kMinimumBasketSize);
}

void TBranch::SetCompressionSettings(int settings) {
  fCompress = settings;
  // The setting is pushed down to every sub-branch, recursively.
  for (const auto& branch : fBranches)
    branch->SetCompressionSettings(settings);
}

void TBranch::SetAddress(void* address) {
  fAddress = static_cast<std::uint8_t*>(address);
  // The tree's read plan holds decode targets taken from addresses, so any address change
  // invalidates it.
  LeaveReadPlan();
}

// Gives error messages a location such as the basket directory's path, then "tree:branch".
std::string TBranch::Where() const {
  std::string path;
  if (fTree != nullptr && fTree->GetBasketDirectory() != nullptr) {
    path = fTree->GetBasketDirectory()->GetPath() + "/";
  }
  if (fTree != nullptr)
    path += std::string(fTree->GetName()) + ":";
  return path + GetName();
}

// The key header length of this branch's baskets plus the 19-byte basket header. With a writable
// file it is asked of the file's writer, so it matches the key WriteBasket later writes; entry
// offsets and fLast are computed from it before the key exists.
std::int32_t TBranch::BasketKeyLength() const {
  const std::string treeName = fTree != nullptr ? fTree->GetName() : "";
  TFile* file = fTree != nullptr ? fTree->GetWritableFile() : nullptr;
  if (file != nullptr) {
    return file->GetWriter()->KeyLength("TBasket", GetName(), treeName, kBasketHeaderSize, true);
  }
  return root::detail::KeyHeaderLength("TBasket", GetName(), treeName, true) +
         static_cast<std::int32_t>(kBasketHeaderSize);
}

int TBranch::Fill() {
  // Only a branch with one fixed-size leaf and no sub-branches takes this path, so no sub-branch
  // is skipped.
  if (fAddress != nullptr && FixedSizeLeaf() != nullptr)
    return FillFixed();
  int bytes = 0;
  if (!fLeaves.empty())
    bytes += FillLeaves();
  for (const auto& branch : fBranches)
    bytes += branch->Fill();
  return bytes;
}

TLeaf* TBranch::FixedSizeLeaf() {
  // The answer is computed on the first call and cached.
  if (fFixedLeafKnown)
    return fFixedLeaf;
  fFixedLeafKnown = true;
  fFixedLeaf = nullptr;
  // A fast leaf needs exactly one leaf, no sub-branches, no offset table, no count, not a C
  // string, and equal file and memory sizes, so every entry is exactly MemorySize() bytes.
  if (fLeaves.size() == 1 && fBranches.empty() && fEntryOffsetLen == 0) {
    TLeaf* leaf = fLeaves[0].get();
    const root::tree::detail::LeafType* type = leaf->Type();
    if (type != nullptr && leaf->GetLeafCount() == nullptr && type->kind != ValueKind::kCharStar &&
        type->fileSize == type->size) {
      fFixedLeaf = leaf;
      fFixedBytes = leaf->MemorySize();
    }
  }
  return fFixedLeaf;
}

int TBranch::FillLeaves() {
  if (fAddress == nullptr) {
    // Filling reads the values from fAddress, so a branch without one cannot add an entry.
    throw std::logic_error("TBranch::Fill: branch " + std::string(GetName()) +
                           " has no address to read its values from");
  }
  BeginEntry();
  const std::size_t start = fBuffer.size();
  for (const auto& leaf : fLeaves)
    leaf->EncodeEntry(fAddress + leaf->GetOffset(), fBuffer);
  return FinishEntry(start);
}

int TBranch::FillFixed() {
  // The common flat branch: one value or fixed array per entry, appended big-endian without the
  // general encoder.
  if (fBufferEntries == 0)
    BeginEntry();
  const TLeaf& leaf = *fFixedLeaf;
  const root::tree::detail::LeafType& type = *leaf.Type();
  const std::uint8_t* source = fAddress + leaf.GetOffset();
  const std::size_t bytes = fFixedBytes;
  root::tree::detail::EncodeValues(type, source, static_cast<std::size_t>(leaf.GetLenStatic()),
                                   fBuffer.Extend(bytes));
  ++fBufferEntries;
  ++fEntries;
  // ROOT's rule, as in FinishEntry (fixed-size entries have no offset table).
  if (fKeyLength + static_cast<long long>(fBuffer.size() + bytes) >= fBasketSize)
    WriteBasket();
  return static_cast<int>(bytes);
}

std::int64_t TBranch::BeginEntry() {
  // At a basket's first entry the key length is recomputed, the buffer emptied and fBasketSize
  // bytes reserved so most entries encode without growing it.
  if (fBufferEntries == 0) {
    fKeyLength = BasketKeyLength();
    fBuffer.clear();
    fBuffer.reserve(static_cast<std::size_t>(std::max(fBasketSize, 0)));
    fEntryStarts.clear();
  }
  // The returned position counts from the start of the basket key, the origin entry offsets use on
  // file.
  return fKeyLength + static_cast<std::int64_t>(fBuffer.size());
}

int TBranch::FinishEntry(std::size_t start) {
  // Starts are kept relative to the buffer; WriteBasket adds the key length when it writes the
  // table.
  if (fEntryOffsetLen > 0)
    fEntryStarts.push_back(static_cast<std::int32_t>(start));
  const auto entryBytes = static_cast<long long>(fBuffer.size() - start);
  ++fBufferEntries;
  ++fEntries;
  // ROOT's rule: write the basket when one more entry of this size (and twice the offset
  // table) would no longer fit in the basket size.
  const long long offsetTable = fEntryOffsetLen > 0 ? 4LL * fBufferEntries : 0;
  const long long used = fKeyLength + static_cast<long long>(fBuffer.size());
  if (used + 2 * offsetTable + entryBytes >= fBasketSize)
    WriteBasket();
  return static_cast<int>(entryBytes);
}

// Stores already encoded bytes, such as an unsplit object's, as one entry, with the same flush
// rule as leaf-encoded entries.
int TBranch::AppendEntry(std::span<const std::uint8_t> bytes) {
  BeginEntry();
  const std::size_t start = fBuffer.size();
  fBuffer.Append(bytes);
  return FinishEntry(start);
}

// Returns the raw bytes of one entry and, through keyPosition, where they start counted from the
// basket key, which decoders of class tags and references inside the entry need.
std::span<const std::uint8_t> TBranch::EntryBytes(long long entry, std::int64_t& keyPosition) {
  if (entry < 0 || entry >= fEntries) {
    throw std::out_of_range("TBranch::EntryBytes: entry " + std::to_string(entry) + " of branch " +
                            GetName() + " does not exist");
  }
  int index = 0;
  const LoadedBasket& basket = Basket(entry, index);
  const long long local = entry - basket.firstEntry;
  const std::size_t start = basket.Start(local);
  // The last entry of a basket ends at the end of its data, others where the next one starts.
  const std::size_t end =
      local + 1 == basket.Entries() ? basket.data.size() : basket.Start(local + 1);
  if (start > end || end > basket.data.size()) {
    throw root::IOError(Where(), -1, "entry " + std::to_string(entry) + " lies outside its basket");
  }
  keyPosition = basket.keyLength + static_cast<std::int64_t>(start);
  return std::span<const std::uint8_t>(basket.data.data() + start, end - start);
}

void TBranch::FlushBaskets() {
  // WriteBasket does nothing for an empty buffer, so each branch writes at most its one pending
  // basket.
  WriteBasket();
  for (const auto& branch : fBranches)
    branch->FlushBaskets();
}

void TBranch::WriteBasket() {
  if (fBufferEntries == 0)
    return;
  const std::string treeName = fTree != nullptr ? fTree->GetName() : "";
  const auto dataLength = static_cast<std::int32_t>(fBuffer.size());
  const bool variable = fEntryOffsetLen > 0;

  if (variable) {
    // The entry-offset table follows the data in the basket's payload.
    std::uint8_t* table = fBuffer.Extend(4 * (fEntryStarts.size() + 2));
    root::detail::StoreBigEndian(fBufferEntries + 1, table);
    for (std::int32_t start : fEntryStarts)
      root::detail::StoreBigEndian(fKeyLength + start, table += 4);
    root::detail::StoreBigEndian(std::int32_t{0}, table + 4);
  }
  // The payload includes the table, while dataLength, and so fLast, stops before it.
  const std::span<const std::uint8_t> payload = fBuffer.Bytes();
  root::WriteBuffer extra;
  extra.WriteShort(kBasketVersion);
  extra.WriteInt(fBasketSize);
  // fNevBufSize is fEntryOffsetLen for variable entries, else the bytes per entry: 896 data bytes
  // over 112 entries give 8.
  extra.WriteInt(variable ? fEntryOffsetLen : dataLength / fBufferEntries);
  extra.WriteInt(fBufferEntries);
  extra.WriteInt(fKeyLength + dataLength);
  extra.WriteUChar(0);

  TFile* file = fTree != nullptr ? fTree->GetWritableFile() : nullptr;
  if (file != nullptr) {
    root::detail::KeyRequest request;
    request.className = "TBasket";
    request.name = GetName();
    request.title = treeName;
    request.payload = payload;
    request.extraHeader = extra.Data();
    request.seekPdir = fTree->GetDirectory()->GetSeekDir();
    // The basket number, masked to 15 bits, serves as the key cycle so it stays a positive short.
    request.cycle = static_cast<std::int16_t>(fWriteBasket & 0x7FFF);
    request.compression = fCompress;
    request.forceLarge = true;
    const root::detail::WrittenKey written = file->GetWriter()->WriteKey(request);
    // The table and fLast were computed with fKeyLength; a key of another length would make every
    // stored offset point at the wrong byte.
    if (written.header.keylen != fKeyLength) {
      throw std::logic_error("TBranch: basket key of " + std::string(GetName()) + " has " +
                             std::to_string(written.header.keylen) + " header bytes, " +
                             std::to_string(fKeyLength) + " were expected");
    }
    fBasketSeek.push_back(written.header.seekKey);
    fBasketBytes.push_back(written.header.nbytes);
    // fTotBytes counts the uncompressed key, fZipBytes the bytes on file.
    fTotBytes += written.header.keylen + written.header.objlen;
    fZipBytes += written.header.nbytes;
  } else {
    // Without a writable file the basket's data, without its offset table, stays in fMemoryBaskets
    // at the slot matching its index, with seek 0 and uncompressed sizes counted.
    fMemoryBaskets.push_back(CurrentBasket(static_cast<std::size_t>(dataLength)));
    const auto bytes = static_cast<int>(fKeyLength + static_cast<std::int32_t>(payload.size()));
    fBasketSeek.push_back(0);
    fBasketBytes.push_back(bytes);
    fTotBytes += bytes;
    fZipBytes += bytes;
  }
  // The first entry of the next basket closes this one's range in fBasketEntry.
  fBasketEntry.push_back(fEntries);
  ++fWriteBasket;
  fBufferEntries = 0;
  fBuffer.clear();
  fEntryStarts.clear();
}

// Builds a readable basket from the buffer being filled. For variable entries the starts get
// dataLength appended as the end of the last entry; otherwise the entry size is data length over
// entries, and both callers ensure at least one entry.
std::unique_ptr<LoadedBasket> TBranch::CurrentBasket(std::size_t dataLength) const {
  auto basket = std::make_unique<LoadedBasket>();
  basket->data.assign(fBuffer.data(), fBuffer.data() + dataLength);
  basket->firstEntry = fEntries - fBufferEntries;
  basket->entries = fBufferEntries;
  basket->keyLength = fKeyLength;
  if (fEntryOffsetLen > 0) {
    basket->entryStarts = fEntryStarts;
    basket->entryStarts.push_back(static_cast<std::int32_t>(dataLength));
  } else {
    basket->fixedEntrySize = static_cast<std::int32_t>(dataLength) / fBufferEntries;
  }
  return basket;
}

const LoadedBasket& TBranch::Basket(long long entry, int& index) {
  // A basket loaded from file is reused while it covers the entry; the basket being filled is
  // cached with index -1 and so never matches, because its buffer may grow.
  if (fReadBasket && fReadBasketIndex >= 0 && entry >= fReadBasket->firstEntry &&
      entry < fReadBasket->firstEntry + fReadBasket->Entries()) {
    index = fReadBasketIndex;
    return *fReadBasket;
  }
  const auto written = static_cast<std::size_t>(fWriteBasket);
  const auto end = fBasketEntry.begin() + static_cast<std::ptrdiff_t>(written + 1);
  // Binary search over the written baskets' first entries. With {0, 112, 224} and two written
  // baskets, entry 150 finds 224, giving basket 1; entry 230 or a negative entry falls outside.
  const auto upper = std::upper_bound(fBasketEntry.begin(), end, entry);
  if (upper == fBasketEntry.begin() || upper == end) {
    // An entry past the written baskets can still be in the buffer; a copy of it is made on each
    // such call.
    if (fBufferEntries > 0 && entry >= fEntries - fBufferEntries) {
      // An entry of the basket still being filled.
      ForgetFastWindow();
      fReadBasket = CurrentBasket(fBuffer.size());
      fReadBasketIndex = -1;
      index = fWriteBasket;
      return *fReadBasket;
    }
    const long long held = fBasketEntry[written];
    throw root::IOError(Where(), -1,
                        "entry " + std::to_string(entry) +
                            " is not in any basket: the branch has " + std::to_string(fEntries) +
                            " entries but its " + std::to_string(fWriteBasket) + " baskets hold " +
                            std::to_string(held));
  }
  index = static_cast<int>(upper - fBasketEntry.begin()) - 1;
  const auto slot = static_cast<std::size_t>(index);
  if (slot < fMemoryBaskets.size())
    return *fMemoryBaskets[slot];
  if (index == fReadBasketIndex && fReadBasket)
    return *fReadBasket;
  // fFast points into fReadBasket's data, which the new basket replaces.
  ForgetFastWindow(); // the basket it reads from is about to be replaced

  TFile* file = fTree != nullptr && fTree->GetBasketDirectory() != nullptr
                    ? fTree->GetBasketDirectory()->GetFile()
                    : nullptr;
  if (file == nullptr) {
    throw root::IOError(Where(), -1,
                        "basket " + std::to_string(index) + " has no file to read from");
  }
  const long long seek = fBasketSeek[slot];
  // One key record is kept per branch and reused for every basket read.
  if (!fBasketRecord)
    fBasketRecord = std::make_unique<root::detail::KeyRecord>();
  root::detail::KeyRecord& record = *fBasketRecord;
  // The basket read before is replaced: the new one is decoded into its storage, which is warm
  // in the cache.
  std::unique_ptr<LoadedBasket> basket = fReadBasketIndex >= 0 && fReadBasket
                                             ? std::move(fReadBasket)
                                             : std::make_unique<LoadedBasket>();
  fReadBasketIndex = -1;
  record.payload.swap(basket->data);
  try {
    file->ReadKeyRecord(seek, fBasketBytes[slot], record);
  } catch (const root::IOError& error) {
    // The error is rethrown with the branch name and basket number added.
    throw root::IOError(error.Path(), error.Offset(),
                        "branch " + std::string(GetName()) + ", basket " + std::to_string(index) +
                            ": " + error.what());
  }
  auto fail = [&](const std::string& message) {
    throw root::IOError(Where(), seek, "basket " + std::to_string(index) + ": " + message);
  };
  if (record.extraHeader.size() < kBasketHeaderSize)
    fail("its key has no basket header");
  root::ReadBuffer header(record.extraHeader, 0, Where(), seek);
  header.ReadShort();
  header.ReadInt(); // fBufferSize
  const std::int32_t nevBufSize = header.ReadInt();
  const std::int32_t nevBuf = header.ReadInt();
  const std::int32_t last = header.ReadInt();
  const long long expected = fBasketEntry[slot + 1] - fBasketEntry[slot];
  // The basket's entry count must agree with the range fBasketEntry gives it.
  if (nevBuf != expected) {
    fail("holds " + std::to_string(nevBuf) + " entries, the branch expects " +
         std::to_string(expected));
  }
  const std::int32_t keylen = record.header.keylen;
  // fLast counts from the key start, so the data length is fLast minus the key length and must fit
  // in the payload.
  const long long dataLength = static_cast<long long>(last) - keylen;
  if (dataLength < 0 || dataLength > static_cast<long long>(record.payload.size())) {
    fail("its data length " + std::to_string(dataLength) + " does not fit its payload of " +
         std::to_string(record.payload.size()) + " bytes");
  }
  basket->entryStarts.clear();
  basket->fixedEntrySize = 0;
  basket->firstEntry = fBasketEntry[slot];
  basket->entries = nevBuf;
  basket->keyLength = keylen;
  // Variable entries with bytes after the data read the offset table: its count must cover the
  // entries, and each start, made data-relative, must not go backwards or past the data.
  if (fEntryOffsetLen > 0 && static_cast<long long>(record.payload.size()) > dataLength) {
    basket->entryStarts.reserve(static_cast<std::size_t>(nevBuf) + 1);
    root::ReadBuffer offsets(record.payload, keylen, Where(), seek);
    offsets.SetOffset(static_cast<std::size_t>(dataLength));
    const std::int32_t count = offsets.ReadInt();
    if (count < nevBuf)
      fail("its entry-offset table is shorter than its entries");
    std::int32_t previous = 0;
    for (std::int32_t i = 0; i < nevBuf; ++i) {
      const std::int32_t start = offsets.ReadInt() - keylen;
      if (start < previous || start > dataLength) {
        fail("entry offset " + std::to_string(i) + " points outside the basket data");
      }
      basket->entryStarts.push_back(start);
      previous = start;
    }
  } else {
    // Fixed entries must exactly fill the data: 112 entries of 8 bytes need 896 bytes.
    if (nevBuf > 0 &&
        (nevBufSize <= 0 || static_cast<long long>(nevBufSize) * nevBuf != dataLength)) {
      fail(std::to_string(nevBuf) + " entries of " + std::to_string(nevBufSize) +
           " bytes disagree with its " + std::to_string(dataLength) + " data bytes");
    }
    basket->fixedEntrySize = nevBufSize;
  }
  // Both layouts end with the data length as a sentinel end; the data is then cut to drop the
  // offset table.
  basket->entryStarts.push_back(static_cast<std::int32_t>(dataLength));
  basket->data.swap(record.payload);
  basket->data.resize(static_cast<std::size_t>(dataLength));
  fReadBasket = std::move(basket);
  fReadBasketIndex = index;
  return *fReadBasket;
}

int TBranch::LoadEntry(long long entry) {
  // Returns 0 without reading for an entry outside [0, fEntries) or a branch without leaves.
  if (entry < 0 || entry >= fEntries || fLeaves.empty())
    return 0;
  // Leaves now decode into their own storage, so the fast window's targets stop being current.
  ForgetFastWindow(); // the leaves are decoded elsewhere now
  int index = 0;
  const LoadedBasket& basket = Basket(entry, index);
  const long long local = entry - basket.firstEntry;
  const std::size_t start = basket.Start(local);
  const std::size_t end =
      local + 1 == basket.Entries() ? basket.data.size() : basket.Start(local + 1);
  // The span ends at the entry's end, so a leaf that reads too far overruns and throws instead of
  // reading the next entry.
  const std::span<const std::uint8_t> data(basket.data.data(), end);
  std::size_t position = start;
  for (const auto& leaf : fLeaves)
    position = leaf->DecodeEntry(data, position, entry);
  // Only branches with an offset table know each entry's exact length, so only they check it.
  if (position != end && fEntryOffsetLen > 0) {
    throw root::IOError(Where(), -1,
                        "entry " + std::to_string(entry) + " decodes to " +
                            std::to_string(position - start) + " bytes, its basket gives it " +
                            std::to_string(end - start));
  }
  return static_cast<int>(end - start);
}

void TBranch::CopyToAddress() {
  // Moves each leaf's decoded value to its place at the branch address.
  for (const auto& leaf : fLeaves)
    leaf->CopyCurrentTo(fAddress + leaf->GetOffset());
}

int TBranch::GetEntry(long long entry, int /*getall*/) {
  // An entry inside the fast window skips every check below.
  if (InFastWindow(entry))
    return ReadFast(entry);
  if (entry < 0 || entry >= fEntries)
    return 0;
  // Readability and the fast leaf are settled once, at the first read: the branch is readable only
  // if every leaf is supported.
  if (fReadable < 0) {
    fReadable = 1;
    for (const auto& leaf : fLeaves)
      fReadable = fReadable != 0 && leaf->IsSupported() ? 1 : 0;
    fFastLeaf = fReadable != 0 ? FixedSizeLeaf() : nullptr;
  }
  if (fFastLeaf != nullptr && fAddress != nullptr) {
    int index = 0;
    const LoadedBasket& basket = Basket(entry, index);
    // A window is made only over a basket loaded from file whose entries have the leaf's size. The
    // in-memory and still-filling baskets never match fReadBasketIndex, so they go through
    // LoadEntry.
    if (static_cast<std::size_t>(basket.fixedEntrySize) == fFixedBytes &&
        index == fReadBasketIndex) {
      const root::tree::detail::LeafType& type = *fFastLeaf->Type();
      fFast.first = basket.firstEntry;
      fFast.entries = static_cast<unsigned long long>(basket.entries);
      fFast.data = basket.data.data();
      fFast.bytes = fFixedBytes;
      fFast.count = static_cast<std::size_t>(fFastLeaf->GetLenStatic());
      fFast.decode = root::tree::detail::DecoderFor(type);
      // A single non-bool 4- or 8-byte value is decoded by one inline big-endian load; other types
      // use the decoder.
      fFast.word =
          fFast.count == 1 && type.kind != ValueKind::kBool && (type.size == 4 || type.size == 8)
              ? type.size
              : 0;
      fFast.address = fAddress;
      fFast.target = fAddress + fFastLeaf->GetOffset();
      fFast.leaf = fFastLeaf;
      fFastLeaf->DecodesInto(fFast.target);
      LeaveReadPlan();
      // The window now covers the entry, so the recursive call reads it through ReadFast.
      return GetEntry(entry);
    }
  }
  if (fReadable == 0) {
    // Branches of types this reader does not decode are skipped unless they are asked for.
    if (fAddress != nullptr) {
      throw root::IOError(Where(), -1,
                          "the branch has leaves of a type the reader does not decode");
    }
    return 0;
  }
  int bytes = LoadEntry(entry);
  if (fAddress != nullptr && !fLeaves.empty())
    CopyToAddress();
  // Sub-branches are read after this branch's leaves, and their bytes are added to the total.
  for (const auto& branch : fBranches)
    bytes += branch->GetEntry(entry);
  return bytes;
}

void TBranch::LeaveReadPlan() {
  if (fTree != nullptr)
    fTree->ForgetReadPlan();
}

void TBranch::ForgetFastWindow() {
  // With no window active, nothing changes and the read plan stays valid.
  if (fFast.entries == 0)
    return;
  fFast = {};
  LeaveReadPlan();
}

void TBranch::Print(const char* /*option*/) const {
  std::printf("*Br %-20s : %-40s *\n", GetName(), GetTitle());
  std::printf("*Entries : %10lld : Total Size= %11lld bytes  File Size  = %10lld *\n", fEntries,
              fTotBytes, fZipBytes);
  std::printf("*Baskets : %10d : Basket Size= %11d bytes  Compression= %6.2f     *\n", fWriteBasket,
              fBasketSize,
              fZipBytes > 0 ? static_cast<double>(fTotBytes) / static_cast<double>(fZipBytes)
                            : 1.0);
  for (const auto& branch : fBranches)
    branch->Print();
}

const root::MemberTable<TBranch>& TBranch::Members() {
  using Element = root::StreamerElement;
  using root::tree::detail::WriteObjectArray;
  // The order of this list is the on-file order of TBranch's members, for writing and reading
  // alike.
  static const root::MemberTable<TBranch> table(
      root::MemberList<TBranch>("TBranch")
          .Base(TNamed::Members())
          .Custom("TAttFill",
                  [](const TBranch&, root::WriteBuffer& out) {
                    // The fill attributes are always written as (0, 1001), whatever the branch.
                    TAttFill::Members().Write(TAttFill(0, 1001), out);
                  })
          .Number("fCompress", &TBranch::fCompress)
          .Number("fBasketSize", &TBranch::fBasketSize)
          .Number("fEntryOffsetLen", &TBranch::fEntryOffsetLen)
          .Number("fWriteBasket", &TBranch::fWriteBasket)
          .Computed("fEntryNumber",
                    [](const TBranch& branch) -> std::int64_t { return branch.fEntries; })
          .Custom("fIOFeatures",
                  [](const TBranch&, root::WriteBuffer& out) {
                    root::tree::detail::WriteIOFeatures(out);
                  })
          .Number("fOffset", &TBranch::fOffset)
          .Computed("fMaxBaskets",
                    [](const TBranch& branch) -> std::int64_t { return branch.BasketSlots(); })
          .Number("fSplitLevel", &TBranch::fSplitLevel)
          .Number("fEntries", &TBranch::fEntries)
          .Number("fFirstEntry", &TBranch::fFirstEntry)
          .Number("fTotBytes", &TBranch::fTotBytes)
          .Number("fZipBytes", &TBranch::fZipBytes)
          .Custom(
              "fBranches",
              [](const TBranch& branch, root::WriteBuffer& out) {
                WriteObjectArray(out, branch.fBranches, false);
              },
              [](TBranch& branch, root::ReadBuffer& in, const Element&) {
                branch.ReadSubBranches(in);
              })
          .Custom(
              "fLeaves",
              [](const TBranch& branch, root::WriteBuffer& out) {
                WriteObjectArray(out, branch.fLeaves, false);
              },
              [](TBranch& branch, root::ReadBuffer& in, const Element&) { branch.ReadLeaves(in); })
          .Custom(
              "fBaskets",
              [](const TBranch&, root::WriteBuffer& out) {
                // Baskets are never embedded in the record: an empty array is written and
                // ReadBaskets refuses any basket found.
                WriteObjectArray(out, std::vector<TObject*>{}, false); // all baskets are on file
              },
              [](TBranch& branch, root::ReadBuffer& in, const Element&) { branch.ReadBaskets(in); })
          .Values("fBasketBytes", &TBranch::fBasketBytes,
                  [](const TBranch& branch, root::WriteBuffer& out) {
                    branch.WriteBasketTable(out, branch.fBasketBytes, 0);
                  })
          .Values("fBasketEntry", &TBranch::fBasketEntry,
                  [](const TBranch& branch, root::WriteBuffer& out) {
                    branch.WriteBasketTable(out, branch.fBasketEntry, branch.fEntries);
                  })
          .Values("fBasketSeek", &TBranch::fBasketSeek,
                  [](const TBranch& branch, root::WriteBuffer& out) {
                    branch.WriteBasketTable(out, branch.fBasketSeek, 0LL);
                  })
          .Absent("fFileName") // baskets are in the tree's file
          .BeforeWrite([](const TBranch& branch) {
            // Streaming needs the baskets flushed first, because the basket tables only describe
            // written baskets.
            if (branch.fBufferEntries > 0) {
              throw std::logic_error("TBranch::Streamer: branch " + std::string(branch.GetName()) +
                                     " still holds an unwritten basket");
            }
          })
          .AfterRead([](TBranch& branch, root::ReadBuffer& in) { branch.CheckBasketTables(in); }));
  return table;
}

int TBranch::BasketSlots() const {
  // At least 10 slots, and always one beyond the written baskets: 3 written give 10, 12 give 13.
  return std::max(10, fWriteBasket + 1);
}

template <class V>
void TBranch::WriteBasketTable(root::WriteBuffer& buffer, const std::vector<V>& table,
                               V next) const {
  // One slot per possible basket: those written, the one being filled (`next`), then zeros.
  std::vector<V> slots(static_cast<std::size_t>(BasketSlots()), 0);
  const auto written = static_cast<std::size_t>(fWriteBasket);
  std::copy_n(table.begin(), written, slots.begin());
  slots[written] = next;
  buffer.WriteUChar(1);
  buffer.WriteArray<V>(slots);
}

void TBranch::Streamer(root::WriteBuffer& buffer) const {
  Members().Write(*this, buffer);
}

void TBranch::CollectStreamerInfos(root::StreamerInfoSet& infos) const {
  infos.AddClass("TBranch");
  // The leaves and sub-branches add the StreamerInfo records of their own classes.
  for (const auto& leaf : fLeaves)
    leaf->CollectStreamerInfos(infos);
  for (const auto& branch : fBranches)
    branch->CollectStreamerInfos(infos);
}

void TBranch::ReadSubBranches(root::ReadBuffer& buffer) {
  // Each branch read becomes an owned sub-branch; the label names this branch in error messages.
  root::tree::detail::ReadBranchArray(
      buffer, "branch '" + std::string(GetName()) + "'",
      [this](std::unique_ptr<TBranch> branch) { AddSubBranch(std::move(branch)); });
}

void TBranch::ReadLeaves(root::ReadBuffer& buffer) {
  root::tree::detail::ReadObjectArray(buffer, "fLeaves", [&](root::ObjectRef ref) {
    if (ref.object == nullptr) {
      buffer.Fail("branch " + std::string(GetName()) + " has a leaf of unknown class " +
                  ref.className);
    }
    auto* leaf = dynamic_cast<TLeaf*>(ref.object);
    if (leaf == nullptr || !ref.owned)
      buffer.Fail("fLeaves holds a " + ref.className);
    // Ownership moves from the reference to fLeaves; a leaf of unknown class or not owned stops
    // the read.
    ref.owned.release();
    AddLeaf(std::unique_ptr<TLeaf>(leaf));
  });
}

void TBranch::ReadBaskets(root::ReadBuffer& buffer) {
  root::tree::detail::ReadObjectArray(buffer, "fBaskets", [&](root::ObjectRef ref) {
    if (ref.object != nullptr) {
      // Only empty slots are accepted, so every basket must be found on file.
      buffer.Fail("branch " + std::string(GetName()) +
                  " keeps a basket inside the tree record, which is not supported");
    }
  });
}

// The tables as read hold a slot per possible basket (fMaxBaskets); the written ones are kept,
// and the first entry after the last basket.
void TBranch::CheckBasketTables(root::ReadBuffer& buffer) {
  const auto slots = std::max({fBasketBytes.size(), fBasketEntry.size(), fBasketSeek.size()});
  // fWriteBasket must fit in the slots read and entries cannot be negative.
  if (fWriteBasket < 0 || static_cast<std::size_t>(fWriteBasket) > slots || fEntries < 0) {
    buffer.Fail("branch " + std::string(GetName()) + " has inconsistent basket counts (" +
                std::to_string(fWriteBasket) + " written, " + std::to_string(slots) + " slots, " +
                std::to_string(fEntries) + " entries)");
  }
  const auto written = static_cast<std::size_t>(fWriteBasket);
  if (written > 0 && (fBasketBytes.size() < written || fBasketEntry.size() < written ||
                      fBasketSeek.size() < written)) {
    buffer.Fail("branch " + std::string(GetName()) + " lacks its basket tables");
  }
  // The slot after the written baskets, when read, gives the end of the last basket, otherwise
  // fEntries.
  const long long end = written < fBasketEntry.size() ? fBasketEntry[written] : fEntries;
  fBasketBytes.resize(written);
  fBasketSeek.resize(written);
  fBasketEntry.resize(written);
  // Trimming to the written baskets and appending the end restores the written + 1 form that
  // Basket's search needs.
  fBasketEntry.push_back(written == 0 ? 0 : end);
  for (std::size_t i = 0; i < written; ++i) {
    // Every written basket needs a non-decreasing entry range and a positive size and seek, since
    // it is read from file.
    if (fBasketEntry[i] < 0 || fBasketEntry[i] > fBasketEntry[i + 1] || fBasketBytes[i] <= 0 ||
        fBasketSeek[i] <= 0) {
      buffer.Fail("branch " + std::string(GetName()) + " has an inconsistent entry in basket " +
                  std::to_string(i) + " of its basket tables");
    }
  }
}

void TBranch::AttachRead(TTree* tree, TBranch* mother) {
  // The stream carries no tree or mother pointers, so they are set here before the leaves resolve
  // their types against this branch.
  fTree = tree;
  fMother = mother;
  for (const auto& leaf : fLeaves)
    leaf->Attach(this);
  for (const auto& branch : fBranches)
    branch->AttachRead(tree, this);
}
