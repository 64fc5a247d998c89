/*
 * Builds, fills and reads branches that store whole class objects in a tree. A branch is either
 * split, where each data member gets its own sub-branch and members of registered class type are
 * split again, or unsplit, where a caller-supplied codec writes and reads the object as one entry.
 * A top branch keeps the caller's pointer-to-object slot. Before each split fill or read,
 * SetObjectBase points each descendant that has a usable offset at the object's address plus that
 * member's offset. Stored branches come back through the registered readers and the member table,
 * AttachRead matches them against the class as registered now, and GetEntry checks the stored
 * version and checksum before filling an object.
 */
#include "TBranchElement.h"

#include "TClass.h"
#include "TClassStreamerInfo.h"
#include "TDataType.h"
#include "TLeafElement.h"
#include "TTree.h"
#include "root/ClassFactory.h"
#include "root/IOError.h"
#include "root/MemberTable.h"
#include "root/StreamerInfoSet.h"

#include <stdexcept>

namespace {

// ROOT's values for split object branches.
constexpr int kSplitTopID = -2;
constexpr int kUnsplitID = -1;
constexpr int kObjectMemberType = 2;
constexpr int kObjectAnyStreamerType = 62;
// Entry offset lengths given to fixed-size array member branches and to object branches; scalar
// member branches get 0.
constexpr int kArrayEntryOffsetLen = 400;
constexpr int kObjectEntryOffsetLen = 1000;

// Default-constructs the branch and fills its fields from the buffer through the member table,
// which takes the stored version into account.
std::unique_ptr<TObject> ReadBranchElement(root::ReadBuffer& buffer, int version) {
  auto branch = std::make_unique<TBranchElement>();
  TBranchElement::Members().ReadMembers(*branch, buffer, version);
  return branch;
}

std::unique_ptr<TObject> ReadBranch(root::ReadBuffer& buffer, int version) {
  auto branch = std::make_unique<TBranch>();
  TBranch::Members().ReadMembers(*branch, buffer, version);
  return branch;
}

// These are built during static initialization and tie the stored class names TBranchElement and
// TBranch to the readers above.
const root::ReaderRegistration kBranchElementReader("TBranchElement", &ReadBranchElement);
const root::ReaderRegistration kBranchReader("TBranch", &ReadBranch);

// Turns the member's array extents into bracket text: a member declared [3][4] gives "[3][4]" and
// a scalar gives an empty string. Split appends this to branch names and leaf titles.
std::string Dimensions(const TDataMember& member) {
  std::string text;
  for (int d = 0; d < member.GetArrayDim(); ++d) {
    text += "[" + std::to_string(member.GetMaxIndex(d)) + "]";
  }
  return text;
}

} // namespace

TBranchElement::TBranchElement() = default;

TBranchElement::TBranchElement(TTree* tree, TBranch* mother, const std::string& name, int bufsize,
                               int compression)
    : TBranch(tree, mother, name, name, bufsize, compression) {}

TBranchElement::~TBranchElement() = default;

// Rejects an unregistered class, a split level of zero or below, and a null address before
// building anything. addobj is the address of the caller's object pointer, not the object itself.
std::unique_ptr<TBranchElement>
TBranchElement::MakeObjectBranch(TTree* tree, const std::string& name, const std::string& className,
                                 void* addobj, int bufsize, int splitlevel, int compression) {
  const TClass* description = TClass::GetClass(className);
  if (description == nullptr) {
    throw std::invalid_argument("TTree::Branch: class " + className + " of branch " + name +
                                " is not in the class registry");
  }
  if (splitlevel <= 0) {
    throw std::invalid_argument("TTree::Branch: branch " + name + " of class " + className +
                                ": unsplit object branches are not supported");
  }
  if (addobj == nullptr) {
    throw std::invalid_argument("TTree::Branch: branch " + name +
                                " needs the address of a pointer to the object");
  }
  const root::StreamerInfo info = root::RegisterClassStreamerInfo(*description);
  std::unique_ptr<TBranchElement> top(
      new TBranchElement(tree, nullptr, name, bufsize, compression));
  top->fClass = description;
  top->fClassName = className;
  top->fCheckSum = info.checksum;
  top->fClassVersion = static_cast<short>(info.classVersion);
  top->fID = kSplitTopID;
  top->fStreamerType = -1;
  top->fSplitLevel = splitlevel;
  top->fEntryOffsetLen = kObjectEntryOffsetLen;
  top->AddLeaf(std::make_unique<TLeafElement>(top.get(), name, name, kSplitTopID, -1, 1));
  // A name ending in a dot prefixes every member branch: top "ev." with member x gives "ev.x",
  // while "ev" gives plain "x". AttachRead derives the same prefix when resolving offsets.
  const std::string prefix = !name.empty() && name.back() == '.' ? name : "";
  top->Split(*description, prefix, 0, splitlevel);
  top->SetAddress(addobj);
  return top;
}

