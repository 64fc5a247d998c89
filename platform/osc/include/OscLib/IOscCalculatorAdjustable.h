#pragma once
// The interface of calculators whose oscillation parameters can be set.

#include "OscLib/IOscCalculator.h"

#include <string>

namespace osc {

/// An oscillation calculator with the eight standard parameters: matter density `fRho`
/// (g/cm^3), baseline `fL` (km), the mass-squared splittings `fDmsq21` and `fDmsq32` (eV^2),
/// the mixing angles `fTh12`, `fTh13`, `fTh23` and the CP-violating phase `fdCP` (radians).
class IOscCalculatorAdjustable : public IOscCalculator {
public:
  ~IOscCalculatorAdjustable() override;

  /// A new calculator of the same kind with the same parameters; the caller owns it.
  virtual IOscCalculatorAdjustable* Copy() const = 0;

  /// Sets the baseline in km.
  virtual void SetL(double L) = 0;
  /// Sets the matter density in g/cm^3.
  virtual void SetRho(double rho) = 0;
  /// Sets the solar mass-squared splitting m2^2 - m1^2 in eV^2.
  virtual void SetDmsq21(double dmsq21) = 0;
  /// Sets the atmospheric mass-squared splitting m3^2 - m2^2 in eV^2.
  virtual void SetDmsq32(double dmsq32) = 0;
  /// Sets the mixing angle theta_12 in radians.
  virtual void SetTh12(double th12) = 0;
  /// Sets the mixing angle theta_13 in radians.
  virtual void SetTh13(double th13) = 0;
  /// Sets the mixing angle theta_23 in radians.
  virtual void SetTh23(double th23) = 0;
  /// Sets the CP-violating phase in radians.
  virtual void SetdCP(double dCP) = 0;

  /// The baseline in km.
  virtual double GetL() const { return fL; }
  /// The matter density in g/cm^3.
  virtual double GetRho() const { return fRho; }
  /// The splitting m2^2 - m1^2 in eV^2.
  virtual double GetDmsq21() const { return fDmsq21; }
  /// The splitting m3^2 - m2^2 in eV^2.
  virtual double GetDmsq32() const { return fDmsq32; }
  /// theta_12 in radians.
  virtual double GetTh12() const { return fTh12; }
  /// theta_13 in radians.
  virtual double GetTh13() const { return fTh13; }
  /// theta_23 in radians.
  virtual double GetTh23() const { return fTh23; }
  /// The CP-violating phase in radians.
  virtual double GetdCP() const { return fdCP; }

  /// MD5 digest of `kindName` followed by the bytes of the eight parameters in member order
  /// (fRho, fL, fDmsq21, fDmsq32, fTh12, fTh13, fTh23, fdCP, each as the machine's 8-byte
  /// double). Returns a new, finalised TMD5 that the caller owns.
  TMD5* GetParamsHashDefault(std::string const& kindName) const;

protected:
  double fRho = 0;
  double fL = 0;
  double fDmsq21 = 0;
  double fDmsq32 = 0;
  double fTh12 = 0;
  double fTh13 = 0;
  double fTh23 = 0;
  double fdCP = 0;
};

} // namespace osc
