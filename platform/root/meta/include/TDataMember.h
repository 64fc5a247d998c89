#pragma once

#include <cstddef>
#include <string>
#include <vector>

/// One data member of a registered class: name, type name (looked up in the class registry or
/// among the fundamental types), byte offset in the object, access and fixed array dimensions.
class TDataMember {
public:
  /// Access specifier of the member in its class.
  enum class EAccess { kPublic, kProtected, kPrivate };

  /// A member `name` of type `typeName` at byte `offset`; `arrayDims` holds the extents of a
  /// fixed array member (`double p[2][4]` has {2, 4}), empty for a scalar.
  TDataMember(std::string name, std::string typeName, std::size_t offset,
              std::vector<int> arrayDims = {}, EAccess access = EAccess::kPublic,
              std::string title = "");

  /// Member name.
  const std::string& GetName() const { return fName; }
  /// Type name of one element ("double", "std::string", "rb::CellHit", ...).
  const std::string& GetTypeName() const { return fTypeName; }
  /// Comment stored with the member (ROOT writes it as the StreamerInfo element title).
  const std::string& GetTitle() const { return fTitle; }
  /// Byte offset of the member in its class.
  std::size_t GetOffset() const { return fOffset; }
  /// Access specifier.
  EAccess GetAccess() const { return fAccess; }
  /// Number of array dimensions (0 for a scalar).
  int GetArrayDim() const { return static_cast<int>(fArrayDims.size()); }
  /// Extent of array dimension `dim`; throws std::out_of_range past the last dimension.
  int GetMaxIndex(int dim) const;
  /// Number of elements: the product of the extents, 1 for a scalar.
  int GetArrayLength() const;

private:
  std::string fName;
  std::string fTypeName;
  std::size_t fOffset;
  std::vector<int> fArrayDims;
  EAccess fAccess;
  std::string fTitle;
};
