// The framework's own stored classes: art::EDProduct (the base of every wrapper) and the
// auxiliary records of events, subruns and runs.

#include "art_root_io/FrameworkDictionary.h"

#include "art_root_io/Auxiliaries.h"

namespace art::root_io {

// Builds "name<argument>", with a space before the closing '>' when the argument itself ends in
// '>': ("art::Wrapper", "int") gives "art::Wrapper<int>", ("art::Wrapper", "std::vector<int>")
// gives "art::Wrapper<std::vector<int> >". An empty argument gives "name<>".
std::string TemplateSpelling(const std::string& templateName, const std::string& argument) {
  return templateName + "<" + argument + (!argument.empty() && argument.back() == '>' ? " >" : ">");
}

namespace {

// The wrapper base is described without members, at kFrameworkClassVersion, which is also recorded
// as its "ClassVersion" property.
root::persist::DictionaryEntry ProductBase() {
  auto description =
      std::make_unique<TClass>("art::EDProduct", sizeof(art::EDProduct), kFrameworkClassVersion);
  description->SetProperty("ClassVersion", std::to_string(kFrameworkClassVersion));
  return {std::move(description), nullptr};
}

// Built once, when the translation unit is initialized, from the lambda's list: the product base
// and the three auxiliary classes at class version 1. Each Member names a field of the C++ struct;
// the integer ones also give the spelling of their stored type.
const root::persist::Dictionary gFrameworkClasses([] {
  using root::persist::Class;
  std::vector<root::persist::DictionaryEntry> all;
  all.push_back(ProductBase());
  all.push_back(Class<EventAuxiliary>("art::EventAuxiliary", 1)
                    .Member("run", &EventAuxiliary::run, "unsigned int")
                    .Member("subRun", &EventAuxiliary::subRun, "unsigned int")
                    .Member("event", &EventAuxiliary::event, "unsigned int")
                    .Member("time", &EventAuxiliary::time, "unsigned long long")
                    .Member("isRealData", &EventAuxiliary::isRealData)
                    .Entry());
  all.push_back(Class<SubRunAuxiliary>("art::SubRunAuxiliary", 1)
                    .Member("run", &SubRunAuxiliary::run, "unsigned int")
                    .Member("subRun", &SubRunAuxiliary::subRun, "unsigned int")
                    .Member("beginTime", &SubRunAuxiliary::beginTime, "unsigned long long")
                    .Member("endTime", &SubRunAuxiliary::endTime, "unsigned long long")
                    .Entry());
  all.push_back(Class<RunAuxiliary>("art::RunAuxiliary", 1)
                    .Member("run", &RunAuxiliary::run, "unsigned int")
                    .Member("beginTime", &RunAuxiliary::beginTime, "unsigned long long")
                    .Member("endTime", &RunAuxiliary::endTime, "unsigned long long")
                    .Entry());
  return all;
}());

} // namespace
} // namespace art::root_io
