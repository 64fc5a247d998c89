#pragma once

#include <algorithm>
#include <cmath>

namespace calib {

/// The detector's light model, shared by the toy simulation (which makes photo-electrons from
/// deposited energy), the calibrator (which turns them back into energy) and the track fitting
/// (which needs the chance that a crossed cell shows no hit).
///
/// A deposit of E GeV at position `pos` along a cell (cm from the cell centre, positive towards
/// the readout end, which is +y for X-view cells and +x for Y-view cells; see
/// geo::CellGeo::GetCenter) yields on average
///     mu = E * PEPerGeV * exp(-d / AttenuationLength),   d = HalfL - pos, clamped to [0, 2 HalfL],
/// photo-electrons, d being the distance the light travels in the fibre to the readout. The
/// number seen is Poisson(mu); a cell makes a hit when it sees at least ThresholdPE (1)
/// photo-electrons, so a cell crossed by a path of length L of a minimum-ionising particle
/// (E = L * MIPdEdx) shows no hit with probability exp(-mu). The light reaches the readout
/// d / FibreSpeed ns after the deposit.
struct LightModel {
  /// Mean photo-electrons per GeV deposited next to the readout.
  double pePerGeV = 8000.0;
  /// Attenuation length of the fibre (cm).
  double attenuationLength = 1200.0;
  /// Energy loss of a minimum-ionising particle in a cell (GeV/cm).
  double mipdEdx = 0.0017;
  /// Speed of light in the fibre (cm/ns).
  double fibreSpeed = 15.9;
  /// Least number of photo-electrons for a hit.
  int thresholdPE = 1;

  /// Distance from `pos` (cm from the cell centre) to the readout end of a cell of half length
  /// `halfLength`, clamped to the cell.
  static double DistanceToReadout(double pos, double halfLength) {
    return std::clamp(halfLength - pos, 0.0, 2.0 * std::max(halfLength, 0.0));
  }
  /// Fraction of the light that survives the fibre from `pos` to the readout.
  double Attenuation(double pos, double halfLength) const {
    return std::exp(-DistanceToReadout(pos, halfLength) / attenuationLength);
  }
  /// Mean photo-electrons of a deposit of `energyGeV` at `pos`.
  double MeanPE(double energyGeV, double pos, double halfLength) const {
    return std::max(energyGeV, 0.0) * pePerGeV * Attenuation(pos, halfLength);
  }
  /// Mean photo-electrons of a minimum-ionising path of `pathCm` through a cell at `pos`.
  double MeanPEForPath(double pathCm, double pos, double halfLength) const {
    return MeanPE(std::max(pathCm, 0.0) * mipdEdx, pos, halfLength);
  }
  /// Chance that a cell crossed by a minimum-ionising path shows no hit: exp(-mu); 1 for a
  /// path of 0 or less.
  double MissProbability(double pathCm, double pos, double halfLength) const {
    if (!(pathCm > 0))
      return 1.0;
    return std::exp(-MeanPEForPath(pathCm, pos, halfLength));
  }
  /// The deposited energy (GeV) that gives `pe` photo-electrons on average at `pos`.
  double EnergyFromPE(double pe, double pos, double halfLength) const {
    return pe / (pePerGeV * Attenuation(pos, halfLength));
  }
  /// Time the light needs from `pos` to the readout (ns).
  double FibreDelay(double pos, double halfLength) const {
    return DistanceToReadout(pos, halfLength) / fibreSpeed;
  }
};

} // namespace calib
