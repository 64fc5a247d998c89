#pragma once

#include "root/StreamerInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace root {

/// The StreamerInfos a file must carry, in the order they were first added, one per class name
/// and class version. Classes are looked up in the registry (root/StreamerInfoRegistry.h): adding
/// a class also adds the classes of its bases and of its object, pointer and STL members that the
/// registry knows, so `infos.AddClass("TH1F")` pulls in TH1, TNamed, TObject, TAttLine, ...,
/// TAxis, each at the version this library writes.
class StreamerInfoSet {
public:
  /// Adds the registered StreamerInfo of `className` and, recursively, those it depends on.
  /// Throws std::out_of_range when `className` itself is not registered.
  void AddClass(const std::string& className);
  /// Adds `info` as given (replacing nothing: the first record of a class version wins), then
  /// the registered classes it depends on.
  void Add(const StreamerInfo& info);
  /// Adds `info` as given, alone (a record read from a file, kept as the file had it).
  void Keep(const StreamerInfo& info);
  /// Adds every record of `other` whose class version is not present yet.
  void Merge(const StreamerInfoSet& other);

  /// Whether a record of `className` (of any version) is present.
  bool Contains(const std::string& className) const;
  /// Whether the record of `className` at class version `version` is present.
  bool Contains(const std::string& className, std::int32_t version) const;
  const std::vector<StreamerInfo>& Infos() const { return fInfos; }
  bool Empty() const { return fInfos.empty(); }
  void Clear() { fInfos.clear(); }

private:
  void AddDependencies(const StreamerInfo& info);

  std::vector<StreamerInfo> fInfos;
};

} // namespace root
