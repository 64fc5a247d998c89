// DAQSimulatorDriver: drives the simulated DAQ chain from a job, as the experiment's driving
// module does: at the start of the job the settings (table Settings, optional: the chain's
// defaults otherwise), the detector from the geometry, one DAQSimulator and its init; each
// event's std::vector<rawdata::RawDigit> (label DigitLabel, default "daq") through
// processEvent; at the end of the job the simulator's close(), which finishes the files (a
// failure ends the job with an error), then its deletion.
// Keys: DigitLabel, Settings, ContinueAfterRefusedEvent (default false: an event the chain
// refuses ends the job; true: the refusal is printed, the next event goes on, and the job ends
// with an error listing the refused events once the files are finished).
#include "DuraDazoVID/Configuration.h"
#include "DuraDazoVID/DAQSimulator.h"
#include "RawData/RawDigit.h"
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "cetlib_except/exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace mcdatadaqtest {

/// The test driver of the DAQ simulation.
class DAQSimulatorDriver : public art::EDAnalyzer {
public:
  explicit DAQSimulatorDriver(fhicl::ParameterSet const& pset)
      : art::EDAnalyzer(pset), fDigitLabel(pset.get<std::string>("DigitLabel", "daq")),
        fContinueAfterRefusedEvent(pset.get<bool>("ContinueAfterRefusedEvent", false)) {
    fhicl::ParameterSet settings;
    if (pset.get_if_present("Settings", settings))
      mcdatadaq::Configuration::setInstance(settings);
  }

  void beginJob() override {
    if (!mcdatadaq::Configuration::getInstance()->init())
      throw cet::exception("DAQSimulatorDriver")
          << "detector " << mcdatadaq::Configuration::getInstance()->getDetector()
          << " is not one the DAQ simulation knows\n";
    fSimulator = std::make_unique<mcdatadaq::DAQSimulator>();
    fSimulator->init();
  }

  void analyze(art::Event const& event) override {
    auto const digits = event.getValidHandle<std::vector<rawdata::RawDigit>>(fDigitLabel);
    try {
      fSimulator->processEvent(*digits);
    } catch (std::exception const& e) {
      if (!fContinueAfterRefusedEvent)
        throw;
      // The first line of the message (of a cet::exception, its own message without the banner).
      const auto* framed = dynamic_cast<cet::exception const*>(&e);
      const std::string text = framed ? framed->message() : e.what();
      std::cout << "DAQSimulatorDriver: event " << event.event()
                << " refused: " << text.substr(0, text.find('\n')) << "\n";
      fRefusedEvents += (fRefusedEvents.empty() ? "" : ", ") + std::to_string(event.event());
      return;
    }
    fDigits += digits->size();
    ++fEvents;
  }

  void endJob() override {
    const std::unique_ptr<mcdatadaq::DAQSimulator> simulator = std::move(fSimulator);
    const std::string refused =
        fRefusedEvents.empty()
            ? ""
            : "the chain refused events " + fRefusedEvents + " (their errors are printed above)\n";
    try {
      if (simulator)
        simulator->close();
    } catch (cet::exception& e) {
      e << refused;
      throw;
    }
    std::cout << "DAQSimulatorDriver: " << fDigits << " digits in " << fEvents << " events\n";
    if (!refused.empty())
      throw cet::exception("DAQSimulatorDriver") << refused;
  }

private:
  std::string fDigitLabel;
  bool fContinueAfterRefusedEvent;
  std::unique_ptr<mcdatadaq::DAQSimulator> fSimulator;
  std::size_t fDigits = 0;
  std::size_t fEvents = 0;
  std::string fRefusedEvents; ///< numbers of the events the chain refused, comma-separated
};

} // namespace mcdatadaqtest

DEFINE_ART_MODULE(mcdatadaqtest::DAQSimulatorDriver)
