#pragma once

#include "canvas/Persistency/Provenance/BranchDescription.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace art {

/// What a module is; the numbers of the first three are the plug-ins' moduleType() values.
enum class ModuleKind { Analyzer = 1, Filter = 2, Producer = 3, Output = 4, Source = 5 };

/// "analyzer", "filter", "producer", "output" or "source".
char const* moduleKindName(ModuleKind kind);

/// Identity of a module instance in a job: label, plug-in type name, kind and process name, plus
/// the products it declared (filled in by the framework once it has registered them).
class ModuleDescription {
public:
  ModuleDescription() = default;
  ModuleDescription(std::string moduleLabel, std::string moduleName, ModuleKind kind,
                    std::string processName)
      : moduleLabel_{std::move(moduleLabel)}, moduleName_{std::move(moduleName)}, kind_{kind},
        processName_{std::move(processName)} {}

  /// The label the job gives the module, e.g. "tracks".
  std::string const& moduleLabel() const noexcept { return moduleLabel_; }
  /// The plug-in type name (module_type), e.g. "KalmanTrack".
  std::string const& moduleName() const noexcept { return moduleName_; }
  ModuleKind kind() const noexcept { return kind_; }
  std::string const& processName() const noexcept { return processName_; }

  /// Products this module declared, once registered.
  std::vector<BranchDescription const*> const& producedProducts() const noexcept {
    return produced_;
  }
  void addProducedProduct(BranchDescription const* description);
  /// The product this module declared in `branchType` with this type and instance, or nullptr.
  BranchDescription const* producedProduct(BranchType branchType, std::string const& typeName,
                                           std::string const& instance) const;

private:
  std::string moduleLabel_;
  std::string moduleName_;
  ModuleKind kind_{ModuleKind::Producer};
  std::string processName_;
  std::vector<BranchDescription const*> produced_;
  std::map<std::tuple<BranchType, std::string, std::string>, BranchDescription const*>
      producedByKey_;
};

} // namespace art
