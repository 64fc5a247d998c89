/*
 * Describes TAttFill's fill color and style as named numeric members in a MemberTable, built on
 * first call and then reused.
 */
#include "TAttFill.h"

#include "root/MemberTable.h"

const root::MemberTable<TAttFill>& TAttFill::Members() {
  static const root::MemberTable<TAttFill> table(root::MemberList<TAttFill>("TAttFill")
                                                     .Number("fFillColor", &TAttFill::fFillColor)
                                                     .Number("fFillStyle", &TAttFill::fFillStyle));
  return table;
}
