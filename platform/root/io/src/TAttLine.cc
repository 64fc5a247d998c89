/*
 * Describes TAttLine's line color, style and width as named numeric members in a MemberTable,
 * built on first call and then reused.
 */
#include "TAttLine.h"

#include "root/MemberTable.h"

const root::MemberTable<TAttLine>& TAttLine::Members() {
  static const root::MemberTable<TAttLine> table(root::MemberList<TAttLine>("TAttLine")
                                                     .Number("fLineColor", &TAttLine::fLineColor)
                                                     .Number("fLineStyle", &TAttLine::fLineStyle)
                                                     .Number("fLineWidth", &TAttLine::fLineWidth));
  return table;
}
