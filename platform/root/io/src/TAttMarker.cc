/*
 * Describes TAttMarker's marker color, style and size as named numeric members, built on first
 * call and then reused.
 */
#include "TAttMarker.h"

#include "root/MemberTable.h"

const root::MemberTable<TAttMarker>& TAttMarker::Members() {
  static const root::MemberTable<TAttMarker> table(
      root::MemberList<TAttMarker>("TAttMarker")
          .Number("fMarkerColor", &TAttMarker::fMarkerColor)
          .Number("fMarkerStyle", &TAttMarker::fMarkerStyle)
          .Number("fMarkerSize", &TAttMarker::fMarkerSize));
  return table;
}
