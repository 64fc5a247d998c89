#pragma once

// The quasi-elastic identification results the job test writes for event n, one slice per
// result, each result associated with its slice; and a member-by-member comparison (empty
// result: equal).

#include "QEEventFinder/QePId.h"

#include <string>
#include <vector>

namespace qepidjob {

/// A result whose mode is set too: the product has no setter for it, so the test reaches the
/// protected member through a derived type and keeps the sliced base.
struct QePIdWithMode : qeef::QePId {
  QePIdWithMode(int pdg, double value, int mode) : qeef::QePId(pdg, value) { fMode = mode; }
};

/// The members of one result, every one away from its default (-5, particle code 0) and
/// different from the others in its row, so a swapped or dropped member shows.
struct QePIdRow {
  int pdg;
  double value;
  int mode;
  int ntrk;
  double offTrkE;
  double ediff;
  double ediffZ;
  double dedx;
};

/// Doubles not representable in single precision, a subnormal, extremes of int.
inline constexpr QePIdRow kRows[] = {
    {14, 0.1, 3, 2, 0.3333333333333333, -2.0e-7, 1.0e300, 123456.789},
    {-13, 0.7, 70001, 100000, 2.2, 1.0e-310, -7.25e-300, 7.1},
    {2212, 1.0e-9, 2147483647, -2147483647, -0.4, 9.9e15, 0.5, -1.0e-3},
};
inline constexpr unsigned kRowCount = sizeof(kRows) / sizeof(kRows[0]);

/// n + 2 results: result k has the members of row k % kRowCount, its track count raised by n.
inline std::vector<qeef::QePId> QePIds(unsigned n) {
  std::vector<qeef::QePId> pids;
  for (unsigned k = 0; k < n + 2; ++k) {
    const QePIdRow& row = kRows[k % kRowCount];
    qeef::QePId pid = QePIdWithMode(row.pdg, row.value, row.mode);
    pid.SetNtrk(row.ntrk + static_cast<int>(n));
    pid.SetOffTrkE(row.offTrkE);
    pid.SetEdiff(row.ediff);
    pid.SetEdiffZ(row.ediffZ);
    pid.SetDedx(row.dedx);
    pids.push_back(pid);
  }
  return pids;
}

/// The first differing member of `a` and `b`, or an empty text.
inline std::string QePIdDifference(const qeef::QePId& a, const qeef::QePId& b) {
  if (a.Pdg() != b.Pdg())
    return "particle code";
  if (a.Value() != b.Value())
    return "value";
  if (a.Mode() != b.Mode())
    return "mode";
  if (a.Ntrk() != b.Ntrk())
    return "track count";
  if (a.OffTrkE() != b.OffTrkE())
    return "off-track energy";
  if (a.Ediff() != b.Ediff())
    return "energy difference";
  if (a.EdiffZ() != b.EdiffZ())
    return "energy difference along z";
  if (a.Dedx() != b.Dedx())
    return "dE/dx";
  return {};
}

} // namespace qepidjob
