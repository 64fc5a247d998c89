// The shower likelihood-ID training analyzer: for every selected slice one entry of the tree
// "fEvent" (neutrino truth, reweighting numbers, slice energy, leading- and second-shower
// features) and, for every shower of that slice, one entry of the tree "fShower" (geometry,
// energy, fiducial flags, dE/dx profiles, matched simulated particle).
#include "BackTracker/BackTracker.h"
#include "Calibrator/Calibrator.h"
#include "Geometry/Geometry.h"
#include "Geometry/View.h"
#include "RecoBase/CellHit.h"
#include "RecoBase/Cluster.h"
#include "RecoBase/RecoHit.h"
#include "RecoBase/Shower.h"
#include "ShowerLID/DedxParticleType.h"
#include "ShowerLID/NuEEnergyAlg.h"
#include "ShowerLID/ParticleIDAlg.h"
#include "Simulation/Particle.h"
#include "SimulationBase/MCTruth.h"
#include "TrackFit/IsFiltered.h"
#include "ZEZEredozo/ShowerLID.h"
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/Handle.h"
#include "art/Framework/Principal/Run.h"
#include "art/Framework/Principal/SubRun.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "art_root_io/TFileService.h"
#include "canvas/Persistency/Common/FindManyP.h"
#include "canvas/Persistency/Common/FindOneP.h"
#include "canvas/Persistency/Common/Ptr.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"

#include "TDirectory.h"
#include "TFile.h"
#include "TH1D.h"
#include "TLorentzVector.h"
#include "TRandom.h"
#include "TTree.h"
#include "TVector3.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace slid {

/// Number of analyze calls in the process, shared by every instance of the module.
int Ncount0 = 0;

/// Masses (GeV) of the particle hypotheses kELECTRON to kPION.
constexpr double xmass[7] = {0.000511, 0.0, 0.105658, 0.1349766, 0.938272, 0.939565379, 0.13957};

/// Writes the training trees of the shower likelihood identification: one "fEvent" entry per
/// selected slice, one "fShower" entry per shower of a selected slice.
///
/// Reads slices (SliceLabel), hits (HitLabel), the slice-to-shower (ShowerLabel) and the
/// slice-to-ShowerLID and ShowerLID-to-shower (ShowerLIDLabel) associations, and simulation truth
/// through the back-tracker; uses the geometry and calibrator services. The reweighting
/// histograms come from "extrahist_fd.root" in the folder ReweightDir (optional key; default and
/// empty value: the job's working folder), read at begin-job; a missing file or "ht_nue_rw" stops
/// the job there. Shower purity and efficiency are -1 when no particle was matched.
class LIDTraining : public art::EDAnalyzer {
public:
  /// Copies the two nested algorithm configurations, announces itself on standard output and
  /// reads every key (reconfigure). A missing or mistyped key throws the configuration error.
  explicit LIDTraining(fhicl::ParameterSet const& pset);
  ~LIDTraining() override;

  /// Fills the trees for every selected slice of the event.
  void analyze(art::Event const& evt) override;
  /// Books both trees and loads the reweighting histograms.
  void beginJob() override;
  /// Prints the number of analyze calls of the process.
  void endJob() override;
  /// Reads the 21 keys (and the optional ReweightDir).
  void reconfigure(fhicl::ParameterSet const& pset) override;
  /// Makes fresh algorithm objects for the run's detector.
  void beginRun(art::Run const& run) override;
  /// Nothing to do at a new subrun.
  void beginSubRun(art::SubRun const& subrun) override;

  /// For each slice, the truthColIndex of its favourite neutrino or -1: every neutrino keeps
  /// only the slice with the highest efficiency among those whose neutrino list starts with it
  /// (the lower index of equals; the first of them when none has an efficiency above 0).
  std::vector<int>
  getFaveIds(std::vector<cheat::NeutrinoWithIndex> const& interactions,
             std::vector<std::vector<cheat::NeutrinoEffPur>> const& sliceNus) const;

private:
  /// Truth of one shower, as matched with the simulated particles; purity and efficiency stay
  /// -1 when no particle was matched.
  struct ShowerTruth {
    double angleDeg = 0;
    TLorentzVector p4{0, 0, 0, 0};
    int pdg = 0;
    double purity = -1;
    double efficiency = -1;
  };

  /// Matches `shower` with a simulated particle (by energy or by angle).
  ShowerTruth MatchShower(rb::Shower const& shower, rb::Cluster const& slice, bool truthOn,
                          std::vector<sim::Particle const*> const& particles) const;
  /// Whether both ends of a shower lie in the analysis box.
  bool InAnalysisBox(rb::Shower const& shower) const;
  /// Whether every plane of the shower that the particle-ID object holds keeps twice its
  /// radius from every detector face.
  bool PassesPlaneEdges(unsigned int planeSpan) const;
  /// Resets the event-tree buffers of the slice's truth and reweighting numbers.
  void ResetTruthBuffers();
  /// Resets the event-tree buffers of the slice's energy and shower features.
  void ResetShowerBuffers();

  std::unique_ptr<TH1D> ht_nue_rw;      ///< reweighting probability against true energy
  std::unique_ptr<TH1D> ht_bkg_nue_rw;  ///< read, not used
  std::unique_ptr<TH1D> ht_bkg_numu_rw; ///< read, not used

