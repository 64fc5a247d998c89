#pragma once

#include "TLeaf.h"
#include "TNamed.h"
#include "TObjArray.h"
#include "root/tree/detail/ByteBuffer.h"
#include "root/tree/detail/FastWindow.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class TTree;

namespace root::detail {
struct KeyRecord;
} // namespace root::detail

namespace root::tree::detail {
struct LoadedBasket;
}

/// A branch of a tree: one or several leaves whose values are serialized entry after entry into
/// baskets of about GetBasketSize() bytes. A full basket is written to the tree's file at once
/// as a "TBasket" key (compressed at the branch's setting); a tree without a file keeps its
/// baskets in memory. On file: ROOT's TBranch, class version 13 (other versions are read
/// through the file's StreamerInfo).
class TBranch : public TNamed {
public:
  /// A leaf-list branch of `tree` reading its values from `address` laid out as `leafList`
  /// ("x/D:n/I:a[3]/F"; leaves packed without padding, as ROOT expects).
  TBranch(TTree* tree, const std::string& name, void* address, const std::string& leafList,
          int basketSize, int compression);
  ~TBranch() override;

  const char* ClassName() const override { return "TBranch"; }

  /// The tree of this branch.
  TTree* GetTree() const { return fTree; }
  /// The branch this one is a sub-branch of, or null.
  TBranch* GetMother() const { return fMother; }
  /// Leaves of this branch (elements are TLeaf, owned by the branch).
  TObjArray* GetListOfLeaves() { return &fLeafList; }
  /// Sub-branches (elements are TBranch, owned by the branch).
  TObjArray* GetListOfBranches() { return &fBranchList; }
  /// The leaf named `name`, or null.
  TLeaf* GetLeaf(const char* name) const;
  /// This branch or a sub-branch (at any depth) named `name`, or null.
  TBranch* FindBranch(const char* name);

  /// Number of entries filled or stored.
  long long GetEntries() const { return fEntries; }
  /// Basket size in bytes.
  int GetBasketSize() const { return fBasketSize; }
  /// Sets the basket size for baskets started from now on (at least 100 bytes).
  void SetBasketSize(int size);
  /// Number of baskets written to the file (or kept in memory).
  int GetWriteBasket() const { return fWriteBasket; }
  /// Compression setting (algorithm*100 + level) of this branch's baskets.
  int GetCompressionSettings() const { return fCompress; }
  /// Sets the compression of baskets written from now on (and of sub-branches).
  void SetCompressionSettings(int settings);
  /// Length of the entry-offset table: > 0 when entries have variable size.
  int GetEntryOffsetLen() const { return fEntryOffsetLen; }
  /// Bytes of all baskets before compression (key headers included).
  long long GetTotBytes() const { return fTotBytes; }
  /// Bytes of all baskets as stored.
  long long GetZipBytes() const { return fZipBytes; }
  /// File positions, stored sizes and first entries of the baskets.
  const std::vector<long long>& GetBasketSeek() const { return fBasketSeek; }
  const std::vector<int>& GetBasketBytes() const { return fBasketBytes; }
  const std::vector<long long>& GetBasketEntry() const { return fBasketEntry; }

  /// Where the leaves' values are read from by Fill and written to by GetEntry.
  char* GetAddress() const { return reinterpret_cast<char*>(fAddress); }
  /// Sets that address (null: GetEntry keeps values only in the leaves).
  virtual void SetAddress(void* address);

  /// Appends the current values as a new entry; returns the bytes added.
  virtual int Fill();
  /// Fill with its hot case first: a flat branch with one fixed-size leaf (TTree::Fill fills
  /// through this).
  int FillEntry() {
    return fFixedLeafKnown && fFixedLeaf != nullptr && fAddress != nullptr ? FillFixed() : Fill();
  }
  /// Reads entry `entry` into the leaves and, when an address is set, into memory. Returns the
  /// bytes read, 0 for an entry out of range. Throws root::IOError on bad data.
  virtual int GetEntry(long long entry, int getall = 0);
  /// GetEntry with its hot case inline: an entry of the loaded basket of a flat branch with an
  /// address is decoded straight into it (TTree::GetEntry reads through this).
  int ReadEntry(long long entry) { return InFastWindow(entry) ? ReadFast(entry) : GetEntry(entry); }

  /// Writes the basket being filled (if it holds entries) and those of sub-branches.
  virtual void FlushBaskets();

  /// Prints name, title, entries and sizes.
  void Print(const char* option = "") const;

  void Streamer(root::WriteBuffer& buffer) const override;
  void CollectStreamerInfos(root::StreamerInfoSet& infos) const override;

  // The tree layer's internal interface.

