/*
 * Gives the axis drawing attributes their stored form, which is a table of eleven numeric members,
 * and provides a division setter that folds the optimise flag into the sign of the count.
 */
#include "TAttAxis.h"

#include "root/MemberTable.h"

// Example: SetNdivisions(510, kFALSE) stores -510, while SetNdivisions(510, kTRUE) stores 510.
void TAttAxis::SetNdivisions(Int_t divisions, Bool_t optimize) {
  // ROOT marks "do not optimise" by negating the division count.
  fNdivisions = optimize ? divisions : -divisions;
}

const root::MemberTable<TAttAxis>& TAttAxis::Members() {
  // The table is built once, on first use, and returned by reference afterwards.
  static const root::MemberTable<TAttAxis> table(
      root::MemberList<TAttAxis>("TAttAxis")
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
          .Number("fTitleFont", &TAttAxis::fTitleFont));
  return table;
}