// Unlike the split form, an unregistered class is accepted here and fClass may stay null. It is
// needed only when an entry is read into a null object pointer.
std::unique_ptr<TBranchElement>
TBranchElement::MakeUnsplitBranch(TTree* tree, const std::string& name,
                                  const std::string& className, void* addobj,
                                  root::tree::ObjectCodec codec, int bufsize, int compression) {
  if (!codec.write) {
    throw std::invalid_argument("TTree::Branch: unsplit branch " + name +
                                " needs a codec that writes " + className);
  }
  if (addobj == nullptr) {
    throw std::invalid_argument("TTree::Branch: branch " + name +
                                " needs the address of a pointer to the object");
  }
  std::unique_ptr<TBranchElement> top(
      new TBranchElement(tree, nullptr, name, bufsize, compression));
  top->fClass = TClass::GetClass(className);
  top->fClassName = className;
  top->fCheckSum = codec.checksum;
  top->fClassVersion = codec.classVersion;
  top->fID = kUnsplitID;
  top->fStreamerType = -1;
  top->fSplitLevel = 0;
  top->fEntryOffsetLen = kObjectEntryOffsetLen;
  top->fCodec = std::move(codec);
  top->AddLeaf(std::make_unique<TLeafElement>(top.get(), name, name, kUnsplitID, -1, 1));
  top->SetAddress(addobj);
  return top;
}

int TBranchElement::FillUnsplit() {
  if (!fCodec.write) {
    throw std::logic_error("TTree::Fill: unsplit branch " + std::string(GetName()) +
                           " has no codec to write its objects");
  }
  if (fObjectAddress == nullptr || *fObjectAddress == nullptr) {
    throw std::logic_error("TTree::Fill: object branch " + std::string(GetName()) +
                           " points to no object");
  }
  // The write buffer starts from BeginEntry's value, narrowed to 32 bits. The codec's bytes go to
  // AppendEntry, and its result is returned.
  root::WriteBuffer buffer(static_cast<std::int32_t>(BeginEntry()));
  fCodec.write(buffer, *fObjectAddress);
  return AppendEntry(buffer.Data());
}

// With no address set, the entry is skipped and 0 is returned. Otherwise a null slot gets a new
// object of the registered class, the codec reads into it, and the entry's byte count is returned.
int TBranchElement::ReadUnsplit(long long entry) {
  if (fObjectAddress == nullptr)
    return 0; // nothing asked for
  if (!fCodec.read) {
    throw std::logic_error("TBranchElement::GetEntry: unsplit branch " + std::string(GetName()) +
                           " of class " + fClassName + " has no codec to read its objects");
  }
  if (*fObjectAddress == nullptr) {
    if (fClass == nullptr) {
      throw std::logic_error("TBranchElement::GetEntry: class " + fClassName + " of branch " +
                             GetName() + " is not in the class registry");
    }
    *fObjectAddress = fClass->New();
  }
  std::int64_t keyPosition = 0;
  const std::span<const std::uint8_t> bytes = EntryBytes(entry, keyPosition);
  root::ReadBuffer buffer(bytes, static_cast<std::int32_t>(keyPosition), Where(), -1,
                          fTree->GetBasketDirectory());
  fCodec.read(buffer, *fObjectAddress);
  // The codec must consume the entry exactly. If it reads 40 of 48 bytes, an IOError reports 40 of
  // 48 instead of leaving the object half read.
  if (buffer.Remaining() != 0) {
    throw root::IOError(Where(), -1,
                        "the object of entry " + std::to_string(entry) + " used " +
                            std::to_string(buffer.Offset()) + " of its " +
                            std::to_string(bytes.size()) + " bytes");
  }
  return static_cast<int>(bytes.size());
}

