#include "KalmanFixture.h"

namespace kalmantest {

Services& Services::Get() {
  // Registered once per program: the registry holds one service of each type. Cell 5 of the
  // X planes 4, 6 and 8 is bad; it matters only to modules that take bad channels into account.
  static Services services = [] {
    Services s;
    s.geometry = std::make_shared<geo::Geometry>(veskdaq::cnv::kTESTBEAM);
    s.geometry->LoadDescription(SmallDetector());
    s.badChannels = std::make_shared<chaninfo::BadChanList>(
        std::vector<geo::OfflineChan>{{4, 5}, {6, 5}, {8, 5}}, std::vector<geo::OfflineChan>{});
    art::ServiceRegistry::instance().add(s.geometry);
    art::ServiceRegistry::instance().add(s.badChannels);
    return s;
  }();
  return services;
}

} // namespace kalmantest
