/*
 * Writes the marker colour and style as shorts and the size as a float inside a version-2 object,
 * and reads it back either through the named-member layout or field by field.
 */
#include "TAttMarker.h"

#include "root/ReadBuffer.h"
#include "root/StoredLayout.h"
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
  if (root::ReadsThroughStreamerInfo(buffer, header.version == 2)) {
    static const root::StoredLayout<TAttMarker> layout =
        root::StoredLayout<TAttMarker>()
            .Number("fMarkerColor", &TAttMarker::fMarkerColor)
            .Number("fMarkerStyle", &TAttMarker::fMarkerStyle)
            .Number("fMarkerSize", &TAttMarker::fMarkerSize);
    layout.ReadMembers(buffer, *this, "TAttMarker", header.version);
  } else {
    fMarkerColor = buffer.ReadShort();
    fMarkerStyle = buffer.ReadShort();
    // The size is a float, not a short, so the direct read must switch type here to stay in step
    // with WriteAttMarker.
    fMarkerSize = buffer.ReadFloat();
  }
  buffer.EndObject(header, "TAttMarker");
}
