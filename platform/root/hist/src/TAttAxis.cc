#include "TAttAxis.h"

#include "root/ReadBuffer.h"
#include "root/StoredLayout.h"
#include "root/WriteBuffer.h"

#include <string>

void TAttAxis::SetNdivisions(Int_t divisions, Bool_t optimize) {
  // ROOT marks "do not optimise" by negating the division count.
  fNdivisions = optimize ? divisions : -divisions;
}

void TAttAxis::WriteAttAxis(root::WriteBuffer& buffer) const {
  buffer.StartObject(4);
  buffer.WriteInt(fNdivisions);
  buffer.WriteShort(fAxisColor);
  buffer.WriteShort(fLabelColor);
  buffer.WriteShort(fLabelFont);
  buffer.WriteFloat(fLabelOffset);
  buffer.WriteFloat(fLabelSize);
  buffer.WriteFloat(fTickLength);
  buffer.WriteFloat(fTitleOffset);
  buffer.WriteFloat(fTitleSize);
  buffer.WriteShort(fTitleColor);
  buffer.WriteShort(fTitleFont);
  buffer.EndObject();
}

void TAttAxis::ReadAttAxis(root::ReadBuffer& buffer) {
  const root::ObjectHeader header = buffer.ReadObjectHeader("TAttAxis");
  if (root::ReadsThroughStreamerInfo(buffer, header.version == 4)) {
    static const root::StoredLayout<TAttAxis> layout =
        root::StoredLayout<TAttAxis>()
            .Number("fNdivisions", &TAttAxis::fNdivisions)
            .Number("fAxisColor", &TAttAxis::fAxisColor)
            .Number("fLabelColor", &TAttAxis::fLabelColor)
            .Number("fLabelFont", &TAttAxis::fLabelFont)
            .Number("fLabelOffset", &TAttAxis::fLabelOffset)
            .Number("fLabelSize", &TAttAxis::fLabelSize)
            .Number("fTickLength", &TAttAxis::fTickLength)
            .Number("fTitleOffset", &TAttAxis::fTitleOffset)
            .Number("fTitleSize", &TAttAxis::fTitleSize)
            .Number("fTitleColor", &TAttAxis::fTitleColor)
            .Number("fTitleFont", &TAttAxis::fTitleFont);
    layout.ReadMembers(buffer, *this, "TAttAxis", header.version);
  } else {
    fNdivisions = buffer.ReadInt();
    fAxisColor = buffer.ReadShort();
    fLabelColor = buffer.ReadShort();
    fLabelFont = buffer.ReadShort();
    fLabelOffset = buffer.ReadFloat();
    fLabelSize = buffer.ReadFloat();
    fTickLength = buffer.ReadFloat();
    fTitleOffset = buffer.ReadFloat();
    fTitleSize = buffer.ReadFloat();
    fTitleColor = buffer.ReadShort();
    fTitleFont = buffer.ReadShort();
  }
  buffer.EndObject(header, "TAttAxis");
}
