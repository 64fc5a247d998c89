/*
 * Writes the fixed TIOFeatures record and reads an embedded TObjArray record, the layout
 * ReadBranchArray uses for fBranches; WriteObjectArray in the header writes the same layout.
 */
#include "detail/TreeRecords.h"

namespace root::tree::detail {

void WriteIOFeatures(root::WriteBuffer& buffer) {
  buffer.WriteUInt(0x40000007u);
  buffer.WriteShort(0);
  buffer.WriteUInt(0x1aa12f10u);
  buffer.WriteUChar(0);
}

void ReadObjectArray(root::ReadBuffer& buffer, const char* what,
                     const std::function<void(root::ObjectRef)>& take,
                     const std::function<root::ObjectRef()>& readPointer) {
  const root::ObjectHeader header = buffer.ReadObjectHeader("TObjArray");
  buffer.ReadTObjectBase();
  buffer.ReadTString();
  // A zero count reads no elements; a negative count goes to Fail before any element is read.
  const std::int32_t count = buffer.ReadInt();
  buffer.ReadInt(); // lower bound
  if (count < 0)
    buffer.Fail(std::string("negative size of ") + what);
  for (std::int32_t i = 0; i < count; ++i)
    take(readPointer ? readPointer() : buffer.ReadObjectPointer());
  buffer.EndObject(header, "TObjArray");
}

} // namespace root::tree::detail