// Adds one sub-branch per data member, in member order, with fID set to the member's index.
// baseOffset is where this class sits inside the top object, so offsets stay absolute: a member at
// offset 8 of a nested class placed at 16 gets 24. Fundamental scalars and fixed arrays become
// leaf branches. A non-array member of a registered class becomes a leafless object branch that is
// split recursively. Anything else throws.
void TBranchElement::Split(const TClass& description, const std::string& prefix,
                           std::size_t baseOffset, int splitlevel) {
  if (!description.GetListOfBases().empty()) {
    throw std::invalid_argument("TTree::Branch: class " + description.GetName() +
                                " has base classes, which split branches do not support");
  }
  const root::StreamerInfo info = root::MakeStreamerInfo(description);
  const auto& members = description.GetListOfDataMembers();
  for (std::size_t index = 0; index < members.size(); ++index) {
    const TDataMember& member = members[index];
    const std::string memberName = prefix + member.GetName();
    const auto type = TDataType::Find(member.GetTypeName());
    const TClass* nested = type ? nullptr : TClass::GetClass(member.GetTypeName());
    const std::string dims = Dimensions(member);
    std::unique_ptr<TBranchElement> sub(
        new TBranchElement(fTree, this, memberName + dims, fBasketSize, fCompress));
    sub->fID = static_cast<int>(index);
    sub->fClassName = description.GetName();
    sub->fParentName = description.GetName();
    sub->fCheckSum = info.checksum;
    sub->fClassVersion = static_cast<short>(info.classVersion);
    if (type) {
      const bool isArray = member.GetArrayDim() > 0;
      // Arrays get the fundamental code plus TDataType::kOffsetFixedArray, which is the same code
      // ResolveOffsets expects when checking a stored branch.
      sub->fStreamerType = type->GetType() + (isArray ? TDataType::kOffsetFixedArray : 0);
      // Members directly under the top branch, whose prefix is empty or the top's own dotted name,
      // get splitlevel - 1. Members of nested classes, whose prefix is the parent member's name
      // plus a dot, get 0.
      sub->fSplitLevel = prefix.empty() || prefix == GetName() ? splitlevel - 1 : 0;
      sub->fEntryOffsetLen = isArray ? kArrayEntryOffsetLen : 0;
      sub->fMemberOffset = baseOffset + member.GetOffset();
      sub->fHasMemberOffset = true;
      sub->AddLeaf(std::make_unique<TLeafElement>(sub.get(), memberName, memberName + dims,
                                                  sub->fID, sub->fStreamerType,
                                                  member.GetArrayLength()));
    } else if (nested != nullptr && member.GetArrayDim() == 0) {
      sub->fType = kObjectMemberType;
      sub->fStreamerType = kObjectAnyStreamerType;
      sub->fSplitLevel = splitlevel - 1;
      sub->fEntryOffsetLen = kObjectEntryOffsetLen;
      sub->fMemberOffset = baseOffset + member.GetOffset();
      sub->fHasMemberOffset = true;
      sub->Split(*nested, memberName + ".", baseOffset + member.GetOffset(), splitlevel - 1);
      for (TObject* object : *sub->GetListOfBranches()) {
        auto* grandchild = static_cast<TBranchElement*>(object);
        grandchild->fParentName = nested->GetName();
      }
    } else {
      throw std::invalid_argument("TTree::Branch: member " + member.GetName() + " of class " +
                                  description.GetName() + " has type " + member.GetTypeName() +
                                  ", which cannot be split into a branch");
    }
    AddSubBranch(std::move(sub));
  }
}

// The split top carries a leaf of its own but holds no member data, so it is excluded by ID.
// Object-member branches are excluded by type, which leaves only the member leaf branches.
bool TBranchElement::HoldsData() const {
  return fID != kSplitTopID && fType != kObjectMemberType && !fLeaves.empty();
}

