/*
 * Describes one typed column of a branch: its element type, a fixed length per entry, an offset
 * inside the branch's buffer, and an optional count leaf that multiplies that length entry by
 * entry. EncodeEntry turns the values at the user's address into bytes of a buffer when filling.
 * DecodeEntry does the reverse from a basket into fValues and fNdata, then marks the entry number
 * as read, so a counted leaf and the whole-column readers know which entry is current. The type
 * comes from a type code when built for writing, or from the stored class name in Attach after
 * reading; a leaf without a type keeps its name and title but refuses reads. Member tables
 * describe the stored form of the eleven basic leaf classes that are registered with the class
 * factory at the end.
 */
#include "TLeaf.h"

#include "TBranch.h"
#include "detail/LeafType.h"
#include "root/ClassFactory.h"
#include "root/IOError.h"
#include "root/MemberTable.h"
#include "root/StreamerInfoSet.h"
#include "root/tree/detail/ByteBuffer.h"

#include <cstring>
#include <map>
#include <stdexcept>
#include <tuple>

using root::tree::detail::LeafType;
using root::tree::detail::ValueKind;

TLeaf::TLeaf() = default;

TLeaf::TLeaf(TBranch* branch, const std::string& name, const std::string& title, char type,
             int length, int offset, TLeaf* leafCount)
    : TNamed(name.c_str(), title.c_str()), fBranch(branch), fLen(length), fOffset(offset),
      fLeafCount(leafCount) {
  // SetType must run first: the class name is taken from the resolved type.
  SetType(&root::tree::detail::LeafTypeFromCode(type));
  fClassName = fType->leafClass;
  // The count leaf is told it counts another leaf; only a leaf with fIsRange writes its real
  // fMaximum (see BasicLeafMembers), which EncodeEntry raises to the largest count filled.
  if (fLeafCount != nullptr)
    fLeafCount->SetRange();
}

TLeaf::~TLeaf() = default;

// With a null type, fLenType and fIsUnsigned keep their earlier values, such as those read from
// file, which Attach relies on.
void TLeaf::SetType(const LeafType* type) {
  fType = type;
  if (fType != nullptr) {
    fLenType = static_cast<int>(fType->size);
    fIsUnsigned = fType->isUnsigned;
  }
}

const char* TLeaf::ClassName() const {
  return fClassName.c_str();
}

const char* TLeaf::GetTypeName() const {
  return fType != nullptr ? fType->typeName : "";
}

char TLeaf::GetTypeCode() const {
  return fType != nullptr ? fType->code : '\0';
}

std::size_t TLeaf::ElementSize() const {
  return fType != nullptr ? fType->size : 0;
}

std::size_t TLeaf::MemorySize() const {
  // Ignores any count leaf: a double leaf with fLen 3 gives 8 * 3 = 24 bytes, and a leaf without a
  // type gives 0.
  return ElementSize() * static_cast<std::size_t>(fLen);
}

double TLeaf::GetValue(int i) const {
  if (fType == nullptr) {
    throw std::logic_error(std::string("leaf ") + GetName() + " of class " + fClassName +
                           " cannot be read");
  }
  // The index is bounded by fNdata, the element count of the last decoded entry, which can differ
  // from fLen when a count leaf is set.
  if (i < 0 || i >= fNdata) {
    throw std::out_of_range(std::string("leaf ") + GetName() + ": value " + std::to_string(i) +
                            " requested, the entry holds " + std::to_string(fNdata));
  }
  return root::tree::detail::ValueAsDouble(*fType, Current(), static_cast<std::size_t>(i));
}

std::string TLeaf::GetString() const {
  if (fType == nullptr || fType->kind != ValueKind::kCharStar) {
    throw std::logic_error(std::string("leaf ") + GetName() + " does not hold strings");
  }
  // Uses fNdata bytes, so the zero that DecodeEntry appends after the text is left out.
  return std::string(reinterpret_cast<const char*>(fValues.data()),
                     static_cast<std::size_t>(fNdata));
}

long long TLeaf::CountAt(const std::uint8_t* address) const {
  if (fType == nullptr)
    return 0;
  // Reads element 0 at the given address as an integer; a leaf without a type counts as 0.
  return root::tree::detail::ValueAsInteger(*fType, address, 0);
}

