#include "TAttLine.h"

#include "root/ReadBuffer.h"
#include "root/WriteBuffer.h"

void TAttLine::WriteAttLine(root::WriteBuffer& buffer) const {
  buffer.StartObject(2);
  buffer.WriteShort(fLineColor);
  buffer.WriteShort(fLineStyle);
  buffer.WriteShort(fLineWidth);
  buffer.EndObject();
}

void TAttLine::ReadAttLine(root::ReadBuffer& buffer) {
  const root::ObjectHeader header = buffer.ReadObjectHeader("TAttLine");
  fLineColor = buffer.ReadShort();
  fLineStyle = buffer.ReadShort();
  fLineWidth = buffer.ReadShort();
  buffer.EndObject(header, "TAttLine");
}
