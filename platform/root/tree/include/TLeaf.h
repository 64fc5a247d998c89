#pragma once

#include "TNamed.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

class TBranch;

namespace root::tree::detail {
struct LeafType;
class ByteBuffer;
} // namespace root::tree::detail

/// One variable of a branch: its type, its fixed length and, for a variable-size array, the
/// leaf holding its count. On file it is one of ROOT's TLeafO/B/S/I/L/G/F/D/C classes (chosen
/// by the type) or a TLeafElement (see TLeafElement). A leaf keeps the values of the entry
/// read last (GetValue) and can read all its values at once (GetAllValues).
class TLeaf : public TNamed {
public:
  /// A leaf of `branch` named `name` (title such as "a[3]"), of leaf-list type letter `type`,
  /// with `length` fixed elements per entry (per count unit when `leafCount` is set) at byte
  /// `offset` from the branch's address.
  TLeaf(TBranch* branch, const std::string& name, const std::string& title, char type, int length,
        int offset, TLeaf* leafCount);
  ~TLeaf() override;

  /// File class name: "TLeafI", "TLeafD", ...
  const char* ClassName() const override;
  /// ROOT type name of one element: "Int_t", "Double_t", "Char_t", ...
  const char* GetTypeName() const;
  /// The leaf-list type letter ('I', 'i', 'D', 'C', ...).
  char GetTypeCode() const;
  /// The branch holding this leaf.
  TBranch* GetBranch() const { return fBranch; }
  /// Fixed number of elements per entry (per count unit for a variable array).
  int GetLenStatic() const { return fLen; }
  /// Number of elements in the entry read last.
  int GetLen() const { return fNdata; }
  /// Bytes per element.
  int GetLenType() const { return fLenType; }
  /// Byte offset of the leaf's value from its branch's address.
  int GetOffset() const { return fOffset; }
  /// The leaf holding the count of a variable-size array, or null.
  TLeaf* GetLeafCount() const { return fLeafCount; }
  /// True for a leaf that counts another leaf's elements.
  bool IsRange() const { return fIsRange; }
  /// True for unsigned integer types.
  bool IsUnsigned() const { return fIsUnsigned; }
  /// The largest count this (counter) leaf held while filling.
  int GetMaximum() const { return fMaximum; }

  /// Element `i` of the entry read last, as a double; throws std::out_of_range past GetLen().
  double GetValue(int i = 0) const;
  /// The string of a /C leaf in the entry read last.
  std::string GetString() const;

  /// Every value of every entry converted to T (arrays flattened, entry after entry); reads
  /// the baskets directly, whatever addresses are set. Throws root::IOError on bad data.
  template <class T> std::vector<T> GetAllValues() const;
  /// The strings of a /C leaf, one per entry.
  std::vector<std::string> GetAllStrings() const;
  /// The number of elements of each entry (variable arrays).
  std::vector<int> GetAllLengths() const;

  void Streamer(root::WriteBuffer& buffer) const override;
  void CollectStreamerInfos(root::StreamerInfoSet& infos) const override;

  // The tree layer's internal interface.

