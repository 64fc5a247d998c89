#pragma once

#include "art/Framework/Principal/DataViewImpl.h"
#include "canvas/Persistency/Common/Ptr.h"

#include <string>

namespace art {

/// Makes Ptrs into the calling module's own std::vector<T> output (declared with
/// produces<std::vector<T>>(instance)), also before that product is put; they resolve once it is.
template <class T> class PtrMaker {
public:
  PtrMaker(DataViewImpl const& view, std::string const& instance = "")
      : id_{view.getProductID<std::vector<T>>(instance)}, getter_{view.productGetter(id_)} {}

  /// The Ptr to element `key` of the output.
  Ptr<T> operator()(std::size_t key) const { return Ptr<T>{id_, key, getter_}; }

private:
  ProductID id_;
  EDProductGetter const* getter_;
};

} // namespace art