  /// A branch being read from a file.
  TBranch();
  /// How the class is stored (a branch's baskets are written before it, as the record lists
  /// them).
  static const root::MemberTable<TBranch>& Members();
  /// Binds a branch read from a file (and its sub-branches and leaves) to `tree`.
  virtual void AttachRead(TTree* tree, TBranch* mother);
  /// Decodes entry `entry` into the leaves (not into memory); returns bytes read.
  int LoadEntry(long long entry);
  /// The fast-path window of the loaded basket when it holds `entry` and the address is the one
  /// it decodes into, else null. It stays valid until the tree's read plan is forgotten.
  const root::tree::detail::FastWindow* FastWindowFor(long long entry) const {
    return InFastWindow(entry) ? &fFast : nullptr;
  }
  /// Takes ownership of a sub-branch.
  void AddSubBranch(std::unique_ptr<TBranch> branch);
  /// "file.root:/dir/tree:branch", for error messages.
  std::string Where() const;

protected:
  /// A branch with no leaves yet (object branches add their own).
  TBranch(TTree* tree, TBranch* mother, const std::string& name, const std::string& title,
          int basketSize, int compression);
  /// Adds a leaf (owned).
  TLeaf* AddLeaf(std::unique_ptr<TLeaf> leaf);
  /// Copies the values decoded by LoadEntry to the address (leaf-list layout by default).
  virtual void CopyToAddress();
  /// Fills this branch's own leaves from fAddress (no sub-branches); returns bytes added.
  int FillLeaves();
  /// Appends `bytes` as the next entry of this branch (entries of any size); returns its size.
  int AppendEntry(std::span<const std::uint8_t> bytes);
  /// The key position (basket key length + offset) at which the next entry will start, as a
  /// WriteBuffer serializing that entry must count positions.
  std::int64_t BeginEntry();
  /// The bytes of entry `entry` and the key position of its first byte (for a ReadBuffer).
  /// Throws std::out_of_range for a missing entry, root::IOError for damaged baskets.
  std::span<const std::uint8_t> EntryBytes(long long entry, std::int64_t& keyPosition);

  TTree* fTree = nullptr;
  TBranch* fMother = nullptr;
  std::uint8_t* fAddress = nullptr;
  int fCompress = 0;
  int fBasketSize = 32000;
  int fEntryOffsetLen = 0;
  int fWriteBasket = 0;
  int fOffset = 0;
  int fSplitLevel = 0;
  long long fEntries = 0;
  long long fFirstEntry = 0;
  long long fTotBytes = 0;
  long long fZipBytes = 0;
  std::vector<std::unique_ptr<TBranch>> fBranches;
  std::vector<std::unique_ptr<TLeaf>> fLeaves;
  TObjArray fBranchList; // non-owning views for the ROOT API
  TObjArray fLeafList;
  std::vector<int> fBasketBytes;
  std::vector<long long> fBasketEntry; // first entry of each basket, plus the end
  std::vector<long long> fBasketSeek;

private:
  void WriteBasket();
  int FinishEntry(std::size_t start);
  /// Fill of a branch whose only leaf holds fixed-size values (FixedSizeLeaf).
  int FillFixed();
  std::int32_t BasketKeyLength() const;
  const root::tree::detail::LoadedBasket& Basket(long long entry, int& index);
  /// The branch's only leaf when it holds one fixed-size value or array per entry, else null.
  TLeaf* FixedSizeLeaf();
  /// Stops reading through the fast path until a basket is loaded again.
  void ForgetFastWindow();
  /// Makes the tree stop reading through its read plan (this branch's window or address changed,
  /// or the branch is read on its own).
  void LeaveReadPlan();
  bool InFastWindow(long long entry) const {
    return fFast.Covers(entry) && fAddress == fFast.address;
  }
  int ReadFast(long long entry) {
    if (fFast.leaf->FollowsEntryRead())
      LeaveReadPlan();
    fFast.Read(entry);
    return static_cast<int>(fFast.bytes);
  }
  /// The basket being filled, its first `dataLength` bytes being the entries' data.
  std::unique_ptr<root::tree::detail::LoadedBasket> CurrentBasket(std::size_t dataLength) const;
  /// The slots of the basket tables as written: at least 10, and one more than the baskets.
  int BasketSlots() const;
  /// Writes one basket table (`table` for the baskets written, `next` for the one being filled).
  template <class V>
  void WriteBasketTable(root::WriteBuffer& buffer, const std::vector<V>& table, V next) const;
  void ReadSubBranches(root::ReadBuffer& buffer);
  void ReadLeaves(root::ReadBuffer& buffer);
  void ReadBaskets(root::ReadBuffer& buffer);
  void CheckBasketTables(root::ReadBuffer& buffer);

  // Basket being filled.
  root::tree::detail::ByteBuffer fBuffer;
  std::vector<std::int32_t> fEntryStarts;
  int fBufferEntries = 0;
  std::int32_t fKeyLength = 0;
  // Baskets of a tree without a file, and the basket decoded last.
  std::vector<std::unique_ptr<root::tree::detail::LoadedBasket>> fMemoryBaskets;
  std::unique_ptr<root::tree::detail::LoadedBasket> fReadBasket;
  int fReadBasketIndex = -1;
  std::unique_ptr<root::detail::KeyRecord> fBasketRecord; // the basket key read last, reused
  int fReadable = -1;         // whether every leaf can be decoded; -1 until first asked
  TLeaf* fFastLeaf = nullptr; // FixedSizeLeaf() of a readable branch: read without the general path
  // The loaded basket as the fast path reads it, while the branch address stays fFast.address.
  root::tree::detail::FastWindow fFast;
  // The single fixed-size leaf of a flat branch (written and read without the general path).
  TLeaf* fFixedLeaf = nullptr;
  std::size_t fFixedBytes = 0;
  bool fFixedLeafKnown = false;
};