  TTree* fEvent = nullptr; ///< the event tree; owned by the file service
  int m_evtTrueNuCCNC = -1;
  int m_evtTrueNuMode = -1;
  int m_evtTrueNuPdg = 0;
  double m_evtTrueNuEnergy = 0;
  double m_evtTrueNuP4[4] = {0, 0, 0, 0};
  double m_evtTrueNuVtx[3] = {0, 0, -100};
  double m_evtRwProb[20] = {};
  double m_evtRwRand[20] = {};
  double m_evtTotalRecoGeV = 0;
  double m_evtPi0Mgg = 0;
  double m_evtPi0StartDist = 9999;
  double m_evtPi0LineDist = 9999;
  double m_evtEtot = 0;
  double m_evtSh1Energy = 0;
  double m_evtSh1Length = 0;
  double m_evtSh1NueEnergy = 0;
  double m_evtSh1Gap = 0;
  double m_evtSh1IsFid = 0;
  double m_evtSh1IsFidAna = 0;
  double m_evtSh1P4[4] = {};
  double m_evtSh1Start[3] = {};
  double m_evtSh1DedxLLL[20] = {};
  double m_evtSh1DedxLLT[20] = {};
  double m_evtSh1NPlane = 0;
  double m_evtSh1NMIPPlane = 0;
  double m_evtSh1VtxGeV = 0;
  double m_evtSh1Pi0Mgg = 0;
  double m_evtSh1TrueDang = 0;
  double m_evtSh1TrueEDang = 0;
  int m_evtSh1TruePdg = 0;
  double m_evtSh1CosTheta = 0;
  double m_evtSh1SumPt = 0;
  double m_evtSh2Energy = 0;

  TTree* fShower = nullptr; ///< the shower tree; owned by the file service
  int m_showerTrueNuCCNC = 0;
  int m_showerTrueNuMode = 0;
  int m_showerTrueNuPdg = 0;
  double m_showerTrueDang = 0;
  int m_showerTruePdg = 0;
  int m_showerNPlane = 0;
  double m_showerStart[3] = {};
  double m_showerStop[3] = {};
  double m_showerDir[3] = {};
  double m_showerPlaneDedx[200] = {};
  double m_showerTransCellDedx[20] = {};
  double m_showerEnergy = 0;
  double m_showerTrueP4[4] = {};
  double m_showerIsFid = 0;
  double m_showerIsFidAna = 0;
  double m_showerRun = 0;
  double m_showerSubRun = 0;
  double m_showerEvent = 0;
  int m_showerSubEvent = 0;
  double m_showerId = 0;
  double m_showerEff = 0;
  double m_showerPur = 0;

  int fCutPlane = 0;          ///< CutPlane; not used
  unsigned int fMinTrack = 0; ///< MinTrack; not used
  unsigned int fMaxTrack = 0; ///< MaxTrack; not used
  double fXThresh = 0;        ///< analysis box: bound on |x| (cm)
  double fYThresh = 0;        ///< analysis box: bound on |y| (cm)
  double fZMin = 0;           ///< analysis box: lower z bound (cm)
  double fZMax = 0;           ///< analysis box: upper z bound (cm)
  std::string fPotLabel;      ///< PotLabel; not used
  bool fRespectFilter = false;
  bool fTruthMatchByEnergy = false;
  bool fRecordMC = false;
  std::string fSliceLabel;
  std::string fProngLabel; ///< not used
  std::string fInstLabel;  ///< not used
  std::string fVertexLabel;
  std::string fHitLabel;
  std::string fShowerLabel;
  std::string fShowerLIDLabel;
  double fCellHitPHThresh = 0; ///< photo-electron threshold of the slice energy sum
  std::unique_ptr<ParticleIDAlg> fParticleIDAlg; ///< null until the first begin-run
  std::unique_ptr<NuEEnergyAlg> fNuEEnergyAlg;   ///< null until the first begin-run
  fhicl::ParameterSet fNuEEnergyAlgPSet;
  fhicl::ParameterSet fParticleIDAlgPSet;
  std::string fReweightDir; ///< folder of "extrahist_fd.root"; empty: the working folder
};

namespace {

constexpr double kRadToDeg = 57.29577951308232;
/// The reweighting seed used where the event's seed formula gives 0 (ROOT's default seed).
constexpr std::uint32_t kZeroSeedReplacement = 65539;
constexpr char const* kRule = " ===============================================";

/// Planes a cluster spans over both views; 0 for a cluster without hits.
unsigned int PlaneSpan(rb::Cluster const& cluster) {
  if (cluster.NCell() == 0)
    return 0;
  return cluster.MaxPlane(geo::kXorY) - cluster.MinPlane(geo::kXorY) + 1;
}

/// The log-likelihood of `type` in a copy of a ShowerLID map (0 when absent).
float LogLikelihood(std::map<int, float>& copy, int type) {
  return copy[type];
}

/// Shortest distance between the axes through s1 along u1 and through s2 along u2 (unit
/// vectors or null). Parallel axes give the distance between the two lines; an axis without
/// direction counts as its start point.
double AxisDistance(TVector3 const& s1, TVector3 const& u1, TVector3 const& s2,
                    TVector3 const& u2) {
  TVector3 const d = s2 - s1;
  double const c1 = u1.X() * u2.Y() - u1.Y() * u2.X();
  double const c2 = u1.Y() * u2.Z() - u1.Z() * u2.Y();
  double const c3 = u1.Z() * u2.X() - u1.X() * u2.Z();
  double const n = std::sqrt(c1 * c1 + c2 * c2 + c3 * c3);
  if (n > 1e-12) {
    // Determinant of the rows d, u1, u2: d . (u1 x u2).
    double const det = d.X() * c2 + d.Y() * c3 + d.Z() * c1;
    return std::abs(det) / n;
  }
  // Parallel axes, or an axis that is a point: the distance of the other start from an axis.
  if (u1.Mag() > 0)
    return d.Cross(u1).Mag();
  if (u2.Mag() > 0)
    return d.Cross(u2).Mag();
  return d.Mag();
}

/// The unit vector from `from` to `to` (null when they coincide).
TVector3 UnitAxis(TVector3 const& from, TVector3 const& to) {
  TVector3 axis = to - from;
  double const length = axis.Mag();
  return length > 0 ? axis * (1.0 / length) : TVector3(0, 0, 0);
}

} // namespace

