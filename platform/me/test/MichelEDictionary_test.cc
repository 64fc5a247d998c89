// The persistence dictionary of the Michel-electron candidates, loaded by path as the framework
// loads it: the class as its header declares it, and every name the framework asks for to store
// the candidates and their track associations both registered and entered in the dictionary
// index.
#include "MichelE/MichelECluster.h"
#include "RecoBase/Track.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/Ptr.h"
#include "canvas/Utilities/TypeName.h"
#include "dicttest/DictionaryCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class MichelEDictionary : public ::testing::Test {
protected:
  dicttest::LoadedDictionary fBase{RB_DICTIONARY};
  dicttest::LoadedDictionary fDictionary{ME_DICTIONARY};
};

TEST_F(MichelEDictionary, ClassAsDeclared) {
  constexpr auto kPrivate = TDataMember::EAccess::kPrivate;
  dicttest::ExpectRegistered(
      {"me::MichelECluster",
       1,
       {"rb::Cluster"},
       {{"fDeltaT", "double", kPrivate}, {"fDistToTrackEnd", "double", kPrivate}}});
}

TEST_F(MichelEDictionary, EveryNameTheFrameworkAsksForIsRegisteredAndIndexed) {
  using Track = rb::Track;
  using Michel = me::MichelECluster;
  std::vector<std::string> names;
  dicttest::AddListNames<Michel>(names);
  dicttest::AddProductNames<art::Assns<Track, Michel>>(names);
  dicttest::AddProductNames<art::Assns<Michel, Track>>(names);
  names.push_back(art::typeName<std::pair<art::Ptr<Track>, art::Ptr<Michel>>>());
  names.push_back(art::typeName<std::pair<art::Ptr<Michel>, art::Ptr<Track>>>());
  names.push_back(art::typeName<std::vector<std::pair<art::Ptr<Track>, art::Ptr<Michel>>>>());
  names.push_back(art::typeName<std::vector<std::pair<art::Ptr<Michel>, art::Ptr<Track>>>>());
  names.push_back(art::typeName<std::pair<Track, Michel>>());
  names.push_back(art::typeName<std::pair<Michel, Track>>());
  dicttest::ExpectRegisteredAndIndexed(names, ME_DICTIONARY);
}

} // namespace