// Both top kinds treat the address as the caller's pointer-to-object slot. Member branches take a
// plain data address through TBranch.
void TBranchElement::SetAddress(void* address) {
  if (fID == kSplitTopID || fID == kUnsplitID) {
    fObjectAddress = static_cast<void**>(address);
    return;
  }
  TBranch::SetAddress(address);
}

// Recurses through all descendants while passing the same top object, because each fMemberOffset
// is absolute. Branches without a usable offset keep whatever address they had.
void TBranchElement::SetObjectBase(std::uint8_t* object) {
  for (TObject* element : *GetListOfBranches()) {
    auto* sub = static_cast<TBranchElement*>(element);
    if (sub->fHasMemberOffset)
      sub->fAddress = object + sub->fMemberOffset;
    sub->SetObjectBase(object);
  }
}

// Unsplit tops go through the codec. A split top first rebases its sub-branches on the current
// object, so a pointer changed between fills is picked up. Leaf branches write their leaves, and
// interior branches count the entry and return their children's byte sum.
int TBranchElement::Fill() {
  if (fID == kUnsplitID)
    return FillUnsplit();
  if (fID == kSplitTopID) {
    if (fObjectAddress == nullptr || *fObjectAddress == nullptr) {
      throw std::logic_error("TTree::Fill: object branch " + std::string(GetName()) +
                             " points to no object");
    }
    SetObjectBase(static_cast<std::uint8_t*>(*fObjectAddress));
  }
  if (HoldsData())
    return FillLeaves();
  ++fEntries;
  int bytes = 0;
  for (const auto& branch : fBranches)
    bytes += branch->Fill();
  return bytes;
}

// Entries outside [0, fEntries) return 0. For a split top with an address, the layout check runs
// before any object is created. A mismatch throws before the flag is set, so the check repeats on
// later reads until one passes.
int TBranchElement::GetEntry(long long entry, int getall) {
  if (entry < 0 || entry >= fEntries)
    return 0;
  if (fID == kUnsplitID)
    return ReadUnsplit(entry);
  if (fID == kSplitTopID && fObjectAddress != nullptr) {
    if (fClass == nullptr) {
      throw std::logic_error("TBranchElement::GetEntry: class " + fClassName + " of branch " +
                             GetName() + " is not in the class registry");
    }
    if (!fLayoutChecked) {
      CheckLayout();
      fLayoutChecked = true;
    }
    if (*fObjectAddress == nullptr)
      *fObjectAddress = fClass->New();
    SetObjectBase(static_cast<std::uint8_t*>(*fObjectAddress));
  }
  if (HoldsData())
    return TBranch::GetEntry(entry, getall);
  int bytes = 0;
  for (const auto& branch : fBranches)
    bytes += branch->GetEntry(entry, getall);
  return bytes;
}

void TBranchElement::CheckLayout() const {
  // Objects are only filled when the stored layout is the registered one.
  const root::StreamerInfo registered = root::MakeStreamerInfo(*fClass);
  if (registered.classVersion != fClassVersion || registered.checksum != fCheckSum) {
    throw root::IOError(Where(), -1,
                        "class " + fClassName + " is stored with version " +
                            std::to_string(fClassVersion) + " and checksum " +
                            std::to_string(fCheckSum) + ", the class registry describes version " +
                            std::to_string(registered.classVersion) + " with checksum " +
                            std::to_string(registered.checksum));
  }
}

// Gives the field order for both reading and writing: TBranch's members first, then these.
// fBranchCount and fBranchCount2 have no field here; on read, each is consumed by ReadBranchCount.
// The table is built on the first call and shared afterwards.
const root::MemberTable<TBranchElement>& TBranchElement::Members() {
  using Element = root::StreamerElement;
  const auto readCount = [](TBranchElement& branch, root::ReadBuffer& in, const Element&) {
    branch.ReadBranchCount(in);
  };
  static const root::MemberTable<TBranchElement> table(
      root::MemberList<TBranchElement>("TBranchElement")
          .Base(TBranch::Members())
          .Text("fClassName", &TBranchElement::fClassName)
          .Text("fParentName", &TBranchElement::fParentName)
          .Text("fClonesName", &TBranchElement::fClonesName)
          .Number("fCheckSum", &TBranchElement::fCheckSum)
          .Number("fClassVersion", &TBranchElement::fClassVersion)
          .Number("fID", &TBranchElement::fID)
          .Number("fType", &TBranchElement::fType)
          .Number("fStreamerType", &TBranchElement::fStreamerType)
          .Number("fMaximum", &TBranchElement::fMaximum)
          .Absent("fBranchCount", readCount)
          .Absent("fBranchCount2", readCount));
  return table;
}

