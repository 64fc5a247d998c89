#pragma once

#include "TCollection.h"

/// A list of objects (ROOT's TList, class version 5). On file: header, TObject part, name,
/// element count, then per element an object pointer and an option string ("").
class TList : public TCollection {
public:
  TList() = default;
  ~TList() override;

  const char* ClassName() const override { return "TList"; }
  /// Appends a non-null object (nullptr is ignored).
  void Add(TObject* object) override;
  void AddLast(TObject* object) { Add(object); }
  /// Inserts a non-null object at the front.
  void AddFirst(TObject* object);

  void Streamer(root::WriteBuffer& buffer) const override;
  void CollectStreamerInfos(root::StreamerInfoSet& infos) const override;

  /// Reads a complete embedded TList record (a member written inline, such as TH1::fFunctions).
  /// The list becomes the owner of what it reads (back-references are borrowed); elements of
  /// classes without a reader are skipped.
  void ReadStreamer(root::ReadBuffer& buffer);
  /// Reads the members that follow the record header of class version `version`.
  void ReadMembers(root::ReadBuffer& buffer, int version);
};
