#pragma once

#include "DuraDazoVID/NanoSliceOrder.h"

#include <cstdint>

namespace mcdatadaq {

/// Collects ordering weights in arrival order, sorts them and gives back the arrival indices
/// in sorted order. Equal weights end in an unspecified order.
class Sorter {
public:
  /// Appends (weight, number of pairs held so far); returns true.
  bool addNumber(std::uint64_t weight);
  /// Sorts the pairs by weight, ascending; returns true.
  bool sort();
  /// Appends the indices in the current order to `order` (which is not cleared); returns true.
  bool getIndeces(nanoslice_order_t& order) const;
  /// The indices in the current order.
  nanoslice_order_t getIndeces() const;
  /// Writes the pairs between banner lines of 65 dashes; returns true.
  bool print() const;

private:
  number_index_pair_vector_t _numberIndexPair;
};

} // namespace mcdatadaq