void TLeaf::EncodeEntry(const std::uint8_t* address, root::tree::detail::ByteBuffer& out) {
  if (fType->kind == ValueKind::kCharStar) {
    const char* text = reinterpret_cast<const char*>(address);
    const std::size_t length = std::strlen(text);
    // Strings get a length prefix: one byte below 255, otherwise the byte 255 and a 4-byte
    // big-endian length. "abc" becomes 4 bytes (3, then the text); a 300-character string becomes
    // 5 + 300 = 305 bytes.
    if (length < 255) {
      std::uint8_t* at = out.Extend(1 + length);
      at[0] = static_cast<std::uint8_t>(length);
      std::memcpy(at + 1, text, length);
    } else {
      std::uint8_t* at = out.Extend(5 + length);
      at[0] = 255;
      root::detail::StoreBigEndian(static_cast<std::int32_t>(length), at + 1);
      std::memcpy(at + 5, text, length);
    }
    return;
  }
  // A counted leaf stores fLen elements per count. The count is read at its branch's address plus
  // its offset, which is the value the caller set before this Fill. With fLen 2 and a count of 5,
  // 10 elements are encoded.
  std::size_t count = static_cast<std::size_t>(fLen);
  if (fLeafCount != nullptr) {
    const TBranch* countBranch = fLeafCount->GetBranch();
    const auto* countAddress =
        reinterpret_cast<const std::uint8_t*>(countBranch->GetAddress()) + fLeafCount->GetOffset();
    const long long n = fLeafCount->CountAt(countAddress);
    if (n < 0) {
      throw std::invalid_argument(std::string("leaf ") + GetName() + ": count leaf " +
                                  fLeafCount->GetName() + " holds a negative count " +
                                  std::to_string(n));
    }
    // Keeps the largest count seen, so the written count leaf records it as fMaximum.
    if (n > fLeafCount->fMaximum)
      fLeafCount->fMaximum = static_cast<int>(n);
    count *= static_cast<std::size_t>(n);
  }
  root::tree::detail::EncodeValues(*fType, address, count, out.Extend(count * fType->size));
}

