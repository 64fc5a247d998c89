// HandDigits: puts hand-made simulated raw digits, std::vector<rawdata::RawDigit>.
// Key Events: a list per event (event k takes entry (k-1) modulo the list's length) of digits
// [plane, cell, tdc, adc] or [plane, cell, tdc, adc, version]; the DAQ channel comes from the
// channel map of the CMap service (0 for a channel the detector lacks, which such a digit keeps).
#include "CMap/CMap.h"
#include "RawData/RawDigit.h"
#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "cetlib_except/exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace mcdatadaqtest {

/// Hand-made digits for the DAQ simulation tests.
class HandDigits : public art::EDProducer {
public:
  explicit HandDigits(fhicl::ParameterSet const& pset)
      : art::EDProducer(pset),
        fEvents(pset.get<std::vector<std::vector<std::vector<long>>>>("Events")) {
    if (fEvents.empty())
      throw cet::exception("HandDigits") << "Events is empty\n";
    produces<std::vector<rawdata::RawDigit>>();
  }

  void produce(art::Event& event) override {
    const daqchannelmap::DAQChannelMap* map = art::ServiceHandle<cmap::CMap>()->Map();
    auto digits = std::make_unique<std::vector<rawdata::RawDigit>>();
    for (const std::vector<long>& entry : fEvents[(event.event() - 1) % fEvents.size()]) {
      if (entry.size() != 4 && entry.size() != 5)
        throw cet::exception("HandDigits") << "a digit is [plane, cell, tdc, adc(, version)]\n";
      const auto logical = static_cast<std::uint32_t>((entry[0] << 16) | entry[1]);
      daqchannelmap::dchan daqChannel = 0;
      try {
        daqChannel = map->encodeDChan(logical);
      } catch (const cet::exception&) {
      }
      digits->emplace_back(logical, daqChannel,
                           std::vector<std::int16_t>{static_cast<std::int16_t>(entry[3])},
                           static_cast<std::int32_t>(entry[2]));
      if (entry.size() == 5)
        digits->back().SetVersion(static_cast<std::uint8_t>(entry[4]));
      digits->back().SetMC();
    }
    event.put(std::move(digits));
  }

private:
  std::vector<std::vector<std::vector<long>>> fEvents;
};

} // namespace mcdatadaqtest

DEFINE_ART_MODULE(mcdatadaqtest::HandDigits)
