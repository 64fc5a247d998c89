// sumdata_dict: registers sumdata::POTSum (class version 1: totpot, totgoodpot, totspills,
// goodspills) and its product wrapper (a subrun product) while the library is loaded.

#include "SummaryData/POTSum.h"
#include "art_root_io/FrameworkDictionary.h"

#include <vector>

namespace {

const root::persist::Dictionary gDictionary([] {
  using sumdata::POTSum;
  std::vector<root::persist::DictionaryEntry> all;
  all.push_back(root::persist::Class<POTSum>("sumdata::POTSum", 1)
                    .Member("totpot", &POTSum::totpot)
                    .Member("totgoodpot", &POTSum::totgoodpot)
                    .Member("totspills", &POTSum::totspills)
                    .Member("goodspills", &POTSum::goodspills)
                    .Entry());
  all.push_back(art::root_io::Wrapper<POTSum>("sumdata::POTSum"));
  return all;
}());

} // namespace