// Returns the basket position just past the bytes this leaf took. Strings are length-prefixed,
// flagged arrays take everything to the end of the data, and other leaves take fLen times the
// count elements.
std::size_t TLeaf::DecodeEntry(std::span<const std::uint8_t> data, std::size_t position,
                               long long entryNumber) {
  // The location is only built for an error message: this is the hot path of reading.
  const auto where = [this] { return fBranch->Where(); };
  // Cleared before any check can throw, so a failed decode leaves it null.
  fCurrentAt = nullptr;
  if (fType == nullptr) {
    throw root::IOError(where(), -1,
                        std::string("leaf ") + GetName() + " of class " + fClassName +
                            " is not supported by the tree reader");
  }
  // Always throws; need is the number of bytes required from position.
  auto overrun = [&](std::size_t need) {
    throw root::IOError(where(), -1,
                        std::string("leaf ") + GetName() + ": entry " +
                            std::to_string(entryNumber) + " needs " + std::to_string(need) +
                            " bytes at basket position " + std::to_string(position) +
                            " but the basket holds " + std::to_string(data.size()));
  };
  if (fType->kind == ValueKind::kCharStar) {
    if (position + 1 > data.size())
      overrun(1);
    // For example, bytes 3, 'a', 'b', 'c' at position p give length 3 and start p + 1, and the
    // method returns p + 4.
    std::size_t length = data[position];
    std::size_t start = position + 1;
    if (length == 255) {
      if (position + 5 > data.size())
        overrun(5);
      const auto big = root::detail::LoadBigEndian<std::int32_t>(data.data() + position + 1);
      if (big < 0)
        overrun(0);
      length = static_cast<std::size_t>(big);
      start = position + 5;
    }
    // Written as a subtraction because start never exceeds data.size() here, so a large length
    // cannot wrap the sum.
    if (length > data.size() - start)
      overrun(start - position + length);
    fValues.assign(data.begin() + static_cast<std::ptrdiff_t>(start),
                   data.begin() + static_cast<std::ptrdiff_t>(start + length));
    // The trailing zero lets CopyCurrentTo copy a terminated C string of fNdata + 1 bytes.
    fValues.push_back(0);
    fNdata = static_cast<int>(length);
    MarkEntryRead(entryNumber);
    return start + length;
  }
  if (fFlaggedArray) {
    if (position >= data.size())
      overrun(1);
    // Cannot wrap, since position < data.size(). A zero flag byte means an empty entry, whatever
    // follows.
    const std::size_t available = data.size() - position - 1;
    const std::size_t elements = data[position] == 0 ? 0 : available / fType->fileSize;
    // With a file element size of 4 and 17 bytes after the flag, available is 16 and 4 elements
    // are read; 18 bytes would leave 17, which is refused.
    if (elements * fType->fileSize != available) {
      throw root::IOError(where(), -1,
                          std::string("leaf ") + GetName() + ": entry " +
                              std::to_string(entryNumber) + " holds " + std::to_string(available) +
                              " bytes, not a whole number of elements");
    }
    // fValues is sized with the in-memory size per element, which is kept apart from fileSize, the
    // size on file.
    fValues.resize(elements * fType->size);
    root::tree::detail::DecodeValues(*fType, data.data() + position + 1, elements, fValues.data());
    fNdata = static_cast<int>(elements);
    MarkEntryRead(entryNumber);
    return data.size();
  }
  std::size_t count = static_cast<std::size_t>(fLen);
  if (fLeafCount != nullptr) {
    // The count must belong to this same entry. A count leaf in another branch is loaded on
    // demand. One in the same branch is decoded after this leaf in the same pass, so its value
    // cannot be had yet.
    if (fLeafCount->EntryRead() != entryNumber) {
      if (fLeafCount->GetBranch() == fBranch) {
        throw root::IOError(where(), -1,
                            std::string("leaf ") + GetName() + " is counted by leaf " +
                                fLeafCount->GetName() + " that comes after it in its branch");
      }
      fLeafCount->GetBranch()->LoadEntry(entryNumber);
    }
    if (fLeafCount->fNdata < 1) {
      throw root::IOError(where(), -1,
                          std::string("leaf ") + GetName() + " is counted by leaf " +
                              fLeafCount->GetName() + ", which holds no value in entry " +
                              std::to_string(entryNumber));
    }
    const long long n = fLeafCount->CountAt(fLeafCount->Current());
    if (n < 0) {
      throw root::IOError(where(), -1,
                          std::string("leaf ") + GetName() + ": negative count " +
                              std::to_string(n) + " in entry " + std::to_string(entryNumber));
    }
    // Refuses a product that cannot fit in the data before multiplying: with fLen 4, a count of 3
    // and 10 bytes, 4 > 10 / 3 = 3, so it reports an overrun.
    if (n > 0 && count > data.size() / static_cast<std::size_t>(n))
      overrun(data.size() + 1);
    count *= static_cast<std::size_t>(n);
  }
  const std::size_t bytes = count * fType->fileSize;
  // bytes is compared with the room left after position, not with the whole basket.
  if (count > data.size() || bytes > data.size() - position)
    overrun(bytes);
  fValues.resize(count * fType->size);
  root::tree::detail::DecodeValues(*fType, data.data() + position, count, fValues.data());
  fNdata = static_cast<int>(count);
  MarkEntryRead(entryNumber);
  return position + bytes;
}

void TLeaf::CopyCurrentTo(std::uint8_t* address) const {
  if (fType != nullptr && fType->kind == ValueKind::kCharStar) {
    // Copies the text with its trailing zero; other leaves copy the whole decoded buffer in its
    // in-memory layout, and nothing when it is empty.
    std::memcpy(address, fValues.data(), static_cast<std::size_t>(fNdata) + 1);
    return;
  }
  if (!fValues.empty())
    std::memcpy(address, fValues.data(), fValues.size());
}

