#pragma once

#include "TBranch.h"
#include "root/tree/ObjectCodec.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class TClass;

/// A branch of an object of a class of the class registry, split into one sub-branch per data
/// member (ROOT's TBranchElement, class version 10). The top branch holds no data; each member
/// branch stores the member's raw values (fixed arrays with an entry-offset table, as ROOT does);
/// a member of a registered class becomes a branch with sub-branches "member.x". Sub-branches
/// are named after the members, prefixed with the branch name when it ends with '.'.
class TBranchElement : public TBranch {
public:
  /// The split branch `name` of class `className` (registered), reading the object through
  /// `addobj` (the address of a pointer to it). Throws std::invalid_argument for an unknown
  /// class, a split level of 0 (unsplit objects are not supported yet) or a member that cannot
  /// be split (not fundamental, fixed array of fundamental, or registered class).
  static std::unique_ptr<TBranchElement> MakeObjectBranch(TTree* tree, const std::string& name,
                                                          const std::string& className,
                                                          void* addobj, int bufsize, int splitlevel,
                                                          int compression);
  /// The unsplit branch `name` of class `className`, storing each entry's object through
  /// `codec` (see root::tree::ObjectCodec); `addobj` is the address of a pointer to the object.
  /// The class must be registered when objects are to be created while reading.
  static std::unique_ptr<TBranchElement>
  MakeUnsplitBranch(TTree* tree, const std::string& name, const std::string& className,
                    void* addobj, root::tree::ObjectCodec codec, int bufsize, int compression);
  /// A branch being read from a file.
  TBranchElement();
  ~TBranchElement() override;

  const char* ClassName() const override { return "TBranchElement"; }
  /// Class of the object (top branch) or of the class holding the member.
  const char* GetClassName() const { return fClassName.c_str(); }
  /// Class holding the member ("" for the top branch).
  const char* GetParentName() const { return fParentName.c_str(); }
  /// Index of the member in its class's StreamerInfo (-2 for a split top branch).
  int GetID() const { return fID; }
  /// 0 for the top branch and basic members, 2 for a member object split further.
  int GetType() const { return fType; }
  /// ROOT type code of the member (-1 for the top branch).
  int GetStreamerType() const { return fStreamerType; }
  /// Class version and StreamerInfo checksum of GetClassName().
  short GetClassVersion() const { return fClassVersion; }
  std::uint32_t GetCheckSum() const { return fCheckSum; }

  /// For the top branch: `address` is the address of a pointer to the object (a null pointer
  /// gets a new object from the class registry at the next GetEntry; the caller owns it).
  /// For a member branch: the address of a variable of the member's type.
  void SetAddress(void* address) override;
  /// Sets how the objects of an unsplit branch read from a file are decoded.
  void SetObjectCodec(root::tree::ObjectCodec codec) { fCodec = std::move(codec); }
  int Fill() override;
  int GetEntry(long long entry, int getall = 0) override;

  void Streamer(root::WriteBuffer& buffer) const override;
  void CollectStreamerInfos(root::StreamerInfoSet& infos) const override;
  void AttachRead(TTree* tree, TBranch* mother) override;

  /// How the class is stored.
  static const root::MemberTable<TBranchElement>& Members();

private:
  TBranchElement(TTree* tree, TBranch* mother, const std::string& name, int bufsize,
                 int compression);
  void Split(const TClass& description, const std::string& prefix, std::size_t baseOffset,
             int splitlevel);
  void ResolveOffsets(const TClass& description, const std::string& prefix, std::size_t baseOffset);
  void SetObjectBase(std::uint8_t* object);
  bool HoldsData() const;
  int FillUnsplit();
  int ReadUnsplit(long long entry);
  void CheckLayout() const;
  /// Reads fBranchCount or fBranchCount2 (a pointer to a counter branch, kept when new).
  void ReadBranchCount(root::ReadBuffer& buffer);

  std::string fClassName;
  std::string fParentName;
  std::string fClonesName;
  std::uint32_t fCheckSum = 0;
  short fClassVersion = 0;
  int fID = -1;
  int fType = 0;
  int fStreamerType = -1;
  int fMaximum = 0;
  std::size_t fMemberOffset = 0;
  bool fHasMemberOffset = false;
  void** fObjectAddress = nullptr;
  const TClass* fClass = nullptr;
  bool fLayoutChecked = false;
  root::tree::ObjectCodec fCodec;
  std::unique_ptr<TObject> fOwnedCount; // a counter branch streamed first inside this one
};
