#include "TAttFill.h"

#include "root/ReadBuffer.h"
#include "root/WriteBuffer.h"

void TAttFill::WriteAttFill(root::WriteBuffer& buffer) const {
  buffer.StartObject(2);
  buffer.WriteShort(fFillColor);
  buffer.WriteShort(fFillStyle);
  buffer.EndObject();
}

void TAttFill::ReadAttFill(root::ReadBuffer& buffer) {
  const root::ObjectHeader header = buffer.ReadObjectHeader("TAttFill");
  fFillColor = buffer.ReadShort();
  fFillStyle = buffer.ReadShort();
  buffer.EndObject(header, "TAttFill");
}