// Loads each entry of the branch in turn and appends every element of it, as double for floating
// types or as integer otherwise. Entries are flattened, so GetAllLengths gives the per-entry
// split.
TLeaf::AllValues TLeaf::ReadAllValues() const {
  AllValues all;
  if (fType == nullptr) {
    throw std::logic_error(std::string("leaf ") + GetName() + " of class " + fClassName +
                           " cannot be read");
  }
  all.isReal = fType->kind == ValueKind::kFloat || fType->kind == ValueKind::kDouble ||
               fType->kind == ValueKind::kFloat16 || fType->kind == ValueKind::kDouble32;
  all.isUnsigned = fType->isUnsigned;
  const long long entries = fBranch->GetEntries();
  for (long long entry = 0; entry < entries; ++entry) {
    fBranch->LoadEntry(entry);
    for (int i = 0; i < fNdata; ++i) {
      const auto index = static_cast<std::size_t>(i);
      if (all.isReal) {
        all.reals.push_back(root::tree::detail::ValueAsDouble(*fType, Current(), index));
      } else {
        all.integers.push_back(root::tree::detail::ValueAsInteger(*fType, Current(), index));
      }
    }
  }
  return all;
}

std::vector<std::string> TLeaf::GetAllStrings() const {
  std::vector<std::string> strings;
  const long long entries = fBranch->GetEntries();
  for (long long entry = 0; entry < entries; ++entry) {
    fBranch->LoadEntry(entry);
    // GetString throws for a leaf that does not hold strings, but only once the branch has at
    // least one entry.
    strings.push_back(GetString());
  }
  return strings;
}

std::vector<int> TLeaf::GetAllLengths() const {
  std::vector<int> lengths;
  const long long entries = fBranch->GetEntries();
  for (long long entry = 0; entry < entries; ++entry) {
    fBranch->LoadEntry(entry);
    // The element count of each entry, in entry order.
    lengths.push_back(fNdata);
  }
  return lengths;
}

const root::MemberTable<TLeaf>& TLeaf::Members() {
  // Built once. It is shared by every basic leaf class table as their base, and TLeafElement uses
  // it as its base too.
  static const root::MemberTable<TLeaf> table(
      root::MemberList<TLeaf>("TLeaf")
          .Base(TNamed::Members())
          .Number("fLen", &TLeaf::fLen)
          .Number("fLenType", &TLeaf::fLenType)
          .Number("fOffset", &TLeaf::fOffset)
          .Number("fIsRange", &TLeaf::fIsRange)
          .Number("fIsUnsigned", &TLeaf::fIsUnsigned)
          .Custom(
              "fLeafCount",
              [](const TLeaf& leaf, root::WriteBuffer& out) {
                out.WriteObjectPointer(leaf.fLeafCount);
              },
              [](TLeaf& leaf, root::ReadBuffer& in, const root::StreamerElement&) {
                // Read through ReadLeafCount, which checks that the object is a leaf and keeps
                // ownership when the reader hands it over.
                leaf.ReadLeafCount(in);
              })
          .AfterRead([](TLeaf& leaf, root::ReadBuffer& in) {
            // Checked after all members are read, because MemorySize and the decoders multiply by
            // fLen.
            if (leaf.fLen < 0)
              in.Fail("leaf " + std::string(leaf.GetName()) + " has a negative length");
          }));
  return table;
}

const root::MemberTable<TLeaf>& TLeaf::BasicLeafMembers(const std::string& className) const {
  // The leaf classes of the basic types: the TLeaf part, then fMinimum and fMaximum in the
  // leaf's type (only a counter records its largest count, as fMaximum).
  using Tables = std::map<std::string, root::MemberTable<TLeaf>, std::less<>>;
  // Built on the first call and shared afterwards. Every class has the same layout: the TLeaf
  // members, fMinimum written as 0, and fMaximum, which is nonzero only for count leaves.
  static const Tables tables = [] {
    Tables made;
    for (const char* name : {"TLeafO", "TLeafB", "TLeafS", "TLeafI", "TLeafL", "TLeafG", "TLeafF",
                             "TLeafD", "TLeafC", "TLeafF16", "TLeafD32"}) {
      made.emplace(
          std::piecewise_construct, std::forward_as_tuple(name),
          std::forward_as_tuple(root::MemberList<TLeaf>(name)
                                    .Base(TLeaf::Members())
                                    .Constant("fMinimum", 0)
                                    .Computed("fMaximum", [](const TLeaf& leaf) -> std::int64_t {
                                      return leaf.fIsRange ? leaf.fMaximum : 0;
                                    })));
    }
    return made;
  }();
  const auto found = tables.find(className);
  // A class without a table, such as one kept only for its name after reading, cannot be written.
  if (found == tables.end())
    throw std::logic_error("leaf " + std::string(GetName()) + " of class " + className +
                           " cannot be written");
  return found->second;
}

