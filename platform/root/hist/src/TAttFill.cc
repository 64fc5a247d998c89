/*
 * Stores the fill colour and style as a version-2 object holding two shorts, and reads such
 * objects back either through the named-member layout or short by short.
 */
#include "TAttFill.h"

#include "root/ReadBuffer.h"
#include "root/StoredLayout.h"
#include "root/WriteBuffer.h"

void TAttFill::WriteAttFill(root::WriteBuffer& buffer) const {
  buffer.StartObject(2);
  buffer.WriteShort(fFillColor);
  buffer.WriteShort(fFillStyle);
  buffer.EndObject();
}

void TAttFill::ReadAttFill(root::ReadBuffer& buffer) {
  const root::ObjectHeader header = buffer.ReadObjectHeader("TAttFill");
  // The flag tells ReadsThroughStreamerInfo whether the record has version 2, which is the layout
  // the else branch reads directly.
  if (root::ReadsThroughStreamerInfo(buffer, header.version == 2)) {
    static const root::StoredLayout<TAttFill> layout =
        root::StoredLayout<TAttFill>()
            .Number("fFillColor", &TAttFill::fFillColor)
            .Number("fFillStyle", &TAttFill::fFillStyle);
    layout.ReadMembers(buffer, *this, "TAttFill", header.version);
  } else {
    fFillColor = buffer.ReadShort();
    fFillStyle = buffer.ReadShort();
  }
  buffer.EndObject(header, "TAttFill");
}