LIDTraining::LIDTraining(fhicl::ParameterSet const& pset) : art::EDAnalyzer(pset) {
  fNuEEnergyAlgPSet = pset.get<fhicl::ParameterSet>("NuEEnergyAlgPSet");
  fParticleIDAlgPSet = pset.get<fhicl::ParameterSet>("ParticleIDAlgPSet");
  std::cout << "LIDTraining::LIDTraining(fhicl::ParameterSet const& pset)" << std::endl;
  reconfigure(pset);
}

LIDTraining::~LIDTraining() {
  // The particle-ID object refers to the energy algorithm: it goes first.
  fParticleIDAlg.reset();
  fNuEEnergyAlg.reset();
}

void LIDTraining::reconfigure(fhicl::ParameterSet const& pset) {
  fSliceLabel = pset.get<std::string>("SliceLabel");
  fProngLabel = pset.get<std::string>("ProngLabel");
  fInstLabel = pset.get<std::string>("InstLabel");
  fVertexLabel = pset.get<std::string>("VertexLabel");
  fHitLabel = pset.get<std::string>("HitLabel");
  fShowerLabel = pset.get<std::string>("ShowerLabel");
  fShowerLIDLabel = pset.get<std::string>("ShowerLIDLabel");
  fCellHitPHThresh = pset.get<double>("CellHitPHThresh");
  // Any integer is taken (a negative one wraps): the two values play no part in the trees.
  fMinTrack = static_cast<unsigned int>(pset.get<long long>("MinTrack"));
  fMaxTrack = static_cast<unsigned int>(pset.get<long long>("MaxTrack"));
  fXThresh = pset.get<double>("XThresh");
  fYThresh = pset.get<double>("YThresh");
  fZMin = pset.get<double>("ZMin");
  fZMax = pset.get<double>("ZMax");
  fPotLabel = pset.get<std::string>("PotLabel");
  fCutPlane = pset.get<int>("CutPlane");
  fRespectFilter = pset.get<bool>("RespectFilter");
  fTruthMatchByEnergy = pset.get<bool>("TruthMatchByEnergy");
  fRecordMC = pset.get<bool>("RecordMC");
  fNuEEnergyAlgPSet = pset.get<fhicl::ParameterSet>("NuEEnergyAlgPSet");
  fParticleIDAlgPSet = pset.get<fhicl::ParameterSet>("ParticleIDAlgPSet");
  fReweightDir = pset.get<std::string>("ReweightDir", ".");
}

