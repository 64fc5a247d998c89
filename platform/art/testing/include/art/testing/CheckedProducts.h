#pragma once

// Which products a checker of a round-trip test compares: every one, or (configuration key
// Check, a list of type spellings) only the products of the types listed, as a file that keeps
// only them holds (see WriteThenRead in RunJob.h).

#include "canvas/Utilities/TypeName.h"
#include "fhiclcpp/ParameterSet.h"

#include <algorithm>
#include <string>
#include <vector>

namespace art::testing {

/// The products a checker compares, from its parameter set.
class CheckedProducts {
public:
  explicit CheckedProducts(fhicl::ParameterSet const& pset)
      : fTypes(pset.get<std::vector<std::string>>("Check", {})) {}

  /// Whether the products of type T are compared.
  template <class T> bool Checks() const {
    return fTypes.empty() || std::find(fTypes.begin(), fTypes.end(), typeName<T>()) != fTypes.end();
  }
  /// Whether Ptrs are followed to their targets: only when every product is in the file.
  bool FollowsPtrs() const { return fTypes.empty(); }

private:
  std::vector<std::string> fTypes;
};

} // namespace art::testing
