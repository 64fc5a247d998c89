/*
 * Builds toy events. The generators (beam muons with an optional Michel electron and proton,
 * cosmic muons, electron showers and hadronic blobs) each add one MCTruth, its sim::Particles and
 * its straight-piece ParticlePaths to a shared Generated accumulator, whose nextTrackId hands out
 * track ids from 1. The second Simulate walks the paths through the cells with CellsCrossed to
 * make FLSHit deposits. It then sums light per channel with the configured light model and
 * Poisson-samples photoelectrons, and each channel at or above threshold becomes a hit tagged with
 * the interaction that deposited most energy there. Noise hits follow, tagged -1. All randomness
 * comes from fRandom seeded from the config, so a given seed and the fixed order of draws
 * reproduce an event exactly.
 */
#include "ToySim/ToySimulator.h"

#include "Geometry/CellGeo.h"
#include "Geometry/PlaneGeo.h"
#include "ToySim/CellCrossing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <numbers>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

namespace evgen {
namespace {

// Times along every path advance at this speed: a point 300 cm along is 300 / 29.98, about 10 ns,
// after the start.
constexpr double kSpeedOfLight = 29.98; // cm/ns
// Sets a particle's momentum from its remaining range: a muon with 100 cm to go carries 0.21 GeV
// kinetic energy, and protons use three times this loss.
constexpr double kRangeLossPerCm =
    0.0021; // GeV/cm lost by a minimum-ionising particle, dead material included
// Mean of the exponential delay between a muon stopping and its decay electron starting.
constexpr double kMuonLifetime = 2197.0; // ns
constexpr double kMuonMass = 0.105658;
constexpr double kElectronMass = 0.000511;
constexpr double kProtonMass = 0.938272;
constexpr double kPionMass = 0.139570;
// Share of the electron energy spread over the shower pieces as visible dE/dx.
constexpr double kShowerVisibleFraction = 0.7;
constexpr int kShowerPieces = 24;

// Packs the plane above bit 16 and the cell in the low 16 bits, so plane 3 cell 5 gives 0x30005.
// This needs cell below 65536. The key is unpacked again when hits are made.
std::uint32_t ChannelKey(unsigned int plane, unsigned int cell) {
  return (plane << 16) | cell;
}

// The producer catches this std::invalid_argument and rethrows it as a configuration exception.
void Require(bool condition, std::string const& what) {
  if (!condition)
    throw std::invalid_argument("ToySimConfig: " + what);
}

/// A momentum of kinetic energy `kinetic` and mass `mass` along unit `direction`.
TLorentzVector MomentumAlong(TVector3 const& direction, double kinetic, double mass) {
  // Negative kinetic energy is clamped to zero. The second clamp stops rounding from making the
  // square root's argument negative. Example: kinetic 0.21 GeV on a muon gives E 0.3157 GeV and p
  // about 0.297 GeV.
  double const energy = std::max(kinetic, 0.0) + mass;
  double const p = std::sqrt(std::max(energy * energy - mass * mass, 0.0));
  return TLorentzVector(p * direction.X(), p * direction.Y(), p * direction.Z(), energy);
}

/// Adds trajectory points at the corners of `points`, the particle losing `lossPerCm` of
/// kinetic energy per cm and carrying `extraRange` cm of range beyond the last point.
void AddTrajectory(simb::MCParticle& particle, std::vector<TVector3> const& points, double time,
                   double lossPerCm, double extraRange) {
  // Total length of the polyline, needed before the loop so each point knows how much range is
  // still ahead.
  double total = 0;
  for (std::size_t k = 1; k < points.size(); ++k)
    total += (points[k] - points[k - 1]).Mag();
  double travelled = 0;
  for (std::size_t k = 0; k < points.size(); ++k) {
    if (k > 0)
      travelled += (points[k] - points[k - 1]).Mag();
    // Needs at least two points. The last point reuses the final segment's direction, so every
    // point has a momentum direction.
    std::size_t const piece = std::min(k, points.size() - 2);
    TVector3 const direction = (points[piece + 1] - points[piece]).Unit();
    // Range still ahead, so kinetic energy falls linearly to extraRange times lossPerCm at the
    // end. For a 200 cm muon path with no extra range it starts at 0.42 GeV and ends at zero.
    double const remaining = total - travelled + extraRange;
    TVector3 const& point = points[k];
    particle.AddTrajectoryPoint(
        TLorentzVector(point.X(), point.Y(), point.Z(), time + travelled / kSpeedOfLight),
        MomentumAlong(direction, remaining * lossPerCm, particle.Mass()));
  }
}

} // namespace

// Per-event accumulator shared by the generators. Track id 0 is left for the neutrinos, which
// never enter particles or paths.
struct ToySimulator::Generated {
  std::vector<simb::MCTruth> truths;
  std::vector<sim::Particle> particles;
  std::vector<ParticlePath> paths;
  int nextTrackId = 1;
};

ToySimulator::ToySimulator(ToySimConfig const& config, geo::GeometryBase const& geometry)
    : fConfig(config), fGeometry(geometry), fRandom(config.seed) {
  // Every check throws std::invalid_argument naming the rule, so a bad configuration fails at
  // construction rather than during an event.
  Require(config.nBeamMuons >= 0 && config.nCosmicMuons >= 0 && config.nElectronShowers >= 0 &&
              config.nHadronicBlobs >= 0 && config.nNoiseHits >= 0,
          "particle and noise counts must not be negative");
  Require(config.michelProbability >= 0 && config.michelProbability <= 1,
          "MichelProbability must lie in [0, 1]");
  Require(config.beamProtonProbability >= 0 && config.beamProtonProbability <= 1,
          "BeamProtonProbability must lie in [0, 1]");
  Require(config.muonLengthMin > 0 && config.muonLengthMin <= config.muonLengthMax,
          "need 0 < MuonLengthMin <= MuonLengthMax");
  Require(config.electronEnergyMin > 0 && config.electronEnergyMin <= config.electronEnergyMax,
          "need 0 < ElectronEnergyMin <= ElectronEnergyMax");
  Require(config.scatterStep > 0 && config.scatterAngle >= 0,
          "need ScatterStep > 0 and ScatterAngle >= 0");
  Require(config.windowLength > 0 && config.spillWidth >= 0 && config.timeSmear >= 0,
          "need WindowLength > 0, SpillWidth >= 0 and TimeSmear >= 0");
  Require(config.light.pePerGeV > 0 && config.light.attenuationLength > 0 &&
              config.light.fibreSpeed > 0 && config.light.thresholdPE >= 1,
          "the light model needs positive constants and a threshold of at least 1");
}

TVector3 ToySimulator::RandomVertex() {
  // The vertex lies in the central 80% of the width and height and 10–90% of the length, the same
  // box LengthInside treats as the detector.
  double const x = fRandom.Uniform(-0.8, 0.8) * fGeometry.DetHalfWidth();
  double const y = fRandom.Uniform(-0.8, 0.8) * fGeometry.DetHalfHeight();
  double const z = fRandom.Uniform(0.1, 0.9) * fGeometry.DetLength();
  return TVector3(x, y, z);
}

TVector3 ToySimulator::RandomDirection() {
  double x = 0, y = 0, z = 0;
  // Sphere fills x, y and z with a direction of length 1.0, drawn uniformly over the sphere.
  fRandom.Sphere(x, y, z, 1.0);
  return TVector3(x, y, z);
}

// Slab method: for each axis the direction is heading toward, the distance to that face is
// computed, and the smallest one is where the ray exits. Example: a start at z = 100 heading along
// +z in a 500 cm long detector gives 400, unless a side face is nearer.
double ToySimulator::LengthInside(TVector3 const& start, TVector3 const& direction) const {
  double const low[3] = {-fGeometry.DetHalfWidth(), -fGeometry.DetHalfHeight(), 0.0};
  double const high[3] = {fGeometry.DetHalfWidth(), fGeometry.DetHalfHeight(),
                          fGeometry.DetLength()};
  double length = std::numeric_limits<double>::infinity();
  for (int i = 0; i < 3; ++i) {
    // A start outside the box gives length 0. A point exactly on a face still counts as inside.
    if (start[i] < low[i] || start[i] > high[i])
      return 0;
    if (direction[i] > 0)
      length = std::min(length, (high[i] - start[i]) / direction[i]);
    if (direction[i] < 0)
      length = std::min(length, (low[i] - start[i]) / direction[i]);
  }
  // A zero direction leaves length infinite, and this returns 0 for it.
  return std::isfinite(length) ? length : 0.0;
}

int ToySimulator::AddMuon(Generated& event, int pdg, int truthIndex, TVector3 const& start,
                          TVector3 const& direction, double length, double time, bool mayStop) {
  double const inside = LengthInside(start, direction);
  // Length equal to the distance to the wall counts as leaving the detector, so such a muon gets
  // no decay electron.
  bool const exits = length >= inside;
  double const travel = std::min(length, inside);

  std::vector<TVector3> points{start};
  // The track is split into scatterStep pieces, and the heading gets a Gaussian angular kick after
  // each one. Example: travel 50 with step 20 gives pieces 20, 20 and 10, which is four points.
  if (fConfig.scatter) {
    TVector3 heading = direction.Unit();
    double done = 0;
    while (done < travel) {
      double const step = std::min(fConfig.scatterStep, travel - done);
      points.push_back(points.back() + step * heading);
      done += step;
      TVector3 kick(fRandom.Gaus(0, fConfig.scatterAngle), fRandom.Gaus(0, fConfig.scatterAngle),
                    1.0);
      kick.RotateUz(heading);
      heading = kick.Unit();
    }
  } else {
    points.push_back(start + travel * direction.Unit());
  }
  // With scatter on and zero travel the loop adds nothing. A 1e-3 cm stub keeps the two points
  // AddTrajectory needs.
  if (points.size() < 2)
    points.push_back(start + 1e-3 * direction.Unit());

  int const trackId = event.nextTrackId++;
  simb::MCParticle muon(trackId, pdg, "primary", 0, kMuonMass);
  // Only a muon that leaves carries range past its last point. One that stops ends with zero
  // kinetic energy.
  AddTrajectory(muon, points, time, kRangeLossPerCm, exits ? length - travel : 0.0);
  // EndT is read here, before the particle is copied into the event.
  double const endTime = muon.EndT();
  std::size_t const muonIndex = event.particles.size();
  event.particles.emplace_back(muon, truthIndex);
  // Light comes from the path's constant mipdEdx, not from the falling kinetic energy of the
  // trajectory.
  event.paths.push_back({trackId, pdg, points, time, fConfig.light.mipdEdx});

  // A muon that stops inside may decay; its electron takes 10 to 53 MeV in a random direction.
  TVector3 const end = points.back();
  // The end must be strictly inside the box, so a muon stopping on a face gets no Michel electron.
  bool const endInside = std::abs(end.X()) < fGeometry.DetHalfWidth() &&
                         std::abs(end.Y()) < fGeometry.DetHalfHeight() && end.Z() > 0 &&
                         end.Z() < fGeometry.DetLength();
  // The Uniform draw happens only when the earlier conditions hold, which changes the random
  // sequence that follows.
  if (mayStop && !exits && endInside && fRandom.Uniform() < fConfig.michelProbability) {
    int const electronId = event.nextTrackId++;
    double const kinetic = fRandom.Uniform(0.010, 0.053);
    TVector3 const electronDirection = RandomDirection();
    // The electron loses 0.002 GeV/cm, so 10 MeV gives 5 cm and 53 MeV gives 26.5 cm. The path is
    // not clipped to the detector.
    double const electronLength = kinetic / 0.002;
    double const decayTime = endTime + fRandom.Exp(kMuonLifetime);
    std::vector<TVector3> const electronPoints{end, end + electronLength * electronDirection};
    // The electron's charge follows the muon's: a 13 muon gives 11 and a -13 muon gives -11.
    simb::MCParticle electron(electronId, pdg > 0 ? 11 : -11, "Decay", trackId, kElectronMass);
    AddTrajectory(electron, electronPoints, decayTime, 0.002, 0.0);
    // The muon is reached by index because emplace_back may have moved the vector since it was
    // added.
    event.particles[muonIndex].AddDaughter(electronId);
    event.particles.emplace_back(electron, truthIndex);
    event.paths.push_back(
        {electronId, electron.PdgCode(), electronPoints, decayTime, fConfig.light.mipdEdx});
  }
  return trackId;
}

void ToySimulator::AddBeamMuon(Generated& event) {
  int const truthIndex = static_cast<int>(event.truths.size());
  TVector3 const beam = fGeometry.TarvBeamDirection();
  TVector3 const vertex = RandomVertex();
  TVector3 direction(0, 0, 1);
  // The polar angle is the absolute value of a Gaussian of width 0.15 rad around the beam, with
  // uniform azimuth, and is then rotated into the beam frame.
  direction.SetMagThetaPhi(1.0, std::abs(fRandom.Gaus(0, 0.15)),
                           fRandom.Uniform(0, 2 * std::numbers::pi));
  direction.RotateUz(beam);
  double const length = fRandom.Uniform(fConfig.muonLengthMin, fConfig.muonLengthMax);
  // Beam times are spread uniformly over spillWidth, centred on spillTime.
  double const time = fConfig.spillTime + fRandom.Uniform(-0.5, 0.5) * fConfig.spillWidth;

  std::size_t const first = event.particles.size();
  AddMuon(event, 13, truthIndex, vertex, direction, length, time, true);
  // The muon is copied because later emplace_back calls may reallocate particles. Index first is
  // the muon, since AddMuon appends it before any electron.
  simb::MCParticle const muon = event.particles[first];
  // The neutrino energy is the muon's total energy at the vertex plus 0.05 GeV. The proton's
  // kinetic energy is added below if a proton is made.
  double neutrinoEnergy = muon.E(0) + 0.05;

  simb::MCTruth truth;
  truth.SetOrigin(simb::kBeamNeutrino);
  truth.Add(muon);
  if (fRandom.Uniform() < fConfig.beamProtonProbability) {
    int const protonId = event.nextTrackId++;
    TVector3 const protonDirection = RandomDirection();
    double const protonLength = fRandom.Uniform(5, 30);
    std::vector<TVector3> const points{vertex, vertex + protonLength * protonDirection};
    simb::MCParticle proton(protonId, 2212, "primary", 0, kProtonMass);
    // A proton of length 20 cm starts with 20 × 3 × 0.0021 = 0.126 GeV kinetic energy.
    AddTrajectory(proton, points, time, 3 * kRangeLossPerCm, 0.0);
    neutrinoEnergy += proton.E(0) - kProtonMass;
    truth.Add(proton);
    event.particles.emplace_back(proton, truthIndex);
    event.paths.push_back({protonId, 2212, points, time, 3 * fConfig.light.mipdEdx});
  }
  simb::MCParticle neutrino(0, 14, "primary", 0, 0.0);
  // The neutrino is given two points, 1000 cm upstream and at the vertex, with equal times.
  neutrino.AddTrajectoryPoint(TLorentzVector(vertex - 1000.0 * beam, time),
                              TLorentzVector(neutrinoEnergy * beam, neutrinoEnergy));
  neutrino.AddTrajectoryPoint(TLorentzVector(vertex, time),
                              TLorentzVector(neutrinoEnergy * beam, neutrinoEnergy));
  truth.SetNeutrino(simb::MCNeutrino(neutrino, muon, simb::kCC, simb::kQE, 1001, 1000060120));
  event.truths.push_back(truth);
}

void ToySimulator::AddCosmicMuon(Generated& event) {
  int const truthIndex = static_cast<int>(event.truths.size());
  // Cosmics start on the top face, y = +DetHalfHeight, anywhere in x and z.
  TVector3 const start(fRandom.Uniform(-1, 1) * fGeometry.DetHalfWidth(), fGeometry.DetHalfHeight(),
                       fRandom.Uniform(0, 1) * fGeometry.DetLength());
  // Zenith angle with a cos^2 distribution: steep, downward.
  double const cosZenith = std::cbrt(fRandom.Uniform(1e-6, 1.0));
  // The cube root of a uniform draw gives cosZenith a density of 3cos². The 1e-6 lower bound keeps
  // cosZenith positive, so the muon always points downward.
  double const sinZenith = std::sqrt(1 - cosZenith * cosZenith);
  double const phi = fRandom.Uniform(0, 2 * std::numbers::pi);
  TVector3 const direction(sinZenith * std::cos(phi), -cosZenith, sinZenith * std::sin(phi));
  double const time = fRandom.Uniform(0, fConfig.windowLength);
  // 55% of cosmics are mu+ (-13).
  int const pdg = fRandom.Uniform() < 0.55 ? -13 : 13;
  std::size_t const first = event.particles.size();
  // Cosmic muons cross the detector carrying a few GeV: their range goes 5 to 50 m beyond it.
  double const range = LengthInside(start, direction) + fRandom.Uniform(500, 5000);
  // The range always exceeds the distance inside, so a cosmic always leaves the detector and
  // mayStop false rules out a decay electron anyway.
  AddMuon(event, pdg, truthIndex, start, direction, range, time, false);
  simb::MCTruth truth;
  truth.SetOrigin(simb::kCosmicRay);
  truth.Add(event.particles[first]);
  event.truths.push_back(truth);
}

void ToySimulator::AddElectronShower(Generated& event) {
  int const truthIndex = static_cast<int>(event.truths.size());
  TVector3 const beam = fGeometry.TarvBeamDirection();
  TVector3 const vertex = RandomVertex();
  TVector3 axis(0, 0, 1);
  axis.SetMagThetaPhi(1.0, std::abs(fRandom.Gaus(0, 0.15)),
                      fRandom.Uniform(0, 2 * std::numbers::pi));
  axis.RotateUz(beam);
  double const energy = fRandom.Uniform(fConfig.electronEnergyMin, fConfig.electronEnergyMax);
  double const time = fConfig.spillTime + fRandom.Uniform(-0.5, 0.5) * fConfig.spillWidth;
  // A 2 GeV electron gives a 180 cm shower.
  double const showerLength = 100 + 40 * energy;

  int const electronId = event.nextTrackId++;
  simb::MCParticle electron(electronId, 11, "primary", 0, kElectronMass);
  electron.AddTrajectoryPoint(TLorentzVector(vertex, time),
                              MomentumAlong(axis, energy, kElectronMass));
  electron.AddTrajectoryPoint(
      TLorentzVector(vertex + showerLength * axis, time + showerLength / kSpeedOfLight),
      MomentumAlong(axis, 0.0, kElectronMass));

  // The shower: short pieces spread along the axis, widening with depth.
  double const pieceLength = 1.5 * showerLength / kShowerPieces;
  // If every piece stayed inside, the deposits would add up to 70% of the energy. Example: 2 GeV,
  // L 180 cm, pieces of 11.25 cm give dEdx of about 0.0052 GeV/cm. The pieces are 1.5 times their
  // spacing, so they overlap.
  double const dEdx = kShowerVisibleFraction * energy / (kShowerPieces * pieceLength);
  for (int k = 0; k < kShowerPieces; ++k) {
    // Stratified depth: piece k lands at a random point within the k-th of 24 equal slices of the
    // shower length.
    double const depth = showerLength * (k + fRandom.Uniform()) / kShowerPieces;
    // The transverse spread grows by 0.05 cm for each cm of depth, from 1.5 cm at the vertex.
    double const radius = std::abs(fRandom.Gaus(0, 1.5 + 0.05 * depth));
    double const angle = fRandom.Uniform(0, 2 * std::numbers::pi);
    TVector3 offset(radius * std::cos(angle), radius * std::sin(angle), 0);
    offset.RotateUz(axis);
    TVector3 pieceDirection(fRandom.Gaus(0, 0.4), fRandom.Gaus(0, 0.4), 1.0);
    pieceDirection.RotateUz(axis);
    TVector3 const a = vertex + depth * axis + offset;
    // Every piece carries the electron's track id, so all shower deposits are attributed to it.
    event.paths.push_back({electronId,
                           11,
                           {a, a + pieceLength * pieceDirection.Unit()},
                           time + depth / kSpeedOfLight,
                           dEdx});
  }
  simb::MCTruth truth;
  truth.SetOrigin(simb::kBeamNeutrino);
  truth.Add(electron);
  simb::MCParticle neutrino(0, 12, "primary", 0, 0.0);
  neutrino.AddTrajectoryPoint(TLorentzVector(vertex - 1000.0 * beam, time),
                              TLorentzVector((energy + 0.1) * beam, energy + 0.1));
  neutrino.AddTrajectoryPoint(TLorentzVector(vertex, time),
                              TLorentzVector((energy + 0.1) * beam, energy + 0.1));
  truth.SetNeutrino(simb::MCNeutrino(neutrino, electron, simb::kCC, simb::kQE, 1001, 1000060120));
  // The electron is added to particles only after its truth is complete. It has no daughters.
  event.particles.emplace_back(electron, truthIndex);
  event.truths.push_back(truth);
}

void ToySimulator::AddHadronicBlob(Generated& event) {
  int const truthIndex = static_cast<int>(event.truths.size());
  TVector3 const beam = fGeometry.TarvBeamDirection();
  TVector3 const vertex = RandomVertex();
  double const time = fConfig.spillTime + fRandom.Uniform(-0.5, 0.5) * fConfig.spillWidth;
  simb::MCTruth truth;
  truth.SetOrigin(simb::kBeamNeutrino);
  double hadronicEnergy = 0;
  // Integer(3) draws 0 to 2, so each blob has two to four particles.
  int const count = 2 + static_cast<int>(fRandom.Integer(3));
  for (int k = 0; k < count; ++k) {
    bool const proton = fRandom.Uniform() < 0.5;
    int const pdg = proton ? 2212 : (fRandom.Uniform() < 0.5 ? 211 : -211);
    double const mass = proton ? kProtonMass : kPionMass;
    double const lossPerCm = proton ? 3 * kRangeLossPerCm : kRangeLossPerCm;
    double const length = proton ? fRandom.Uniform(5, 40) : fRandom.Uniform(20, 120);
    TVector3 const direction = RandomDirection();
    std::vector<TVector3> const points{vertex, vertex + length * direction};
    int const trackId = event.nextTrackId++;
    simb::MCParticle particle(trackId, pdg, "primary", 0, mass);
    AddTrajectory(particle, points, time, lossPerCm, 0.0);
    // E(0) is the total energy, mass included, at the vertex.
    hadronicEnergy += particle.E(0);
    truth.Add(particle);
    event.particles.emplace_back(particle, truthIndex);
    event.paths.push_back({trackId, pdg, points, time, (proton ? 3 : 1) * fConfig.light.mipdEdx});
  }
  // The incoming neutrino carries the hadronic energy plus the 1 GeV the outgoing neutrino takes
  // away.
  double const energy = hadronicEnergy + 1.0;
  simb::MCParticle neutrino(0, 14, "primary", 0, 0.0);
  neutrino.AddTrajectoryPoint(TLorentzVector(vertex - 1000.0 * beam, time),
                              TLorentzVector(energy * beam, energy));
  neutrino.AddTrajectoryPoint(TLorentzVector(vertex, time), TLorentzVector(energy * beam, energy));
  simb::MCParticle outgoing(0, 14, "primary", 0, 0.0);
  outgoing.AddTrajectoryPoint(TLorentzVector(vertex, time), TLorentzVector(1.0 * beam, 1.0));
  truth.SetNeutrino(simb::MCNeutrino(neutrino, outgoing, simb::kNC, simb::kDIS, 1091, 1000060120));
  event.truths.push_back(truth);
}

ToyEvent ToySimulator::Simulate() {
  Generated event;
  // The generator order is fixed, and it sets the truth indices and track ids: beam muons come
  // first.
  for (int i = 0; i < fConfig.nBeamMuons; ++i)
    AddBeamMuon(event);
  for (int i = 0; i < fConfig.nCosmicMuons; ++i)
    AddCosmicMuon(event);
  for (int i = 0; i < fConfig.nElectronShowers; ++i)
    AddElectronShower(event);
  for (int i = 0; i < fConfig.nHadronicBlobs; ++i)
    AddHadronicBlob(event);
  return Simulate(std::move(event.truths), std::move(event.particles), event.paths);
}

ToyEvent ToySimulator::Simulate(std::vector<simb::MCTruth> truths,
                                std::vector<sim::Particle> particles,
                                std::vector<ParticlePath> const& paths) {
  ToyEvent event;
  event.truths = std::move(truths);
  event.particles = std::move(particles);
  // emplace keeps the first entry for a duplicated track id.
  std::map<int, int> truthOfTrack;
  for (auto const& particle : event.particles)
    truthOfTrack.emplace(particle.TrackId(), particle.TruthIndex());

  // Deposits along every piece of every path.
  for (auto const& path : paths) {
    // Length along the path so far, so deposit times count from the path's start.
    double travelled = 0;
    for (std::size_t k = 1; k < path.points.size(); ++k) {
      TVector3 const& a = path.points[k - 1];
      TVector3 const& b = path.points[k];
      double const pieceLength = (b - a).Mag();
      for (auto const& crossing : CellsCrossed(fGeometry, a, b)) {
        // The time is at the middle of the crossing, with enter and exit scaled by the piece
        // length as fractions of it.
        double const time =
            path.startTime +
            (travelled + 0.5 * (crossing.enter + crossing.exit) * pieceLength) / kSpeedOfLight;
        // The energy deposited is the path length in the cell times the path's dEdx.
        event.deposits.emplace_back(static_cast<std::uint16_t>(crossing.plane),
                                    static_cast<std::uint16_t>(crossing.cell), path.trackId,
                                    path.pdg, static_cast<float>(crossing.path * path.dEdx),
                                    static_cast<float>(crossing.path), static_cast<float>(time),
                                    static_cast<float>(crossing.posAlongCell));
      }
      travelled += pieceLength;
    }
  }

  // Light per cell, then hits.
  std::map<std::uint32_t, std::vector<std::size_t>> depositsOfChannel;
  // Deposits are grouped by channel. The ordered map puts hits in plane-then-cell order.
  for (std::size_t i = 0; i < event.deposits.size(); ++i)
    depositsOfChannel[ChannelKey(event.deposits[i].GetPlane(), event.deposits[i].GetCell())]
        .push_back(i);
  calib::LightModel const& light = fConfig.light;
  for (auto const& [key, indices] : depositsOfChannel) {
    unsigned int const planeNumber = key >> 16, cellNumber = key & 0xFFFFu;
    geo::PlaneGeo const* plane = fGeometry.Plane(planeNumber);
    double const halfLength = plane->Cell(static_cast<int>(cellNumber))->HalfL();
    // The hit time is the earliest light arrival among the channel's deposits, fibre delay
    // included.
    double meanPE = 0, earliest = std::numeric_limits<double>::infinity();
    std::map<int, double> energyOfInteraction;
    for (std::size_t i : indices) {
      sim::FLSHit const& deposit = event.deposits[i];
      meanPE += light.MeanPE(deposit.GetEdep(), deposit.GetPosAlongCell(), halfLength);
      earliest = std::min(earliest, deposit.GetTime() +
                                        light.FibreDelay(deposit.GetPosAlongCell(), halfLength));
      // Deposits from tracks not among the particles add light but do not count toward any
      // interaction.
      auto const truth = truthOfTrack.find(deposit.GetTrackID());
      if (truth != truthOfTrack.end())
        energyOfInteraction[truth->second] += deposit.GetEdep();
    }
    // One Poisson draw on the summed mean. Below thresholdPE the channel makes no hit, and it may
    // still receive a noise hit.
    auto const photoElectrons = static_cast<double>(fRandom.Poisson(meanPE));
    if (photoElectrons < light.thresholdPE)
      continue;
    // Strict > keeps the lower interaction index on ties. If no known track deposited positive
    // energy, the hit keeps -1, the same tag as noise.
    int dominant = -1;
    double most = 0;
    for (auto const& [interaction, energy] : energyOfInteraction)
      if (energy > most) {
        most = energy;
        dominant = interaction;
      }
    // The smear is drawn only when timeSmear is positive, so zero smear also skips a random draw.
    double const time =
        earliest + (fConfig.timeSmear > 0 ? fRandom.Gaus(0, fConfig.timeSmear) : 0.0);
    event.hits.emplace_back(
        static_cast<std::uint16_t>(planeNumber), static_cast<std::uint16_t>(cellNumber),
        plane->View(), static_cast<float>(photoElectrons),
        static_cast<std::int16_t>(std::min(32767.0, std::round(4 * photoElectrons))),
        static_cast<float>(time));
    // hitInteraction stays parallel to hits, one entry per hit.
    event.hitInteraction.push_back(dominant);
  }

  // Noise in channels without a hit.
  std::set<std::uint32_t> used;
  // This set stops noise landing on a hit channel or twice on the same channel.
  for (auto const& hit : event.hits)
    used.insert(ChannelKey(hit.Plane(), hit.Cell()));
  for (int n = 0; n < fConfig.nNoiseHits; ++n) {
    // After 100 collisions in a row this noise hit is dropped, so an event can get fewer than
    // nNoiseHits noise hits.
    for (int attempt = 0; attempt < 100; ++attempt) {
      unsigned int const planeNumber = fRandom.Integer(fGeometry.NPlanes());
      geo::PlaneGeo const* plane = fGeometry.Plane(planeNumber);
      unsigned int const cellNumber = fRandom.Integer(plane->Ncells());
      if (!used.insert(ChannelKey(planeNumber, cellNumber)).second)
        continue;
      // Noise is always at least thresholdPE, averaging thresholdPE + 2.
      double const photoElectrons = light.thresholdPE + static_cast<double>(fRandom.Poisson(2.0));
      event.hits.emplace_back(static_cast<std::uint16_t>(planeNumber),
                              static_cast<std::uint16_t>(cellNumber), plane->View(),
                              static_cast<float>(photoElectrons),
                              static_cast<std::int16_t>(std::round(4 * photoElectrons)),
                              static_cast<float>(fRandom.Uniform(0, fConfig.windowLength)));
      // -1 marks noise, which the producer collects into its noise slice.
      event.hitInteraction.push_back(-1);
      break;
    }
  }
  return event;
}

} // namespace evgen
