#pragma once

#include "root/StreamerInfo.h"

#include <string>
#include <vector>

namespace root {

/// The StreamerInfos a file must carry, in the order they were first added, one per class name.
/// Classes are looked up in the registry (root/StreamerInfoRegistry.h): adding a class also
/// adds the classes of its bases and of its object, pointer and STL members that the registry
/// knows, so `infos.AddClass("TH1F")` pulls in TH1, TNamed, TObject, TAttLine, ..., TAxis.
class StreamerInfoSet {
public:
  /// Adds the registered StreamerInfo of `className` and, recursively, those it depends on.
  /// Throws std::out_of_range when `className` itself is not registered.
  void AddClass(const std::string& className);
  /// Adds `info` as given (replacing nothing: the first record of a class wins), then the
  /// registered classes it depends on.
  void Add(const StreamerInfo& info);
  /// Adds every record of `other` that is not present yet.
  void Merge(const StreamerInfoSet& other);

  bool Contains(const std::string& className) const;
  const std::vector<StreamerInfo>& Infos() const { return fInfos; }
  bool Empty() const { return fInfos.empty(); }
  void Clear() { fInfos.clear(); }

private:
  void AddDependencies(const StreamerInfo& info);

  std::vector<StreamerInfo> fInfos;
};

} // namespace root
