#pragma once

// What ManyProducts puts and ManyProductsChecker expects: `count` products of type
// std::vector<arttest::Record> in each branch type named by `branchTypes` ("Event", "SubRun",
// "Run"), instances "p0", "p1", ...; product k of the event (subrun, run) numbered n holds one
// record {k, n, "<branch type> <k>"}.

#include "artiotest/TestProducts.h"
#include "canvas/Persistency/Provenance/BranchType.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <string>
#include <vector>

namespace arttest {

struct ManyProductsConfig {
  long count = 0;
  std::vector<art::BranchType> branchTypes;

  explicit ManyProductsConfig(fhicl::ParameterSet const& pset) : count{pset.get<long>("count")} {
    for (std::string const& name : pset.get<std::vector<std::string>>("branchTypes", {"Event"})) {
      if (name == "Event")
        branchTypes.push_back(art::InEvent);
      else if (name == "SubRun")
        branchTypes.push_back(art::InSubRun);
      else if (name == "Run")
        branchTypes.push_back(art::InRun);
      else
        throw art::Exception(art::errors::Configuration)
            << "branchTypes: \"" << name << "\" is not Event, SubRun or Run\n";
    }
  }

  bool has(art::BranchType type) const {
    for (art::BranchType const candidate : branchTypes)
      if (candidate == type)
        return true;
    return false;
  }

  static std::string instance(long k) { return "p" + std::to_string(k); }

  static std::vector<Record> records(art::BranchType type, long k, unsigned number) {
    return {Record{static_cast<int>(k), static_cast<float>(number),
                   std::string{art::branchTypeName(type)} + " " + std::to_string(k)}};
  }
};

} // namespace arttest
