/*
 * Stores one member's description and rejects non-positive array extents at construction, so every
 * element count is a product of positive extents.
 */
#include "TDataMember.h"

#include <stdexcept>
#include <utility>

TDataMember::TDataMember(std::string name, std::string typeName, std::size_t offset,
                         std::vector<int> arrayDims, EAccess access, std::string title)
    : fName(std::move(name)), fTypeName(std::move(typeName)), fOffset(offset),
      fArrayDims(std::move(arrayDims)), fAccess(access), fTitle(std::move(title)) {
  for (int extent : fArrayDims) {
    if (extent <= 0) {
      throw std::invalid_argument("TDataMember '" + fName +
                                  "': array extents must be positive, got " +
                                  std::to_string(extent));
    }
  }
}

int TDataMember::GetMaxIndex(int dim) const {
  // Valid dimensions run from 0 to GetArrayDim() - 1.
  if (dim < 0 || dim >= GetArrayDim()) {
    throw std::out_of_range("TDataMember '" + fName + "' has no array dimension " +
                            std::to_string(dim));
  }
  return fArrayDims[static_cast<std::size_t>(dim)];
}

int TDataMember::GetArrayLength() const {
  // For extents {2, 4} the length is 8; no extents gives 1.
  int length = 1;
  for (int extent : fArrayDims) {
    length *= extent;
  }
  return length;
}
