#pragma once

#include "TCollection.h"

/// An array of object pointers (ROOT's TObjArray, class version 3). On file: header, TObject
/// part, name, slot count, lower bound, then one object pointer per slot.
class TObjArray : public TCollection {
public:
  TObjArray() = default;
  ~TObjArray() override;

  const char* ClassName() const override { return "TObjArray"; }
  /// Sets slot `index`, growing the array with null slots as needed.
  void AddAt(TObject* object, int index);
  int GetLowerBound() const { return fLowerBound; }
  /// Index of the last non-null slot, -1 when empty.
  int GetLast() const;

  void Streamer(root::WriteBuffer& buffer) const override;
  void CollectStreamerInfos(root::StreamerInfoSet& infos) const override;

  /// Reads a complete embedded TObjArray record (e.g. TTree::fBranches). The array becomes the
  /// owner of the objects it reads; back-references to objects read earlier in the same buffer
  /// (TTree::fLeaves) are kept as borrowed pointers and never deleted by the array.
  void ReadStreamer(root::ReadBuffer& buffer);
  /// Reads the members that follow the record header of class version `version`.
  void ReadMembers(root::ReadBuffer& buffer, int version);

private:
  int fLowerBound = 0;
};
