/*
 * Drives the EmptyEvent source by hand and checks how it numbers runs, subruns and events from its
 * configuration, and that configurations with no end or no events are refused. The items helper
 * asks nextItemType in a loop, reads each run, subrun or event it announces and writes their
 * numbers into one string.
 */
#include "art/Framework/Modules/EmptyEvent.h"
#include "art/Framework/Principal/ProductRegistry.h"
#include "art/Framework/Services/Registry/ActivityRegistry.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/parse.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

/// The items the source delivers, written "R1 S1.0 E1.0.1 ..." until it stops.
std::string items(std::string const& configuration) {
  art::ProductRegistry registry{"TEST"};
  art::ActivityRegistry activities;
  art::InputSourceDescription description{
      art::ModuleDescription{"source", "EmptyEvent", art::ModuleKind::Source, "TEST"}, registry,
      activities};
  art::EmptyEvent source{fhicl::parse_document_string(configuration), description};
  std::ostringstream out;
  std::unique_ptr<art::RunPrincipal> run;
  std::unique_ptr<art::SubRunPrincipal> subRun;
  // At most 100 items are read: a source that never stops gives the items so far followed by
  // "...", so a wrong case fails instead of hanging.
  for (int guard = 0; guard != 100; ++guard) {
    switch (source.nextItemType()) {
    case art::InputSource::IsStop:
      return out.str();
    case art::InputSource::IsRun:
      run = source.readRun();
      out << "R" << run->run() << " ";
      break;
    case art::InputSource::IsSubRun:
      subRun = source.readSubRun(*run);
      out << "S" << subRun->run() << "." << subRun->subRun() << " ";
      break;
    case art::InputSource::IsEvent: {
      auto const event = source.readEvent(*subRun);
      out << "E" << event->id().run() << "." << event->id().subRun() << "." << event->id().event()
          << " ";
      break;
    }
    case art::InputSource::IsFile:
      out << "F ";
      break;
    }
  }
  return out.str() + "...";
}

TEST(EmptyEvent, DeliversRunsSubrunsAndEventsAsConfigured) {
  struct Case {
    char const* configuration;
    char const* expected;
  };
  // Event numbers restart at firstEvent in each subrun, and subruns count up from firstSubRun:
  // five events with numberEventsInSubRun 2 and firstEvent 10 give 7.3.10, 7.3.11, 7.4.10, 7.4.11,
  // 7.5.10. In the last case the run limit of three cuts subrun 1.1 after one event. With
  // maxEvents 0 not even a run is delivered.
  Case const cases[] = {
      {"maxEvents: 3", "R1 S1.0 E1.0.1 E1.0.2 E1.0.3 "},
      {"maxEvents: 0", ""},
      {"maxEvents: 5 numberEventsInSubRun: 2 firstRun: 7 firstSubRun: 3 firstEvent: 10",
       "R7 S7.3 E7.3.10 E7.3.11 S7.4 E7.4.10 E7.4.11 S7.5 E7.5.10 "},
      {"maxEvents: 5 numberEventsInRun: 2",
       "R1 S1.0 E1.0.1 E1.0.2 R2 S2.0 E2.0.1 E2.0.2 R3 S3.0 E3.0.1 "},
      {"maxEvents: 4 numberEventsInRun: 3 numberEventsInSubRun: 2",
       "R1 S1.0 E1.0.1 E1.0.2 S1.1 E1.1.1 R2 S2.0 E2.0.1 "},
  };
  for (auto const& c : cases)
    EXPECT_EQ(items(c.configuration), c.expected) << c.configuration;
}

TEST(EmptyEvent, RefusesConfigurationsThatNeverEndOrNeverDeliver) {
  // An empty configuration, with no maxEvents, is refused just like a negative maxEvents or a run
  // or subrun size of zero.
  for (char const* configuration : {"", "maxEvents: -1", "maxEvents: 3 numberEventsInRun: 0",
                                    "maxEvents: 3 numberEventsInSubRun: 0"}) {
    EXPECT_THROW(items(configuration), art::Exception) << configuration;
  }
}

} // namespace