  /// A leaf read from a file (the reader fills it).
  TLeaf();
  /// Reads the members of a record of the basic leaf class `className` ("TLeafI", ...) stored at
  /// class version `version` (its header read).
  void ReadLeafMembers(root::ReadBuffer& buffer, const char* className, int version);
  /// Binds a leaf read from a file to its branch and resolves its type; leaves of unsupported
  /// classes are kept and refused when read.
  virtual void Attach(TBranch* branch);
  /// Bytes of one element in memory.
  std::size_t ElementSize() const;
  /// Bytes this leaf occupies in the branch's memory layout (for offsets of later leaves).
  std::size_t MemorySize() const;
  /// Appends the entry's value from memory at `address` (the leaf's own address).
  void EncodeEntry(const std::uint8_t* address, root::tree::detail::ByteBuffer& out);
  /// Decodes one entry of `entryNumber` starting at `data[position]`, keeps it as the current
  /// value and returns the position after it. Throws root::IOError naming the branch on overrun.
  std::size_t DecodeEntry(std::span<const std::uint8_t> data, std::size_t position,
                          long long entryNumber);
  /// Records that entries are decoded straight into `address` (fLen values each), from now on
  /// until an entry is decoded otherwise.
  void DecodesInto(const std::uint8_t* address) {
    fCurrentAt = address;
    fNdata = fLen;
  }
  /// Records that entry `entryNumber` was decoded (where DecodesInto said, or into the leaf).
  void MarkEntryRead(long long entryNumber) {
    fEntryRead = entryNumber;
    fEntryReadAt = nullptr;
  }
  /// Records that, until the leaf is read otherwise, the entry decoded where DecodesInto said is
  /// the one `*entry` holds (a tree's read plan keeps it up to date, saving a store per leaf).
  void FollowEntryRead(const long long* entry) { fEntryReadAt = entry; }
  bool FollowsEntryRead() const { return fEntryReadAt != nullptr; }
  /// The entry whose value the leaf holds, or -1.
  long long EntryRead() const { return fEntryReadAt != nullptr ? *fEntryReadAt : fEntryRead; }
  /// Copies the current value to `address` (the leaf's own address in user memory).
  void CopyCurrentTo(std::uint8_t* address) const;
  /// The current count of a counter leaf (from the value read or from `address` when filling).
  long long CountAt(const std::uint8_t* address) const;
  /// True when the leaf's class and type can be read.
  bool IsSupported() const { return fType != nullptr; }
  /// The streamed class name ("TLeafI", "TLeafElement", ...).
  const std::string& StoredClassName() const { return fClassName; }
  /// Marks this leaf as the counter of another (fIsRange).
  void SetRange() { fIsRange = true; }
  const root::tree::detail::LeafType* Type() const { return fType; }

protected:
  void SetType(const root::tree::detail::LeafType* type);
  /// How the TLeaf part of every leaf class is stored.
  static const root::MemberTable<TLeaf>& Members();

  TBranch* fBranch = nullptr;
  std::string fClassName;
  const root::tree::detail::LeafType* fType = nullptr;
  int fLen = 1;
  int fLenType = 0;
  int fOffset = 0;
  bool fIsRange = false;
  bool fIsUnsigned = false;
  TLeaf* fLeafCount = nullptr;
  std::unique_ptr<TObject> fOwnedLeafCount; // a counter streamed first inside this leaf
  int fMaximum = 0;
  bool fFlaggedArray = false;        // entries hold a flag byte and then their elements (split [n])
  std::vector<std::uint8_t> fValues; // current entry, in memory representation
  const std::uint8_t* fCurrentAt = nullptr; // the current entry in user memory, or null
  int fNdata = 0;
  long long fEntryRead = -1;
  const long long* fEntryReadAt = nullptr; // where the entry read is kept instead, or null

private:
  /// How a basic leaf class (TLeafI, TLeafD, ...) is stored.
  const root::MemberTable<TLeaf>& BasicLeafMembers(const std::string& className) const;
  /// Reads fLeafCount (a pointer to the counter leaf, kept when new).
  void ReadLeafCount(root::ReadBuffer& buffer);

  struct AllValues {
    std::vector<std::int64_t> integers;
    std::vector<double> reals;
    bool isReal = false;
    bool isUnsigned = false;
  };
  AllValues ReadAllValues() const;
  const std::uint8_t* Current() const {
    return fCurrentAt != nullptr ? fCurrentAt : fValues.data();
  }
};

template <class T> std::vector<T> TLeaf::GetAllValues() const {
  static_assert(std::is_arithmetic_v<T>, "GetAllValues<T>: T must be arithmetic");
  AllValues all = ReadAllValues();
  std::vector<T> values;
  if (all.isReal) {
    values.reserve(all.reals.size());
    for (double v : all.reals)
      values.push_back(static_cast<T>(v));
  } else {
    values.reserve(all.integers.size());
    for (std::int64_t v : all.integers) {
      if (all.isUnsigned) {
        values.push_back(static_cast<T>(static_cast<std::uint64_t>(v)));
      } else {
        values.push_back(static_cast<T>(v));
      }
    }
  }
  return values;
}
