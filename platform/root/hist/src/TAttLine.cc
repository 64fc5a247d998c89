/*
 * Writes the line colour, style and width as a version-2 object of three shorts, and reads it back
 * either through the named-member layout or field by field.
 */
#include "TAttLine.h"

#include "root/ReadBuffer.h"
#include "root/StoredLayout.h"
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
  if (root::ReadsThroughStreamerInfo(buffer, header.version == 2)) {
    static const root::StoredLayout<TAttLine> layout =
        root::StoredLayout<TAttLine>()
            .Number("fLineColor", &TAttLine::fLineColor)
            .Number("fLineStyle", &TAttLine::fLineStyle)
            .Number("fLineWidth", &TAttLine::fLineWidth);
    layout.ReadMembers(buffer, *this, "TAttLine", header.version);
  } else {
    // The order matches WriteAttLine; any other order would swap attributes when reading records
    // written by this code.
    fLineColor = buffer.ReadShort();
    fLineStyle = buffer.ReadShort();
    fLineWidth = buffer.ReadShort();
  }
  buffer.EndObject(header, "TAttLine");
}