void LIDTraining::beginJob() {
  art::ServiceHandle<art::TFileService> tfs;
  fEvent = tfs->make<TTree>("fEvent", "fEvent", 99);
  fEvent->Branch("evtTrueNuCCNC", &m_evtTrueNuCCNC, 32000, 99);
  fEvent->Branch("evtTrueNuMode", &m_evtTrueNuMode, 32000, 99);
  fEvent->Branch("evtTrueNuPdg", &m_evtTrueNuPdg, 32000, 99);
  fEvent->Branch("evtTrueNuEnergy", &m_evtTrueNuEnergy, 32000, 99);
  fEvent->Branch("evtTrueNuP4[4]", m_evtTrueNuP4, 32000, 99);
  fEvent->Branch("evtTrueNuVtx[3]", m_evtTrueNuVtx, 32000, 99);
  fEvent->Branch("evtRwRand[20]", m_evtRwRand, 32000, 99);
  fEvent->Branch("evtRwProb[20]", m_evtRwProb, 32000, 99);
  fEvent->Branch("evtTotalRecoGeV", &m_evtTotalRecoGeV, 32000, 99);
  fEvent->Branch("evtPi0Mgg", &m_evtPi0Mgg, 32000, 99);
  fEvent->Branch("evtPi0StartDist", &m_evtPi0StartDist, 32000, 99);
  fEvent->Branch("evtPi0LineDist", &m_evtPi0LineDist, 32000, 99);
  fEvent->Branch("evtEtot", &m_evtEtot, 32000, 99);
  fEvent->Branch("evtSh1Energy", &m_evtSh1Energy, 32000, 99);
  fEvent->Branch("evtSh1Length", &m_evtSh1Length, 32000, 99);
  fEvent->Branch("evtSh1NueEnergy", &m_evtSh1NueEnergy, 32000, 99);
  fEvent->Branch("evtSh1SumPt", &m_evtSh1SumPt, 32000, 99);
  fEvent->Branch("evtSh1Gap", &m_evtSh1Gap, 32000, 99);
  fEvent->Branch("evtSh1IsFid", &m_evtSh1IsFid, 32000, 99);
  fEvent->Branch("evtSh1IsFidAna", &m_evtSh1IsFidAna, 32000, 99);
  fEvent->Branch("evtSh1P4[4]", m_evtSh1P4, 32000, 99);
  fEvent->Branch("evtSh1Start[3]", m_evtSh1Start, 32000, 99);
  fEvent->Branch("evtSh1DedxLLL[20]", m_evtSh1DedxLLL, 32000, 99);
  fEvent->Branch("evtSh1DedxLLT[20]", m_evtSh1DedxLLT, 32000, 99);
  fEvent->Branch("evtSh1NPlane", &m_evtSh1NPlane, 32000, 99);
  fEvent->Branch("evtSh1NMIPPlane", &m_evtSh1NMIPPlane, 32000, 99);
  fEvent->Branch("evtSh1VtxGeV", &m_evtSh1VtxGeV, 32000, 99);
  fEvent->Branch("evtSh1Pi0Mgg", &m_evtSh1Pi0Mgg, 32000, 99);
  fEvent->Branch("evtSh1TrueDang", &m_evtSh1TrueDang, 32000, 99);
  fEvent->Branch("evtSh1TrueEDang", &m_evtSh1TrueEDang, 32000, 99);
  fEvent->Branch("evtSh1TruePdg", &m_evtSh1TruePdg, 32000, 99);
  fEvent->Branch("evtSh1CosTheta", &m_evtSh1CosTheta, 32000, 99);
  fEvent->Branch("evtSh2Energy", &m_evtSh2Energy, 32000, 99);

  fShower = tfs->make<TTree>("fShower", "fShower", 99);
  fShower->Branch("showerId", &m_showerId, 32000, 99);
  fShower->Branch("showerRun", &m_showerRun, 32000, 99);
  fShower->Branch("showerSubRun", &m_showerSubRun, 32000, 99);
  fShower->Branch("showerEvent", &m_showerEvent, 32000, 99);
  fShower->Branch("showerSubEvent", &m_showerSubEvent, 32000, 99);
  fShower->Branch("showerTrueNuCCNC", &m_showerTrueNuCCNC, 32000, 99);
  fShower->Branch("showerTrueNuMode", &m_showerTrueNuMode, 32000, 99);
  fShower->Branch("showerTrueNuPdg", &m_showerTrueNuPdg, 32000, 99);
  fShower->Branch("showerNPlane", &m_showerNPlane, 32000, 99);
  fShower->Branch("showerStart[3]", m_showerStart, 32000, 99);
  fShower->Branch("showerStop[3]", m_showerStop, 32000, 99);
  fShower->Branch("showerDir[3]", m_showerDir, 32000, 99);
  fShower->Branch("showerEnergy", &m_showerEnergy, 32000, 99);
  fShower->Branch("showerIsFid", &m_showerIsFid, 32000, 99);
  fShower->Branch("showerIsFidAna", &m_showerIsFidAna, 32000, 99);
  fShower->Branch("showerPlaneDedx[200]", m_showerPlaneDedx, 32000, 99);
  fShower->Branch("showerTransCellDedx[20]", m_showerTransCellDedx, 32000, 99);
  fShower->Branch("showerTrueDang", &m_showerTrueDang, 32000, 99);
  fShower->Branch("showerTruePdg", &m_showerTruePdg, 32000, 99);
  fShower->Branch("showerTrueP4[4]", m_showerTrueP4, 32000, 99);
  fShower->Branch("showerEff", &m_showerEff, 32000, 99);
  fShower->Branch("showerPur", &m_showerPur, 32000, 99);

  // The reweighting histograms: detached from their file, which is closed before returning.
  std::string const path =
      fReweightDir.empty() ? "extrahist_fd.root" : fReweightDir + "/extrahist_fd.root";
  TDirectory* const previous = gDirectory;
  std::unique_ptr<TFile> const file{TFile::Open(path.c_str(), "READ")};
  if (file == nullptr)
    throw art::Exception(art::errors::FileOpenError)
        << "LIDTraining: cannot open the reweighting file " << path << "\n";
  auto const load = [&file](char const* name) {
    std::unique_ptr<TH1D> histogram{file->Get<TH1D>(name)};
    if (histogram != nullptr)
      histogram->SetDirectory(nullptr);
    return histogram;
  };
  ht_nue_rw = load("ht_nue_rw");
  ht_bkg_nue_rw = load("ht_bkg_nue_rw");
  ht_bkg_numu_rw = load("ht_bkg_numu_rw");
  file->Close();
  if (previous != nullptr)
    previous->cd();
  if (ht_nue_rw == nullptr)
    throw art::Exception(art::errors::Configuration)
        << "LIDTraining: the reweighting file " << path << " has no TH1D \"ht_nue_rw\"\n";
}

void LIDTraining::beginRun(art::Run const& /*run*/) {
  art::ServiceHandle<geo::Geometry> geometry;
  veskdaq::cnv::DetId const detId = geometry->DetId();
  fParticleIDAlg.reset();
  fNuEEnergyAlg.reset();
  fNuEEnergyAlg = std::make_unique<NuEEnergyAlg>(fNuEEnergyAlgPSet);
  fParticleIDAlg =
      std::make_unique<ParticleIDAlg>(fParticleIDAlgPSet, detId, fNuEEnergyAlg.get(), false);
}

void LIDTraining::beginSubRun(art::SubRun const& /*subrun*/) {}

void LIDTraining::endJob() {
  std::cout << "Total number of events   " << Ncount0 << std::endl;
}

std::vector<int>
LIDTraining::getFaveIds(std::vector<cheat::NeutrinoWithIndex> const& interactions,
                        std::vector<std::vector<cheat::NeutrinoEffPur>> const& sliceNus) const {
  std::vector<int> fave(sliceNus.size(), -1);
  for (std::size_t s = 0; s < sliceNus.size(); ++s)
    if (!sliceNus[s].empty())
      fave[s] = static_cast<int>(sliceNus[s].front().truthColIndex);

  for (cheat::NeutrinoWithIndex const& interaction : interactions) {
    std::vector<std::size_t> sharing;
    for (std::size_t s = 0; s < fave.size(); ++s)
      if (fave[s] == static_cast<int>(interaction.truthColIndex))
        sharing.push_back(s);
    if (sharing.size() < 2)
      continue;
    // Slices without an efficiency above 0 leave no best one: the first of them is kept. The
    // maximum stays in double, so that an equal efficiency never beats its own rounded value.
    std::size_t best = sharing.front();
    double maximum = 0;
    for (std::size_t const s : sharing) {
      double const efficiency = sliceNus[s].front().efficiency;
      if (efficiency > maximum) {
        best = s;
        maximum = efficiency;
      }
    }
    for (std::size_t const s : sharing)
      if (s != best)
        fave[s] = -1;
  }
  return fave;
}

