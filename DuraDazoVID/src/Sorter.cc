/*
 * Collects 64-bit weights together with the position each was added at, sorts the pairs by weight,
 * and returns the positions in sorted order so a caller can reorder its own items. The calls go
 * addNumber for each item, then sort, then getIndeces.
 */
#include "DuraDazoVID/Sorter.h"

#include <algorithm>
#include <iostream>
#include <string>

namespace mcdatadaq {

bool Sorter::addNumber(std::uint64_t weight) {
  // The index is the count before this add, so the first weight gets 0, the second 1, and so on.
  _numberIndexPair.emplace_back(weight, static_cast<std::uint32_t>(_numberIndexPair.size()));
  return true;
}

bool Sorter::sort() {
  // std::sort is not stable, so items with equal weights may come back in either order.
  std::sort(_numberIndexPair.begin(), _numberIndexPair.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return true;
}

// Appends to order without clearing it; the caller passes it empty to get only these indices.
bool Sorter::getIndeces(nanoslice_order_t& order) const {
  for (const auto& pair : _numberIndexPair)
    order.push_back(pair.second);
  return true;
}

nanoslice_order_t Sorter::getIndeces() const {
  nanoslice_order_t order;
  getIndeces(order);
  return order;
}

bool Sorter::print() const {
  const std::string dashes(65, '-');
  std::cout << dashes << "\nSorter print:\n" << dashes << "\n";
  for (const auto& [weight, index] : _numberIndexPair)
    std::cout << std::hex << weight << "x" << std::dec << " (" << weight << ")"
              << "     index=" << index << "\n";
  std::cout << dashes << "\nEnd of Sorter print:\n" << dashes << std::endl;
  return true;
}

} // namespace mcdatadaq
