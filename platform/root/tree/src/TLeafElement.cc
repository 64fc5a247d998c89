/*
 * Describes a leaf of an object branch through the member's streamer type code and id rather than
 * through a leaf class name. ResolveType maps the code to a basic leaf type, both when built and
 * in Attach after reading, and tells fixed arrays from flagged ones. The stored form is the TLeaf
 * members plus fID and fType, with fLenType set to kElementLenType.
 */
#include "TLeafElement.h"

#include "detail/LeafType.h"
#include "root/ClassFactory.h"
#include "root/MemberTable.h"
#include "root/StreamerInfoSet.h"

#include <stdexcept>

namespace {

// ROOT writes fLenType 4 for every leaf element, whatever the member's type.
constexpr int kElementLenType = 4;

std::unique_ptr<TObject> ReadLeafElement(root::ReadBuffer& buffer, int version) {
  auto leaf = std::make_unique<TLeafElement>();
  leaf->ReadMembers(buffer, version);
  return leaf;
}

const root::ReaderRegistration kLeafElementReader("TLeafElement", &ReadLeafElement);

} // namespace

TLeafElement::TLeafElement() = default;

TLeafElement::TLeafElement(TBranch* branch, const std::string& name, const std::string& title,
                           int id, int type, int length)
    : fID(id), fElementType(type) {
  SetName(name.c_str());
  SetTitle(title.c_str());
  fBranch = branch;
  fClassName = "TLeafElement";
  fLen = length;
  // ResolveType calls SetType, which overwrites fLenType, so the constant is assigned afterwards.
  ResolveType();
  fLenType = kElementLenType;
}

TLeafElement::~TLeafElement() = default;

// Codes 21 to 39 become fixed arrays and 41 to 59 flagged arrays, by subtracting 20 or 40: 25
// gives 5, and 45 gives 5 with fFlaggedArray set. A code outside 1 to 18, or one the lookup
// rejects, leaves no type, so reads are refused.
void TLeafElement::ResolveType() {
  int basic = fElementType;
  fFlaggedArray = false;
  if (basic > 20 && basic < 40)
    basic -= 20; // fixed array: fLen elements of the basic type
  if (basic > 40 && basic < 60) {
    // A [count] array member: a flag byte, then as many elements as the entry holds.
    basic -= 40;
    fFlaggedArray = true;
  }
  try {
    SetType(basic >= 1 && basic <= 18 ? &root::tree::detail::LeafTypeFromStreamerType(basic)
                                      : nullptr);
  } catch (const std::invalid_argument&) {
    SetType(nullptr);
  }
  if (fType != nullptr)
    fIsUnsigned = fType->isUnsigned;
}

void TLeafElement::Attach(TBranch* branch) {
  fBranch = branch;
  const int lenType = fLenType;
  // fLenType read from file is kept over the value set by ResolveType.
  ResolveType();
  fLenType = lenType;
}

const root::MemberTable<TLeafElement>& TLeafElement::Members() {
  static const root::MemberTable<TLeafElement> table(
      root::MemberList<TLeafElement>("TLeafElement")
          .Base(TLeaf::Members())
          .Number("fID", &TLeafElement::fID)
          .Number("fType", &TLeafElement::fElementType));
  return table;
}

void TLeafElement::Streamer(root::WriteBuffer& buffer) const {
  Members().Write(*this, buffer);
}

void TLeafElement::CollectStreamerInfos(root::StreamerInfoSet& infos) const {
  infos.AddClass("TLeafElement");
}

void TLeafElement::ReadMembers(root::ReadBuffer& buffer, int version) {
  // Set first because TLeaf's checks and error messages use the class name.
  fClassName = "TLeafElement";
  Members().ReadMembers(*this, buffer, version);
}
