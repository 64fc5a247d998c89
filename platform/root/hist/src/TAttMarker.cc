#include "TAttMarker.h"

#include "root/ReadBuffer.h"
#include "root/WriteBuffer.h"

void TAttMarker::WriteAttMarker(root::WriteBuffer& buffer) const {
  buffer.StartObject(2);
  buffer.WriteShort(fMarkerColor);
  buffer.WriteShort(fMarkerStyle);
  buffer.WriteFloat(fMarkerSize);
  buffer.EndObject();
}

void TAttMarker::ReadAttMarker(root::ReadBuffer& buffer) {
  const root::ObjectHeader header = buffer.ReadObjectHeader("TAttMarker");
  fMarkerColor = buffer.ReadShort();
  fMarkerStyle = buffer.ReadShort();
  fMarkerSize = buffer.ReadFloat();
  buffer.EndObject(header, "TAttMarker");
}
