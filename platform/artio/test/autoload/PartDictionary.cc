// The part dictionary of the auto-loading test: autoloadtest::Part.

#include "AutoLoadProducts.h"
#include "root/persist/Dictionary.h"

namespace {

// Built once, when this library's static objects are initialized, from the entry list the lambda
// returns.
const root::persist::Dictionary gDictionary([] {
  using autoloadtest::Part;
  std::vector<root::persist::DictionaryEntry> all;
  // Neither member names a type string, unlike Outer's class-typed members in the outer
  // dictionary.
  all.push_back(root::persist::Class<Part>("autoloadtest::Part", 4)
                    .Member("fEnergy", &Part::fEnergy)
                    .Member("fLabel", &Part::fLabel)
                    .Entry());
  return all;
}());

} // namespace
