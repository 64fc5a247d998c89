#pragma once

#include "RecoBase/PID.h"
#include "canvas/Utilities/TypeName.h"

#include <string>
#include <utility>

template <class T> struct DictionaryAccess;

namespace slid {

/// The likelihood identification of a slice: the making algorithm, energy estimates (-5 until
/// computed) and whether the slice was taken as a muon.
class LID : public rb::PID {
public:
  /// Base at its defaults, energies -5, not a muon, no algorithm names.
  LID() = default;
  /// The result (pdg, value) with the other members at their defaults.
  LID(int pdg, double value);

  std::string AlgName() const { return fAlgName; }
  std::string AlgDescription() const { return fAlgDescription; }
  float VertexEnergy() const { return fVtxE; }
  float ShwDepEnergy() const { return fShwDepE; }
  float ShwEnergy() const { return fShwE; }
  float NueEnergy() const { return fNueEnergy; }
  bool IsMuon() const { return fIsMuon; }

  void SetAlgName(std::string name) { fAlgName = std::move(name); }
  void SetAlgDescription(std::string description) { fAlgDescription = std::move(description); }
  void SetVertexEnergy(float energy) { fVtxE = energy; }
  void SetShwDepEnergy(float energy) { fShwDepE = energy; }
  void SetShwEnergy(float energy) { fShwE = energy; }
  void SetNueEnergy(float energy) { fNueEnergy = energy; }
  void SetIsMuon(bool isMuon) { fIsMuon = isMuon; }

protected:
  friend struct ::DictionaryAccess<LID>;

  std::string fAlgName;
  std::string fAlgDescription;

public:
  float fVtxE = -5;      ///< vertex energy
  float fShwDepE = -5;   ///< deposited shower energy
  float fShwE = -5;      ///< shower energy
  float fNueEnergy = -5; ///< electron-neutrino energy estimate
  bool fIsMuon = false;  ///< the slice was taken as a muon
};

} // namespace slid

ART_DECLARE_TYPE_NAME(slid::LID);
