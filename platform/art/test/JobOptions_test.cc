/*
 * Checks that JobOptions parses command-line options and writes them into a parsed job document,
 * and that -o is refused when the document has no output module.
 */
#include "art/Framework/EventProcessor/JobOptions.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"
#include "fhiclcpp/parse.h"

#include <gtest/gtest.h>

namespace {

TEST(JobOptions, CommandLineOverridesTheJobDocument) {
  // -s replaces source.fileNames, and -n and --nskip set maxEvents and skipEvents. -T sets
  // services.TFileService.fileName though the document has no services table. -o renames only the
  // output first, while second keeps its file.
  auto const options =
      art::JobOptions::parse({"-c", "job.fcl", "-s", "a.root", "b.root", "-o", "out.root", "-T",
                              "hist.root", "-n", "3", "--nskip", "2", "--process-name", "Again"});
  EXPECT_EQ(options.configFile, "job.fcl");
  fhicl::ParameterSet job = fhicl::parse_document_string(R"(
    process_name: First
    source: { module_type: RootInput fileNames: [ "old.root" ] maxEvents: 100 }
    outputs: { first: { module_type: RootOutput fileName: "old_out.root" }
               second: { module_type: RootOutput fileName: "keep.root" } })");
  options.applyTo(job);
  EXPECT_EQ(job.get<std::vector<std::string>>("source.fileNames"),
            (std::vector<std::string>{"a.root", "b.root"}));
  EXPECT_EQ(job.get<long>("source.maxEvents"), 3);
  EXPECT_EQ(job.get<long>("source.skipEvents"), 2);
  EXPECT_EQ(job.get<std::string>("process_name"), "Again");
  EXPECT_EQ(job.get<std::string>("services.TFileService.fileName"), "hist.root");
  EXPECT_EQ(job.get<std::string>("outputs.first.fileName"), "out.root");
  EXPECT_EQ(job.get<std::string>("outputs.second.fileName"), "keep.root");
}

TEST(JobOptions, OutputOverrideNeedsAnOutputModule) {
  auto const options = art::JobOptions::parse({"-c", "job.fcl", "-o", "out.root"});
  fhicl::ParameterSet job = fhicl::parse_document_string("process_name: P");
  // A document with only process_name has no outputs table, so -o has no module to set and applyTo
  // throws.
  EXPECT_THROW(options.applyTo(job), art::Exception);
}

} // namespace
