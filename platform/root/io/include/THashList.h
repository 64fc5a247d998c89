#pragma once

#include "TList.h"

/// ROOT's THashList: on file the TList record (TList's version) under its own class name;
/// here a TList with the other class name, used for axis labels.
class THashList : public TList {
public:
  THashList() = default;
  ~THashList() override;

  const char* ClassName() const override { return "THashList"; }
  void CollectStreamerInfos(root::StreamerInfoSet& infos) const override;
};
