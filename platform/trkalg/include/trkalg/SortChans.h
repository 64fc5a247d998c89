#pragma once

#include "trkalg/LocatedChan.h"

#include <vector>

namespace trk {

/// Strict total order by plane, then cell, then hit (product and key).
bool PlaneOrderLess(const LocatedChan& a, const LocatedChan& b);
/// Strict total order by cell, then plane, then hit (product and key).
bool CellOrderLess(const LocatedChan& a, const LocatedChan& b);

/// Sorts a hit list in place by plane (PlaneOrderLess); stable, so the result does not depend
/// on the input order of distinct hits.
void SortByPlane(std::vector<LocatedChan>& chans);
/// Sorts a hit list in place by cell (CellOrderLess); stable.
void SortByCell(std::vector<LocatedChan>& chans);

} // namespace trk