void TLeaf::Streamer(root::WriteBuffer& buffer) const {
  BasicLeafMembers(fClassName).Write(*this, buffer);
}

void TLeaf::ReadLeafMembers(root::ReadBuffer& buffer, const char* className, int version) {
  // Must be set before the lookup, since the table is chosen by this name.
  fClassName = className;
  BasicLeafMembers(fClassName).ReadMembers(*this, buffer, version);
}

void TLeaf::ReadLeafCount(root::ReadBuffer& buffer) {
  root::ObjectRef count = buffer.ReadObjectPointer();
  // A null pointer leaves fLeafCount as it was.
  if (count.object != nullptr) {
    fLeafCount = dynamic_cast<TLeaf*>(count.object);
    if (fLeafCount == nullptr)
      buffer.Fail("fLeafCount of a leaf is not a leaf");
    fOwnedLeafCount = std::move(count.owned);
  }
}

void TLeaf::Attach(TBranch* branch) {
  fBranch = branch;
  // Saved because SetType overwrites fLenType with the type's size. It is restored only when the
  // class is not a basic one, so that value still comes from the file.
  const int lenType = fLenType;
  try {
    SetType(&root::tree::detail::LeafTypeFromClass(fClassName, fIsUnsigned));
  } catch (const std::invalid_argument&) {
    // Reduced precision without a range is decoded; other classes are kept for their name and
    // title and refused when read.
    SetType(root::tree::detail::ReducedPrecisionType(fClassName, GetTitle()));
    fLenType = lenType;
  }
}

void TLeaf::CollectStreamerInfos(root::StreamerInfoSet& infos) const {
  infos.AddClass(fClassName);
}

namespace {

// The class name is a template argument, so each entry below gets a plain function pointer that
// knows its own class.
template <const char* kClass>
std::unique_ptr<TObject> ReadBasicLeaf(root::ReadBuffer& buffer, int version) {
  auto leaf = std::make_unique<TLeaf>();
  leaf->ReadLeafMembers(buffer, kClass, version);
  return leaf;
}

constexpr char kLeafO[] = "TLeafO";
constexpr char kLeafB[] = "TLeafB";
constexpr char kLeafS[] = "TLeafS";
constexpr char kLeafI[] = "TLeafI";
constexpr char kLeafL[] = "TLeafL";
constexpr char kLeafG[] = "TLeafG";
constexpr char kLeafF[] = "TLeafF";
constexpr char kLeafD[] = "TLeafD";
constexpr char kLeafC[] = "TLeafC";
constexpr char kLeafF16[] = "TLeafF16";
constexpr char kLeafD32[] = "TLeafD32";

// Pairs each basic leaf class name with its reader.
const root::ReaderRegistration kReaders[] = {
    {kLeafO, &ReadBasicLeaf<kLeafO>},     {kLeafB, &ReadBasicLeaf<kLeafB>},
    {kLeafS, &ReadBasicLeaf<kLeafS>},     {kLeafI, &ReadBasicLeaf<kLeafI>},
    {kLeafL, &ReadBasicLeaf<kLeafL>},     {kLeafG, &ReadBasicLeaf<kLeafG>},
    {kLeafF, &ReadBasicLeaf<kLeafF>},     {kLeafD, &ReadBasicLeaf<kLeafD>},
    {kLeafC, &ReadBasicLeaf<kLeafC>},     {kLeafF16, &ReadBasicLeaf<kLeafF16>},
    {kLeafD32, &ReadBasicLeaf<kLeafD32>},
};

} // namespace
