#pragma once

#include "canvas/Persistency/Provenance/ProductID.h"

namespace art {

class EDProduct;

/// Finds products by ProductID; principals implement it and Ptrs resolve through it.
class EDProductGetter {
public:
  virtual ~EDProductGetter() = default;
  /// The product with this id, or nullptr when it is not (or not yet) available.
  virtual EDProduct const* getIt(ProductID id) const = 0;
};

} // namespace art
