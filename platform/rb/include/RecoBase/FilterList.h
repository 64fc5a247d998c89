#pragma once

#include "canvas/Persistency/Common/Ptr.h"
#include "canvas/Persistency/Common/PtrVector.h"
#include "canvas/Utilities/TypeName.h"

#include <string>

namespace rb {

/// A product listing objects (slices) that a filter vetoed; later modules skip them.
template <class T> class FilterList {
public:
  /// Appends one vetoed object.
  void Add(art::Ptr<T> const& ptr) { fFiltered.push_back(ptr); }

  /// The vetoed objects in the order they were added.
  art::PtrVector<T> fFiltered;
};

} // namespace rb

template <class T> struct art::TypeName<rb::FilterList<T>> {
  static std::string name() {
    return art::detail::templateSpelling("rb::FilterList", {art::typeName<T>()});
  }
};
