#pragma once

#include "canvas/Persistency/Provenance/BranchType.h"
#include "canvas/Persistency/Provenance/ProductID.h"

#include <string>
#include <typeindex>

namespace art {

/// Description of one product kind of a job: its type, who makes it and where it lives.
/// Owned by the job's ProductRegistry; its address stays valid for the whole job.
class BranchDescription {
public:
  BranchDescription(BranchType branchType, std::string producedClassName, std::string moduleLabel,
                    std::string instanceName, std::string processName, std::type_index runtimeType);

  BranchType branchType() const noexcept { return branchType_; }
  /// The type spelling, e.g. "std::vector<rb::Track>".
  std::string const& producedClassName() const noexcept { return producedClassName_; }
  /// The friendly type name used in branch names, e.g. "rbTracks".
  std::string const& friendlyClassName() const noexcept { return friendlyClassName_; }
  std::string const& moduleLabel() const noexcept { return moduleLabel_; }
  std::string const& productInstanceName() const noexcept { return instanceName_; }
  std::string const& processName() const noexcept { return processName_; }
  /// "<friendly type>_<label>_<instance>_<process>." (with the trailing dot, as ROOT branches).
  std::string const& branchName() const noexcept { return branchName_; }
  /// The product's id: its first candidate (productIDCandidate) until the registry gives it one.
  ProductID productID() const noexcept { return productID_; }
  void setProductID(ProductID id) noexcept { productID_ = id; }
  /// The run-time C++ type (std::type_index(typeid(void)) when known only by name, e.g. from a
  /// file).
  std::type_index runtimeType() const noexcept { return runtimeType_; }

  /// Dense index of this description in its registry, used by principals as a slot number.
  std::size_t index() const noexcept { return index_; }
  void setIndex(std::size_t index) noexcept { index_ = index; }

private:
  BranchType branchType_;
  std::string producedClassName_;
  std::string friendlyClassName_;
  std::string moduleLabel_;
  std::string instanceName_;
  std::string processName_;
  std::string branchName_;
  ProductID productID_;
  std::type_index runtimeType_;
  std::size_t index_{0};
};

/// Provenance of a product as handles report it.
using Provenance = BranchDescription;

/// The framework's friendly name of a type spelling: namespaces' "::" dropped, std:: dropped,
/// "unsigned X" -> "uX", std::string -> "String", std::vector<X> -> friendly(X) + "s", other
/// templates -> friendly(args...) + template name.
/// Examples: "std::vector<rb::Track>" -> "rbTracks", "std::vector<unsigned int>" -> "uints",
/// "art::Assns<rb::Track,rb::Cluster,void>" -> "rbTrackrbClustervoidart::Assns".
std::string friendlyName(std::string const& typeSpelling);

} // namespace art
