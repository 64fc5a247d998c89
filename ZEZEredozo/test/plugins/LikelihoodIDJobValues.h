#pragma once

// The likelihood-ID records the job test writes for event n: one slice per record, each record
// associated with its slice; and a member-by-member comparison (empty result: equal).

#include "ZEZEredozo/ShowerLID.h"

#include <string>
#include <vector>

namespace lidjob {

/// n + 1 shower records with values that depend on the event and the record.
inline std::vector<slid::ShowerLID> ShowerLIDs(unsigned n) {
  std::vector<slid::ShowerLID> lids;
  for (unsigned k = 0; k <= n; ++k) {
    slid::ShowerLID lid(rb::PID(11, 0.5 + k));
    lid.SetAlgName("lid" + std::to_string(n));
    lid.SetEGLLL(0.25f * static_cast<float>(k));
    lid.SetEPiLLT(-1.0f * static_cast<float>(n));
    lid.SetNMIPPlanes(static_cast<float>(k + 3));
    lid.SetIsMuon(k % 2 == 1);
    lid.SetHadronicEnergy(1.5f);
    for (int type = 0; type < 11; type += 2) {
      lid.fPartLongLL[type] = static_cast<float>(type) - static_cast<float>(k);
    }
    lid.fPartTransLL[static_cast<int>(k)] = 0.5f;
    lids.push_back(lid);
  }
  return lids;
}

inline std::string ShowerLIDDifference(const slid::ShowerLID& a, const slid::ShowerLID& b) {
  if (a.Pdg() != b.Pdg() || a.Value() != b.Value())
    return "base";
  if (a.AlgName() != b.AlgName() || a.AlgDescription() != b.AlgDescription())
    return "names";
  if (a.fEGLLL != b.fEGLLL || a.fEPiLLT != b.fEPiLLT || a.fHadE != b.fHadE)
    return "numbers";
  if (a.fNMIP != b.fNMIP || a.fPi0Id != b.fPi0Id || a.fIsMuon != b.fIsMuon)
    return "flags";
  if (a.fPartLongLL != b.fPartLongLL)
    return "longitudinal log-likelihoods";
  if (a.fPartTransLL != b.fPartTransLL)
    return "transverse log-likelihoods";
  return {};
}

} // namespace lidjob