void LIDTraining::ResetTruthBuffers() {
  m_evtTrueNuEnergy = 0;
  for (double& value : m_evtTrueNuP4)
    value = 0;
  for (double& value : m_evtTrueNuVtx)
    value = 0;
  for (int i = 0; i < 20; ++i) {
    m_evtRwRand[i] = -1;
    m_evtRwProb[i] = -1;
  }
}

void LIDTraining::ResetShowerBuffers() {
  m_evtTotalRecoGeV = 0;
  m_evtEtot = 0;
  m_evtPi0Mgg = 0;
  m_evtPi0StartDist = 9999;
  m_evtPi0LineDist = 9999;
  m_evtSh1Energy = 0;
  m_evtSh1Length = 0;
  m_evtSh1NueEnergy = 0;
  m_evtSh1Gap = 0;
  for (double& value : m_evtSh1P4)
    value = 0;
  for (double& value : m_evtSh1Start)
    value = 0;
  m_evtSh1TrueDang = 0;
  m_evtSh1TrueEDang = 0;
  m_evtSh1TruePdg = 0;
  m_evtSh1IsFid = 0;
  m_evtSh1IsFidAna = 0;
  for (int i = 0; i < 20; ++i) {
    m_evtSh1DedxLLL[i] = -9999;
    m_evtSh1DedxLLT[i] = -9999;
  }
  m_evtSh1NPlane = 0;
  m_evtSh1NMIPPlane = 0;
  m_evtSh1VtxGeV = 0;
  m_evtSh1Pi0Mgg = 0;
  m_evtSh1CosTheta = 0;
  m_evtSh1SumPt = 0;
  m_evtSh2Energy = 0;
}

LIDTraining::ShowerTruth
LIDTraining::MatchShower(rb::Shower const& shower, rb::Cluster const& slice, bool truthOn,
                         std::vector<sim::Particle const*> const& particles) const {
  art::ServiceHandle<cheat::BackTracker> backTracker;
  art::PtrVector<rb::CellHit> const showerHits = shower.AllCells();
  art::PtrVector<rb::CellHit> const sliceHits = slice.AllCells();
  TVector3 const dir = shower.Dir();

  ShowerTruth truth;
  double angle = 200; // radians: no match
  // Purity and efficiency of the shower's hits for one matched track.
  auto const measure = [&](int trackID) {
    std::set<int> const tracks{trackID};
    truth.purity = backTracker->HitCollectionPurity(tracks, showerHits, nullptr, nullptr, false);
    truth.efficiency =
        backTracker->HitCollectionEfficiency(tracks, showerHits, sliceHits, geo::kXorY, nullptr,
                                             false, nullptr, nullptr, nullptr, nullptr);
  };

  if (truthOn && fTruthMatchByEnergy) {
    std::vector<cheat::TrackIDE> const contributions = backTracker->HitsToTrackIDE(showerHits);
    sim::Particle const* particle =
        contributions.empty() ? nullptr
                              : backTracker->TrackIDToParticle(contributions.front().trackID);
    if (particle == nullptr) {
      // No simulated track, or one the back-tracker cannot name: unmatched.
      truth.pdg = -1;
    } else {
      truth.pdg = particle->PdgCode();
      TVector3 const p = particle->Momentum().Vect();
      double const a = p.Angle(dir);
      double const b = p.Angle(-dir);
      angle = b < a ? b : a;
      measure(contributions.front().trackID);
    }
    std::cout << "Pdg code from energy " << truth.pdg << std::endl;
  } else if (truthOn) {
    int printed = -1;
    bool matched = false;
    int matchedTrack = 0;
    for (sim::Particle const* particle : particles) {
      int const pdg = std::abs(particle->PdgCode());
      if (pdg == 12 || pdg == 14 || pdg == 16)
        continue;
      TLorentzVector const& q = particle->Momentum();
      if (q.Vect().Mag() < 1e-6)
        continue;
      double const particleAngle = std::fmod(dir.Angle(q.Vect()), std::numbers::pi);
      if (particleAngle < angle) {
        angle = particleAngle;
        printed = particle->PdgCode();
        truth.pdg = particle->PdgCode();
        truth.p4 = q;
        matchedTrack = particle->TrackId();
        matched = true;
      }
    }
    std::cout << "Pdg code from angle " << printed << std::endl;
    if (matched)
      measure(matchedTrack);
  }
  truth.angleDeg = angle * kRadToDeg;
  std::cout << "dangle " << truth.angleDeg << std::endl;
  return truth;
}

bool LIDTraining::InAnalysisBox(rb::Shower const& shower) const {
  TVector3 const s = shower.Start();
  TVector3 const e = shower.Stop();
  return std::abs(s.X()) < fXThresh && std::abs(e.X()) < fXThresh && std::abs(s.Y()) < fYThresh &&
         std::abs(e.Y()) < fYThresh && std::min(e.Z(), s.Z()) > fZMin &&
         std::max(e.Z(), s.Z()) < fZMax;
}