void TBranchElement::Streamer(root::WriteBuffer& buffer) const {
  Members().Write(*this, buffer);
}

// Besides its own class, a split top adds its object class when that class is registered, and an
// unsplit top lets its codec add what it writes. TBranch then adds its own classes.
void TBranchElement::CollectStreamerInfos(root::StreamerInfoSet& infos) const {
  infos.AddClass("TBranchElement");
  if (fID == kSplitTopID && fClass != nullptr)
    infos.AddClass(fClassName);
  if (fID == kUnsplitID && fCodec.collectStreamerInfos)
    fCodec.collectStreamerInfos(infos);
  TBranch::CollectStreamerInfos(infos);
}

void TBranchElement::ReadBranchCount(root::ReadBuffer& buffer) {
  root::ObjectRef count = buffer.ReadObjectPointer();
  // Only a pointer that carries an owned object replaces fOwnedCount; otherwise the read value is
  // dropped.
  if (count.owned)
    fOwnedCount = std::move(count.owned);
}

// After TBranch attaches the tree, the class is looked up again by its stored name. An unsplit
// branch does this only at top level. A split top then resolves member offsets with the same
// dotted-prefix rule MakeObjectBranch used, or resolves none if the class is unregistered.
void TBranchElement::AttachRead(TTree* tree, TBranch* mother) {
  TBranch::AttachRead(tree, mother);
  if (fID == kUnsplitID && mother == nullptr)
    fClass = TClass::GetClass(fClassName);
  if (fID == kSplitTopID) {
    fClass = TClass::GetClass(fClassName);
    if (fClass != nullptr) {
      const std::string name = GetName();
      ResolveOffsets(*fClass, !name.empty() && name.back() == '.' ? name : "", 0);
    }
  }
}

// Maps each stored sub-branch back to a data member by name, with the prefix and any array suffix
// stripped: "ev.pos.x" under prefix "ev.pos." gives x, and "hits[4]" gives hits.
void TBranchElement::ResolveOffsets(const TClass& description, const std::string& prefix,
                                    std::size_t baseOffset) {
  for (TObject* element : *GetListOfBranches()) {
    auto* sub = static_cast<TBranchElement*>(element);
    std::string memberName = sub->GetName();
    if (memberName.compare(0, prefix.size(), prefix) == 0)
      memberName.erase(0, prefix.size());
    memberName = memberName.substr(0, memberName.find('['));
    const TDataMember* member = description.GetDataMember(memberName);
    if (member == nullptr)
      continue; // not in this version of the class: left unread
    sub->fMemberOffset = baseOffset + member->GetOffset();
    if (sub->fType == kObjectMemberType) {
      // Object members recurse into their class, using their own absolute offset as the base.
      if (const TClass* nested = TClass::GetClass(member->GetTypeName())) {
        sub->ResolveOffsets(*nested, prefix + memberName + ".", sub->fMemberOffset);
      }
      continue;
    }
    const auto type = TDataType::Find(member->GetTypeName());
    const int expected =
        type ? type->GetType() + (member->GetArrayDim() > 0 ? TDataType::kOffsetFixedArray : 0)
             : -1;
    // Only a member stored with the same type and length is copied into the object.
    const bool sameLength =
        sub->fLeaves.size() == 1 && sub->fLeaves[0]->GetLenStatic() == member->GetArrayLength();
    // A stored int[4] branch read against a class that now declares int[5] fails the length test,
    // so SetObjectBase gives it no address inside the object.
    sub->fHasMemberOffset = expected == sub->fStreamerType && sameLength;
  }
}
