#pragma once

// The likelihood-ID products the job test writes for event n: n + 1 slice records (LID), event
// records (EventLID), shower records (ShowerLID) and showers, record k of each kind associated
// with slice k, shower k and the other kinds' record k; a map of log-likelihoods; and
// member-by-member comparisons (empty result: equal).

#include "ZEZEredozo/EventLID.h"
#include "ZEZEredozo/LID.h"
#include "ZEZEredozo/ShowerLID.h"

#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace lidjob {

/// The single-precision members of a shower record, each given its own value.
inline constexpr float slid::ShowerLID::*kShowerFloats[] = {
    &slid::ShowerLID::fPIDWithE, &slid::ShowerLID::fEGLLL,   &slid::ShowerLID::fEGLLT,
    &slid::ShowerLID::fEMuLLL,   &slid::ShowerLID::fEMuLLT,  &slid::ShowerLID::fEPi0LLL,
    &slid::ShowerLID::fEPi0LLT,  &slid::ShowerLID::fEPLLL,   &slid::ShowerLID::fEPLLT,
    &slid::ShowerLID::fENLLL,    &slid::ShowerLID::fENLLT,   &slid::ShowerLID::fEPiLLL,
    &slid::ShowerLID::fEPiLLT,   &slid::ShowerLID::fInvGLLL, &slid::ShowerLID::fGap,
    &slid::ShowerLID::fPi0mass,  &slid::ShowerLID::fRadius,  &slid::ShowerLID::fCosTheta,
    &slid::ShowerLID::fShwEFrac, &slid::ShowerLID::fVtxDoca, &slid::ShowerLID::fVtxE,
    &slid::ShowerLID::fShwDepE,  &slid::ShowerLID::fShwE,    &slid::ShowerLID::fNueEnergy,
    &slid::ShowerLID::fHadE};

/// n + 1 shower records, every member away from its default and depending on the event, the
/// record and the member (float member i of record k: 0.5 + i + 0.125 k - n).
inline std::vector<slid::ShowerLID> ShowerLIDs(unsigned n) {
  std::vector<slid::ShowerLID> lids;
  for (unsigned k = 0; k <= n; ++k) {
    slid::ShowerLID lid(rb::PID(11, 0.5 + k));
    lid.SetAlgName("lid" + std::to_string(n));
    lid.SetAlgDescription("shower record " + std::to_string(k));
    for (std::size_t i = 0; i < std::size(kShowerFloats); ++i) {
      lid.*kShowerFloats[i] =
          0.5f + static_cast<float>(i) + 0.125f * static_cast<float>(k) - static_cast<float>(n);
    }
    lid.fNMIP = static_cast<int>(k) + 3;
    lid.fPi0Id = 100 + static_cast<int>(n);
    lid.fIsMuon = k % 2 == 0;
    for (int type = 0; type < 11; type += 2) {
      lid.fPartLongLL[type] = static_cast<float>(type) - static_cast<float>(k);
    }
    lid.fPartTransLL[static_cast<int>(k)] = 0.5f;
    lid.fPartTransLL[-7] = -1.0e-30f;
    lids.push_back(lid);
  }
  return lids;
}

/// n + 1 slice records, every member away from its default.
inline std::vector<slid::LID> LIDs(unsigned n) {
  std::vector<slid::LID> lids;
  for (unsigned k = 0; k <= n; ++k) {
    const float fk = static_cast<float>(k);
    slid::LID lid(-11, 0.25 + k + n);
    lid.SetAlgName("slice algorithm " + std::to_string(k));
    lid.SetAlgDescription(std::string(k + 1, 'd') + std::to_string(n));
    lid.SetVertexEnergy(1.5f + fk);
    lid.SetShwDepEnergy(2.75f + fk);
    lid.SetShwEnergy(-3.125f - fk);
    lid.SetNueEnergy(1.0e-3f * (fk + 1.0f));
    lid.SetIsMuon(true);
    lids.push_back(lid);
  }
  return lids;
}

/// n + 1 event records, every member away from its default.
inline std::vector<slid::EventLID> EventLIDs(unsigned n) {
  std::vector<slid::EventLID> lids;
  for (unsigned k = 0; k <= n; ++k) {
    slid::EventLID lid(22, 0.1 * (k + 1));
    lid.SetValWithE(0.3f + static_cast<float>(n));
    lids.push_back(lid);
  }
  return lids;
}

/// Log-likelihoods by hypothesis: n + 2 entries, a negative key among them.
inline std::map<int, float> LogLikelihoods(unsigned n) {
  std::map<int, float> map{{-211, 0.0625f}};
  for (unsigned k = 0; k <= n; ++k) {
    map[static_cast<int>(10 * k + 1)] = -1.5f * static_cast<float>(k + n);
  }
  return map;
}

inline std::string ShowerLIDDifference(const slid::ShowerLID& a, const slid::ShowerLID& b) {
  if (a.Pdg() != b.Pdg() || a.Value() != b.Value())
    return "base";
  if (a.AlgName() != b.AlgName() || a.AlgDescription() != b.AlgDescription())
    return "names";
  for (std::size_t i = 0; i < std::size(kShowerFloats); ++i) {
    if (a.*kShowerFloats[i] != b.*kShowerFloats[i])
      return "single-precision member " + std::to_string(i);
  }
  if (a.fNMIP != b.fNMIP || a.fPi0Id != b.fPi0Id || a.fIsMuon != b.fIsMuon)
    return "flags";
  if (a.fPartLongLL != b.fPartLongLL)
    return "longitudinal log-likelihoods";
  if (a.fPartTransLL != b.fPartTransLL)
    return "transverse log-likelihoods";
  return {};
}

inline std::string LIDDifference(const slid::LID& a, const slid::LID& b) {
  if (a.Pdg() != b.Pdg() || a.Value() != b.Value())
    return "base";
  if (a.AlgName() != b.AlgName() || a.AlgDescription() != b.AlgDescription())
    return "names";
  if (a.VertexEnergy() != b.VertexEnergy() || a.ShwDepEnergy() != b.ShwDepEnergy() ||
      a.ShwEnergy() != b.ShwEnergy() || a.NueEnergy() != b.NueEnergy())
    return "energies";
  if (a.IsMuon() != b.IsMuon())
    return "muon flag";
  return {};
}

inline std::string EventLIDDifference(const slid::EventLID& a, const slid::EventLID& b) {
  if (a.Pdg() != b.Pdg() || a.Value() != b.Value())
    return "base";
  if (a.ValueWithE() != b.ValueWithE())
    return "value with energy";
  return {};
}

} // namespace lidjob
