#pragma once

#include "RecoBase/PID.h"
#include "canvas/Utilities/TypeName.h"

template <class T> struct DictionaryAccess;

namespace qeef {

/// The result of the quasi-elastic event finder: mode, track count, off-track energy, energy
/// differences and dE/dx; every number -5 until computed.
class QePId : public rb::PID {
public:
  /// Base at its defaults, every number -5.
  QePId() = default;
  /// The result (pdg, value) with every number -5.
  QePId(int pdg, double value);

  int Mode() const { return fMode; }
  int Ntrk() const { return fNtrk; }
  double OffTrkE() const { return fOffTrkE; }
  double Ediff() const { return fEdiff; }
  double EdiffZ() const { return fEdiffZ; }
  double Dedx() const { return fDedx; }

  void SetNtrk(int ntrk) { fNtrk = ntrk; }
  void SetOffTrkE(double energy) { fOffTrkE = energy; }
  void SetEdiff(double energy) { fEdiff = energy; }
  void SetEdiffZ(double energy) { fEdiffZ = energy; }
  void SetDedx(double dedx) { fDedx = dedx; }

protected:
  friend struct ::DictionaryAccess<QePId>;

  int fMode = -5;       ///< mode
  int fNtrk = -5;       ///< number of tracks
  double fOffTrkE = -5; ///< off-track energy
  double fEdiff = -5;   ///< energy difference
  double fEdiffZ = -5;  ///< energy difference along z
  double fDedx = -5;    ///< dE/dx
};

} // namespace qeef

ART_DECLARE_TYPE_NAME(qeef::QePId);
