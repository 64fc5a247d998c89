// The base dictionary of the auto-loading test: autoloadtest::Base.

#include "AutoLoadProducts.h"
#include "root/persist/Dictionary.h"

namespace {

const root::persist::Dictionary gDictionary([] {
  std::vector<root::persist::DictionaryEntry> all;
  all.push_back(root::persist::Class<autoloadtest::Base>("autoloadtest::Base", 3)
                    .Member("fRun", &autoloadtest::Base::fRun)
                    .Entry());
  return all;
}());

} // namespace
