#pragma once

#include "TLeaf.h"

/// The leaf of an object branch (TBranchElement): one data member of a class, identified by its
/// index fID in the class's StreamerInfo and its ROOT type code fType (3 for int, 23 for int[N],
/// -1 for the record itself). On file: ROOT's TLeafElement, class version 1.
class TLeafElement : public TLeaf {
public:
  /// The leaf of member number `id` of type code `type` with `length` fixed elements.
  TLeafElement(TBranch* branch, const std::string& name, const std::string& title, int id, int type,
               int length);
  /// A leaf being read from a file.
  TLeafElement();
  ~TLeafElement() override;

  const char* ClassName() const override { return "TLeafElement"; }
  /// Index of the member in its class's StreamerInfo (-2 / -1 for the record itself).
  int GetID() const { return fID; }
  /// ROOT type code of the member.
  int GetElementType() const { return fElementType; }

  void Streamer(root::WriteBuffer& buffer) const override;
  void CollectStreamerInfos(root::StreamerInfoSet& infos) const override;
  void Attach(TBranch* branch) override;

  /// Reads the members after a record header of class version `version`.
  void ReadMembers(root::ReadBuffer& buffer, int version);

private:
  static const root::MemberTable<TLeafElement>& Members();
  void ResolveType();

  int fID = -1;
  int fElementType = -1;
};
