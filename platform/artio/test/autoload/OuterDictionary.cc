// The outer dictionary of the auto-loading test: autoloadtest::Outer and autoloadtest::Orphan
// only. The classes they are made of are registered by other libraries, which it does not link.

#include "AutoLoadProducts.h"
#include "root/persist/Dictionary.h"

namespace {

using namespace autoloadtest;

const root::persist::Dictionary gDictionary([] {
  std::vector<root::persist::DictionaryEntry> all;
  all.push_back(root::persist::Class<Outer>("autoloadtest::Outer", 2)
                    .BaseClass<Base>("autoloadtest::Base")
                    .Member("fPart", &Outer::fPart, "autoloadtest::Part")
                    .Member("fElements", &Outer::fElements, "std::vector<autoloadtest::Element>")
                    .Member("fFlags", &Outer::fFlags)
                    .Entry());
  all.push_back(root::persist::Class<Orphan>("autoloadtest::Orphan", 1)
                    .Member("fMember", &Orphan::fMember, "autoloadtest::Unregistered")
                    .Entry());
  return all;
}());

} // namespace
