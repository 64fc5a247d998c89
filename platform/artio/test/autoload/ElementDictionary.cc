// The element dictionary of the auto-loading test: autoloadtest::Element and the list of them.

#include "AutoLoadProducts.h"
#include "root/persist/Dictionary.h"

namespace {

const root::persist::Dictionary gDictionary([] {
  using autoloadtest::Element;
  std::vector<root::persist::DictionaryEntry> all;
  all.push_back(root::persist::Class<Element>("autoloadtest::Element", 5)
                    .Member("fPlane", &Element::fPlane)
                    .Member("fCharge", &Element::fCharge)
                    .Entry());
  all.push_back(root::persist::Vector<std::vector<Element>>("std::vector<autoloadtest::Element>",
                                                            "autoloadtest::Element"));
  return all;
}());

} // namespace
