// Test module for the oscillation service: at the start of the job it sets the parameters named
// in its optional "Set" table (keys L, Rho, Dmsq21, Dmsq32, Th12, Th13, Th23, dCP) on the shared
// calculator; for every event it prints one line with the service's address, the eight
// parameters and the muon-neutrino survival and electron-appearance probabilities at "Energy".
#include "OscLib/services/OscCalcService.h"

#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "fhiclcpp/ParameterSet.h"

#include <iomanip>
#include <iostream>
#include <sstream>

namespace osctest {

/// Sets and reads parameters of the job's osc::OscCalcService.
class OscServiceProbe : public art::EDAnalyzer {
public:
  explicit OscServiceProbe(fhicl::ParameterSet const& pset)
      : art::EDAnalyzer{pset}, fSet{pset.get<fhicl::ParameterSet>("Set", {})},
        fEnergy{pset.get<double>("Energy", 2.0)} {}

  void beginJob() override {
    art::ServiceHandle<osc::OscCalcService> calc;
    double value = 0;
    if (fSet.get_if_present("L", value))
      calc->SetL(value);
    if (fSet.get_if_present("Rho", value))
      calc->SetRho(value);
    if (fSet.get_if_present("Dmsq21", value))
      calc->SetDmsq21(value);
    if (fSet.get_if_present("Dmsq32", value))
      calc->SetDmsq32(value);
    if (fSet.get_if_present("Th12", value))
      calc->SetTh12(value);
    if (fSet.get_if_present("Th13", value))
      calc->SetTh13(value);
    if (fSet.get_if_present("Th23", value))
      calc->SetTh23(value);
    if (fSet.get_if_present("dCP", value))
      calc->SetdCP(value);
  }

  void analyze(art::Event const& event) override {
    art::ServiceHandle<osc::OscCalcService> calc;
    std::ostringstream line;
    line << std::setprecision(12) << "OscServiceProbe " << moduleDescription().moduleLabel()
         << " event " << event.event() << " service " << static_cast<void const*>(calc.get())
         << " L " << calc->GetL() << " Rho " << calc->GetRho() << " Dmsq21 " << calc->GetDmsq21()
         << " Dmsq32 " << calc->GetDmsq32() << " Th12 " << calc->GetTh12() << " Th13 "
         << calc->GetTh13() << " Th23 " << calc->GetTh23() << " dCP " << calc->GetdCP() << " Pmumu "
         << calc->P(14, 14, fEnergy) << " Pmue " << calc->P(14, 12, fEnergy) << "\n";
    std::cout << line.str();
  }

private:
  fhicl::ParameterSet fSet;
  double fEnergy;
};

} // namespace osctest

DEFINE_ART_MODULE(osctest::OscServiceProbe)
