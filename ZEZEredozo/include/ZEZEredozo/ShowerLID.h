#pragma once

#include "RecoBase/PID.h"
#include "canvas/Utilities/TypeName.h"

#include <map>
#include <string>
#include <utility>

template <class T> struct DictionaryAccess;

namespace slid {

/// The likelihood-identification record of one shower: dE/dx log-likelihood differences of the
/// electron hypothesis against others, shower features and energies (-5 until computed), and
/// the log-likelihoods per particle hypothesis (keys: slid::DedxParticleType codes).
class ShowerLID : public rb::PID {
public:
  /// Base at its defaults, every number -5, not a muon, no names, empty maps.
  ShowerLID() = default;
  /// A copy of the base result with the other members at their defaults.
  explicit ShowerLID(const rb::PID& pid);

  std::string AlgName() const { return fAlgName; }
  std::string AlgDescription() const { return fAlgDescription; }
  void SetAlgName(std::string name) { fAlgName = std::move(name); }
  void SetAlgDescription(std::string description) { fAlgDescription = std::move(description); }

  float ValueWithE() const { return fPIDWithE; }
  void SetValWithE(float value) { fPIDWithE = value; }

  float EGLLL() const { return fEGLLL; }
  float EGLLT() const { return fEGLLT; }
  float EMuLLL() const { return fEMuLLL; }
  float EMuLLT() const { return fEMuLLT; }
  float EPi0LLL() const { return fEPi0LLL; }
  float EPi0LLT() const { return fEPi0LLT; }
  float EPLLL() const { return fEPLLL; }
  float EPLLT() const { return fEPLLT; }
  float ENLLL() const { return fENLLL; }
  float ENLLT() const { return fENLLT; }
  float EPiLLL() const { return fEPiLLL; }
  float EPiLLT() const { return fEPiLLT; }
  void SetEGLLL(float value) { fEGLLL = value; }
  void SetEGLLT(float value) { fEGLLT = value; }
  void SetEMuLLL(float value) { fEMuLLL = value; }
  void SetEMuLLT(float value) { fEMuLLT = value; }
  void SetEPi0LLL(float value) { fEPi0LLL = value; }
  void SetEPi0LLT(float value) { fEPi0LLT = value; }
  void SetEPLLL(float value) { fEPLLL = value; }
  void SetEPLLT(float value) { fEPLLT = value; }
  void SetENLLL(float value) { fENLLL = value; }
  void SetENLLT(float value) { fENLLT = value; }
  void SetEPiLLL(float value) { fEPiLLL = value; }
  void SetEPiLLT(float value) { fEPiLLT = value; }

  float InverseGLLL() const { return fInvGLLL; }
  void SetInverseGLLL(float value) { fInvGLLL = value; }
  /// True when the inverse-photon log-likelihood is positive (computed and favouring the
  /// inverse-photon hypothesis).
  bool IsInversePhoton() const;

  int NMIPPlanes() const { return fNMIP; }
  /// Stores the number truncated to an int; NaN, infinities and values outside the range of
  /// int give -5.
  void SetNMIPPlanes(float planes);
  float Gap() const { return fGap; }
  void SetGap(float value) { fGap = value; }
  float Pi0mass() const { return fPi0mass; }
  void SetPi0mass(float value) { fPi0mass = value; }
  int Pi0PhotonID() const { return fPi0Id; }
  /// Stores the identification truncated to an int; NaN, infinities and values outside the
  /// range of int give -5.
  void SetPi0PhotonID(float id);
  float Radius() const { return fRadius; }
  void SetRadius(float value) { fRadius = value; }
  bool IsMuon() const { return fIsMuon; }
  void SetIsMuon(bool value) { fIsMuon = value; }
  float CosTheta() const { return fCosTheta; }
  void SetCosTheta(float value) { fCosTheta = value; }
  float ShowerEFrac() const { return fShwEFrac; }
  void SetShowerEFrac(float value) { fShwEFrac = value; }
  float VtxDoca() const { return fVtxDoca; }
  void SetVtxDoca(float value) { fVtxDoca = value; }
  float VertexEnergy() const { return fVtxE; }
  void SetVertexEnergy(float value) { fVtxE = value; }
  float ShowerDepEnergy() const { return fShwDepE; }
  void SetShowerDepEnergy(float value) { fShwDepE = value; }
  float ShowerEnergy() const { return fShwE; }
  void SetShowerEnergy(float value) { fShwE = value; }
  float NueEnergy() const { return fNueEnergy; }
  void SetNueEnergy(float value) { fNueEnergy = value; }
  float HadronicEnergy() const { return fHadE; }
  void SetHadronicEnergy(float value) { fHadE = value; }

protected:
  friend struct ::DictionaryAccess<ShowerLID>;

  std::string fAlgName;
  std::string fAlgDescription;

public:
  float fPIDWithE = -5;              ///< identification value including energy
  float fEGLLL = -5;                 ///< electron against photon, longitudinal log-likelihood
  float fEGLLT = -5;                 ///< electron against photon, transverse log-likelihood
  float fEMuLLL = -5;                ///< electron against muon, longitudinal log-likelihood
  float fEMuLLT = -5;                ///< electron against muon, transverse log-likelihood
  float fEPi0LLL = -5;               ///< electron against neutral pion, longitudinal log-likelihood
  float fEPi0LLT = -5;               ///< electron against neutral pion, transverse log-likelihood
  float fEPLLL = -5;                 ///< electron against proton, longitudinal log-likelihood
  float fEPLLT = -5;                 ///< electron against proton, transverse log-likelihood
  float fENLLL = -5;                 ///< electron against neutron, longitudinal log-likelihood
  float fENLLT = -5;                 ///< electron against neutron, transverse log-likelihood
  float fEPiLLL = -5;                ///< electron against charged pion, longitudinal log-likelihood
  float fEPiLLT = -5;                ///< electron against charged pion, transverse log-likelihood
  float fInvGLLL = -5;               ///< inverse photon longitudinal log-likelihood
  int fNMIP = -5;                    ///< number of minimum-ionising planes
  float fGap = -5;                   ///< gap between the vertex and the shower start
  float fPi0mass = -5;               ///< neutral-pion mass estimate
  int fPi0Id = -5;                   ///< neutral-pion photon identification
  float fRadius = -5;                ///< shower radius
  bool fIsMuon = false;              ///< taken as a muon
  float fCosTheta = -5;              ///< cosine of the shower angle
  float fShwEFrac = -5;              ///< shower energy fraction
  float fVtxDoca = -5;               ///< distance of closest approach to the vertex
  float fVtxE = -5;                  ///< vertex energy
  float fShwDepE = -5;               ///< deposited shower energy
  float fShwE = -5;                  ///< shower energy
  float fNueEnergy = -5;             ///< electron-neutrino energy estimate
  float fHadE = -5;                  ///< hadronic energy
  std::map<int, float> fPartLongLL;  ///< longitudinal dE/dx log-likelihood per hypothesis
  std::map<int, float> fPartTransLL; ///< transverse dE/dx log-likelihood per hypothesis
};

} // namespace slid

ART_DECLARE_TYPE_NAME(slid::ShowerLID);