bool LIDTraining::PassesPlaneEdges(unsigned int planeSpan) const {
  art::ServiceHandle<geo::Geometry> geometry;
  double const halfWidth = geometry->DetHalfWidth();
  double const halfHeight = geometry->DetHalfHeight();
  double const length = geometry->DetLength();
  for (unsigned int j = 0; j < planeSpan; ++j) {
    double const r = fParticleIDAlg->PlaneRadius(j);
    TVector3 const xyz = fParticleIDAlg->PlaneHitXYZ(j);
    double const dx = std::min(std::abs(-halfWidth - xyz.X()), std::abs(halfWidth - xyz.X()));
    double const dy = std::min(std::abs(-halfHeight - xyz.Y()), std::abs(halfHeight - xyz.Y()));
    double const dz = std::min(std::abs(length - xyz.Z()), xyz.Z());
    if (!(dx > 2 * r && dy > 2 * r && dz > 2 * r))
      return false;
  }
  return true;
}

void LIDTraining::analyze(art::Event const& evt) {
  ++Ncount0;
  int const run = static_cast<int>(evt.run());
  int const subrun = static_cast<int>(evt.subRun());
  int const event = static_cast<int>(evt.event());
  std::cout << "Event " << event << kRule << std::endl;

  if (fParticleIDAlg == nullptr || fNuEEnergyAlg == nullptr)
    throw art::Exception(art::errors::LogicError)
        << "LIDTraining: an event arrived before any begin-run\n";

  art::Handle<std::vector<rb::Cluster>> slices;
  evt.getByLabel(fSliceLabel, slices);
  std::size_t const nSlices = slices->size();
  art::Handle<std::vector<rb::CellHit>> hits;
  evt.getByLabel(fHitLabel, hits);
  std::vector<art::Ptr<rb::CellHit>> allHits;
  allHits.reserve(hits->size());
  for (std::size_t h = 0; h < hits->size(); ++h)
    allHits.emplace_back(hits, h);

  art::ServiceHandle<cheat::BackTracker> backTracker;
  art::ServiceHandle<calib::Calibrator> calibrator;
  art::ServiceHandle<geo::Geometry> geometry;

  std::vector<cheat::NeutrinoWithIndex> const interactions = backTracker->allNeutrinoInteractions();
  std::vector<std::vector<cheat::NeutrinoEffPur>> sliceNus;
  sliceNus.reserve(nSlices);
  for (std::size_t i = 0; i < nSlices; ++i) {
    art::PtrVector<rb::CellHit> const sliceHits = (*slices)[i].AllCells();
    sliceNus.push_back(backTracker->SliceToMCTruth(sliceHits, allHits, false));
  }
  std::vector<int> const fave = getFaveIds(interactions, sliceNus);

  // Seeds from the event identity, in 32-bit arithmetic that wraps. A seed of 0 would make the
  // generator seed itself from the clock: kZeroSeedReplacement stands in for it.
  auto const R = static_cast<std::uint32_t>(run);
  auto const S = static_cast<std::uint32_t>(subrun);
  auto const E = static_cast<std::uint32_t>(event);
  std::uint32_t seeds[3] = {S * 1000000u + R * 1100000000u + E, S * 100000u + R * 1200000000u + E,
                            S * 1000000u + R * 1300000000u + E};
  for (std::uint32_t& seed : seeds)
    if (seed == 0)
      seed = kZeroSeedReplacement;

  bool const truthOn = !evt.isRealData() && fRecordMC;
  art::FindManyP<ShowerLID> const lidsOfSlice(slices, evt, fShowerLIDLabel);
  art::FindManyP<rb::Shower> const showersOfSlice(slices, evt, fShowerLabel);

  for (std::size_t i = 0; i < nSlices; ++i) {
    art::Ptr<rb::Cluster> const slicePtr(slices, i);
    bool const vetoed = rb::IsFiltered(evt, slicePtr);
    if (vetoed && fRespectFilter)
      continue;
    rb::Cluster const& slice = (*slices)[i];
    if (slice.IsNoise())
      continue;
    if (fRecordMC && !evt.isRealData() && fave[i] == -1)
      continue;

    ResetTruthBuffers();

    // Neutrino truth of the slice.
    TLorentzVector nuP4(0, 0, 0, 0);
    TVector3 nuVtx(0, 0, -100);
    int ccnc = -1;
    int mode = -1;
    int nuPdg = 0;
    std::vector<sim::Particle const*> particles;
    if (truthOn) {
      art::Ptr<simb::MCTruth> const neutrinoInt = sliceNus[i].front().neutrinoInt;
      particles = backTracker->MCTruthToParticles(neutrinoInt);
      if (neutrinoInt->NeutrinoSet()) {
        simb::MCNeutrino const& neutrino = neutrinoInt->GetNeutrino();
        nuP4 = neutrino.Nu().Momentum();
        nuVtx = TVector3(neutrino.Nu().EndX(), neutrino.Nu().EndY(), neutrino.Nu().EndZ());
        ccnc = neutrino.CCNC();
        mode = neutrino.Mode();
        nuPdg = neutrino.Nu().PdgCode();
      }
    }
    m_evtTrueNuCCNC = ccnc;
    m_evtTrueNuMode = mode;
    m_evtTrueNuPdg = nuPdg;
    m_evtTrueNuEnergy = nuP4.E();
    m_evtTrueNuP4[0] = nuP4.Px();
    m_evtTrueNuP4[1] = nuP4.Py();
    m_evtTrueNuP4[2] = nuP4.Pz();
    m_evtTrueNuP4[3] = nuP4.E();
    m_evtTrueNuVtx[0] = nuVtx.X();
    m_evtTrueNuVtx[1] = nuVtx.Y();
    m_evtTrueNuVtx[2] = nuVtx.Z();

    // Reweighting numbers: fresh generators from the event's seeds, so every slice of an event
    // gets the same three.
    for (int g = 0; g < 3; ++g) {
      TRandom generator(seeds[g]);
      m_evtRwRand[g] = generator.Uniform(0, 1);
    }
    m_evtRwProb[0] = ht_nue_rw->Interpolate(m_evtTrueNuEnergy);
    m_evtRwProb[1] = 1;
    m_evtRwProb[2] = 1;

    TLorentzVector electronP4(0, 0, 0, 0);
    if (truthOn)
      for (sim::Particle const* particle : particles)
        if (std::abs(particle->PdgCode()) == 11 && particle->Mother() == 0)
          electronP4 = particle->Momentum();

    ResetShowerBuffers();

    // Calibrated energy of the slice's hits above the light threshold.
    double const wx = slice.NXCell() == 0 ? 0.0 : slice.W(slice.XCell(0).get());
    double const wy = slice.NYCell() == 0 ? 0.0 : slice.W(slice.YCell(0).get());
    double recoGeV = 0;
    for (unsigned int k = 0; k < slice.NXCell(); ++k) {
      rb::CellHit const& hit = *slice.XCell(k);
      rb::RecoHit const reco = calibrator->MakeRecoHit(hit, wx);
      if (reco.IsCalibrated() && hit.PE() > fCellHitPHThresh)
        recoGeV += reco.GeV();
    }
    for (unsigned int k = 0; k < slice.NYCell(); ++k) {
      rb::CellHit const& hit = *slice.YCell(k);
      rb::RecoHit const reco = calibrator->MakeRecoHit(hit, wy);
      if (reco.IsCalibrated() && hit.PE() > fCellHitPHThresh)
        recoGeV += reco.GeV();
    }
    m_evtTotalRecoGeV = recoGeV;

    // The slice's shower-LID records and showers.
    std::vector<art::Ptr<ShowerLID>> const lids =
        lidsOfSlice.isValid() ? lidsOfSlice.at(i) : std::vector<art::Ptr<ShowerLID>>{};
    std::vector<art::Ptr<rb::Shower>> const showerPtrs =
        showersOfSlice.isValid() ? showersOfSlice.at(i) : std::vector<art::Ptr<rb::Shower>>{};
    std::vector<const rb::Shower*> allShowers;
    for (art::Ptr<rb::Shower> const& shower : showerPtrs)
      allShowers.push_back(shower.get());
    art::FindOneP<rb::Shower> const showerOfLID(lids, evt, fShowerLIDLabel);
    std::vector<rb::Shower const*> showers;
    for (std::size_t k = 0; k < lids.size(); ++k) {
      art::Ptr<rb::Shower> const shower = showerOfLID.at(k);
      if (shower.isNull())
        throw art::Exception(art::errors::LogicError)
            << "LIDTraining: shower-LID record " << k << " of slice " << i
            << " has no shower associated under \"" << fShowerLIDLabel << "\"\n";
      showers.push_back(shower.get());
    }

    // Truth of every shower.
    std::vector<ShowerTruth> truths;
    for (std::size_t k = 0; k < showers.size(); ++k) {
      std::cout << "Shower " << k << kRule << std::endl;
      truths.push_back(MatchShower(*showers[k], slice, truthOn, particles));
    }

    // Leading and second shower by energy.
    int leading = -1;
    double leadingEnergy = 0;
    for (std::size_t k = 0; k < showers.size(); ++k) {
      double const e = fNuEEnergyAlg->ShowerEnergy(showers[k], allShowers, evt);
      if (leadingEnergy < e) {
        leading = static_cast<int>(k);
        leadingEnergy = e;
      }
    }
    int second = -1;
    double secondEnergy = 0;
    for (std::size_t k = 0; k < showers.size(); ++k) {
      if (static_cast<int>(k) == leading)
        continue;
      double const e = fNuEEnergyAlg->ShowerEnergy(showers[k], allShowers, evt);
      if (secondEnergy < e) {
        second = static_cast<int>(k);
        secondEnergy = e;
      }
    }
    TVector3 const beamDir = geometry->TarvBeamDirection();

    // Four-momenta under each shower's favoured hypothesis.
    std::vector<TLorentzVector> showerP4;
    double energySum = 0;
    TLorentzVector sumP4(0, 0, 0, 0);
    for (std::size_t k = 0; k < showers.size(); ++k) {
      double const e = fNuEEnergyAlg->ShowerEnergy(showers[k], allShowers, evt);
      TVector3 const d = showers[k]->Dir();
      TVector3 const p = e * d;
      std::map<int, float> longLL = lids[k]->fPartLongLL;
      std::map<int, float> transLL = lids[k]->fPartTransLL;
      int best = -1;
      double maximum = -9999;
      for (int t = 0; t < kDEDXPARTICLETYPESIZE; ++t) {
        float const sum = LogLikelihood(longLL, t) + LogLikelihood(transLL, t);
        if (sum > maximum) {
          maximum = sum;
          best = t;
        }
      }
      double const m = (best >= 0 && best <= 6) ? xmass[best] : 0.000511;
      double const T = std::sqrt(p.X() * p.X() + p.Y() * p.Y() + p.Z() * p.Z());
      double const P = std::sqrt(2 * T * m + T * T);
      TLorentzVector const p4(P * d.X(), P * d.Y(), P * d.Z(), T + m);
      showerP4.push_back(p4);
      energySum += e;
      sumP4 += p4;
    }

    // One shower-tree entry per shower.
    for (std::size_t k = 0; k < showers.size(); ++k) {
      rb::Shower const& shower = *showers[k];
      fParticleIDAlg->SetShower(&shower, allShowers, evt);
      double const e = fNuEEnergyAlg->ShowerEnergy(&shower, allShowers, evt);
      unsigned int const span = PlaneSpan(shower);
      bool const inBox = InAnalysisBox(shower);
      bool const clearOfEdges = PassesPlaneEdges(span);

      m_showerTrueNuCCNC = m_evtTrueNuCCNC;
      m_showerTrueNuMode = m_evtTrueNuMode;
      m_showerTrueNuPdg = m_evtTrueNuPdg;
      m_showerTrueDang = truths[k].angleDeg;
      m_showerTruePdg = truths[k].pdg;
      m_showerTrueP4[0] = truths[k].p4.Px();
      m_showerTrueP4[1] = truths[k].p4.Py();
      m_showerTrueP4[2] = truths[k].p4.Pz();
      m_showerTrueP4[3] = truths[k].p4.E();
      m_showerPur = truths[k].purity;
      m_showerEff = truths[k].efficiency;

      m_showerEnergy = e;
      m_showerNPlane = static_cast<int>(span);
      TVector3 const start = shower.Start();
      TVector3 const stop = shower.Stop();
      TVector3 const dir = shower.Dir();
      for (int c = 0; c < 3; ++c) {
        m_showerStart[c] = start[c];
        m_showerStop[c] = stop[c];
        m_showerDir[c] = dir[c];
      }
      m_showerIsFidAna = inBox ? 1 : 0;
      m_showerIsFid = clearOfEdges ? 1 : 0;

      for (double& value : m_showerTransCellDedx)
        value = 0;
      for (double& value : m_showerPlaneDedx)
        value = 0;
      for (unsigned int j = 0; j < span && j < 200; ++j) {
        double const dedx = fParticleIDAlg->PlaneLongDedx(j);
        m_showerPlaneDedx[j] = dedx < 0 ? 0 : dedx;
      }
      for (unsigned int c = 0; c < 20; ++c) {
        double const dedx = fParticleIDAlg->PlaneTransDedx(c);
        m_showerTransCellDedx[c] = dedx < 0 ? 0 : dedx;
      }
      m_showerRun = run;
      m_showerSubRun = subrun;
      m_showerEvent = event;
      m_showerSubEvent = static_cast<int>(i);
      m_showerId = static_cast<double>(k);
      std::cout << "GOING TO FILL SHOWER TREE" << std::endl;
      fShower->Fill();
    }

    // Leading-shower and shower-pair features.
    if (leading >= 0) {
      auto const l = static_cast<std::size_t>(leading);
      rb::Shower const& lead = *showers[l];
      fParticleIDAlg->SetShower(&lead, allShowers, evt);
      m_evtSh1Energy = fNuEEnergyAlg->ShowerEnergy(&lead, allShowers, evt);
      unsigned int const span = PlaneSpan(lead);
      if (InAnalysisBox(lead))
        m_evtSh1IsFidAna = 1;
      m_evtSh1IsFid = PassesPlaneEdges(span) ? 1 : 0;
      for (int c = 0; c < 4; ++c)
        m_evtSh1P4[c] = showerP4[l][c];
      TVector3 const leadStart = lead.Start();
      for (int c = 0; c < 3; ++c)
        m_evtSh1Start[c] = leadStart[c];
      TVector3 const leadP = showerP4[l].Vect();
      m_evtSh1TrueDang = leadP.Angle(truths[l].p4.Vect()) * kRadToDeg;
      m_evtSh1TrueEDang = leadP.Angle(electronP4.Vect()) * kRadToDeg;
      m_evtSh1TruePdg = truths[l].pdg;

      std::map<int, float> longLL = lids[l]->fPartLongLL;
      std::map<int, float> transLL = lids[l]->fPartTransLL;
      for (int t = 0; t < kDEDXPARTICLETYPESIZE; ++t) {
        m_evtSh1DedxLLL[t] = LogLikelihood(longLL, t);
        m_evtSh1DedxLLT[t] = LogLikelihood(transLL, t);
      }
      double maximum = -9999;
      double bestLong = -9999;
      double bestTrans = -9999;
      for (int const t :
           {kELECTRON, kELECTRONCCQE, kELECTRONCCRES, kELECTRONCCDIS, kELECTRONCCCOH}) {
        float const sum = LogLikelihood(longLL, t) + LogLikelihood(transLL, t);
        if (sum > maximum) {
          maximum = sum;
          bestLong = LogLikelihood(longLL, t);
          bestTrans = LogLikelihood(transLL, t);
        }
      }
      m_evtSh1DedxLLL[0] = bestLong;
      m_evtSh1DedxLLT[0] = bestTrans;

      ShowerLID const& record = *lids[l];
      m_evtSh1VtxGeV = record.fVtxE;
      m_evtSh1Pi0Mgg = record.fPi0mass;
      m_evtSh1Gap = record.fGap;
      m_evtSh1NMIPPlane = record.fNMIP;
      m_evtSh1NueEnergy = record.fNueEnergy;
      m_evtSh1CosTheta = record.fCosTheta;
      m_evtSh1NPlane = span;

      TVector3 const sumP = sumP4.Vect();
      m_evtSh1SumPt = sumP.Mag() * std::sin(sumP.Angle(beamDir));
      m_evtSh1Length = lead.TotalLength();

      if (second >= 0) {
        rb::Shower const& other = *showers[static_cast<std::size_t>(second)];
        m_evtSh2Energy = fNuEEnergyAlg->ShowerEnergy(&other, allShowers, evt);
        TVector3 const s1 = lead.Start();
        TVector3 const s2 = other.Start();
        m_evtPi0StartDist = (s2 - s1).Mag();
        m_evtPi0LineDist =
            AxisDistance(s1, UnitAxis(s1, lead.Stop()), s2, UnitAxis(s2, other.Stop()));
      }
    }
    m_evtEtot = energySum;
    fEvent->Fill();
  }
}

} // namespace slid

DEFINE_ART_MODULE(slid::LIDTraining)
