#pragma once

#include "TObject.h"

#include <string>

namespace root {
template <class T> class MemberTable;
} // namespace root

/// An object with a name and a title (ROOT's TNamed, class version 1).
class TNamed : public TObject {
public:
  TNamed() = default;
  TNamed(const char* name, const char* title);
  ~TNamed() override;

  const char* GetName() const override { return fName.c_str(); }
  const char* GetTitle() const override { return fTitle.c_str(); }
  const char* ClassName() const override { return "TNamed"; }
  virtual void SetName(const char* name);
  virtual void SetTitle(const char* title = "");
  virtual void SetNameTitle(const char* name, const char* title);

  /// Copy through the class's reader (see TObject::Clone), renamed to `newname` when not empty.
  TObject* Clone(const char* newname = "") const override;

  /// Writes the TNamed record: header (version 1), TObject part, name, title.
  void Streamer(root::WriteBuffer& buffer) const override;
  void CollectStreamerInfos(root::StreamerInfoSet& infos) const override;

  /// Reads a complete embedded TNamed record (header, TObject part, name, title).
  void ReadStreamer(root::ReadBuffer& buffer);
  /// How the class is stored (its TObject part, name and title).
  static const root::MemberTable<TNamed>& Members();

private:
  std::string fName;
  std::string fTitle;
};
