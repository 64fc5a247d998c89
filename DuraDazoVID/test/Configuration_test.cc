// Settings of the DAQ chain: keys, defaults, checks, detector identity and the file operations.
#include "DuraDazoVID/Configuration.h"

#include "CMap/CMap.h"
#include "DAQDataFormats/RawRunHeader.h"
#include "Geometry/Geometry.h"
#include "art/Framework/Services/Registry/ServiceRegistry.h"
#include "art/testing/RunJob.h"
#include "cetlib_except/exception.h"
#include "fhiclcpp/parse.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace mcdatadaq {
namespace {

// These are the keys in the order Settings writes them; every document it builds holds each key at
// most once.
const char* const kKeys[] = {"NumberOfMicroslicesInMilliSlice",
                             "MicrosliceDT",
                             "NumberOfBufferNodes",
                             "OutputDir",
                             "FileName",
                             "EventTimeDifference",
                             "ProduceJustMicroSlices",
                             "FillRunObject",
                             "FillMilliSlices",
                             "NanoSliceVersion",
                             "MicroBlockVersion"};

/// A complete settings document with some keys replaced or (value "") left out.
std::string Settings(const std::map<std::string, std::string>& changes = {}) {
  // These are the defaults that DefaultsArePrintedInTenLines expects a default-made Configuration
  // to print.
  const std::map<std::string, std::string> defaults{{"NumberOfMicroslicesInMilliSlice", "1000"},
                                                    {"MicrosliceDT", "320"},
                                                    {"NumberOfBufferNodes", "200"},
                                                    {"OutputDir", "\".\""},
                                                    {"FileName", "\"muon\""},
                                                    {"EventTimeDifference", "128000000"},
                                                    {"ProduceJustMicroSlices", "false"},
                                                    {"FillRunObject", "false"},
                                                    {"FillMilliSlices", "false"},
                                                    {"NanoSliceVersion", "0"},
                                                    {"MicroBlockVersion", "0"}};
  std::string text;
  for (const char* key : kKeys) {
    const auto changed = changes.find(key);
    const std::string value = changed == changes.end() ? defaults.at(key) : changed->second;
    // An empty value leaves the key out, which is how a missing key is tested. A quoted empty
    // FileName is not empty here, so it is still written.
    if (!value.empty())
      text += std::string(key) + ": " + value + "\n";
  }
  return text;
}

/// Builds settings from `document`, keeping what they print.
std::unique_ptr<Configuration> Make(const std::string& document, std::string& printed) {
  // The capture must be ended on every path, including a throw, or later output would stay
  // captured.
  testing::internal::CaptureStdout();
  try {
    auto settings = std::make_unique<Configuration>(fhicl::parse_document_string(document));
    printed = testing::internal::GetCapturedStdout();
    return settings;
  } catch (...) {
    printed = testing::internal::GetCapturedStdout();
    throw;
  }
}

TEST(Configuration, DefaultsArePrintedInTenLines) {
  testing::internal::CaptureStdout();
  // A default-made Configuration uses the defaults and leaves the detector unknown until init.
  const Configuration settings;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "DuraDazoVID Configuration:    Detector=0\n"
                                                    "   Produce Just MicroSlices=0\n"
                                                    "   Producing MilliSlices=0\n"
                                                    "   Number Of Microslices In MilliSlice=1000\n"
                                                    "   Microslice DT=320\n"
                                                    "   Number Of Buffer Nodes=200\n"
                                                    "   Event Time Difference=128000000\n"
                                                    "   Output Directory:.\n"
                                                    "   FileName:muon\n"
                                                    "   NanoSliceVersion:0\n");
  // The name joins OutputDir, a slash, FileName, an underscore, the part and .raw: "." with "muon"
  // gives "./muon_TriggerBlocks.raw".
  EXPECT_EQ(settings.getFullFileName("TriggerBlocks"), "./muon_TriggerBlocks.raw");
  EXPECT_EQ(settings.getDAQSimulatorVersion(), 33u);
  EXPECT_TRUE(settings.isDetectorUnknown());
}

TEST(Configuration, KeysAreReadAndTheOutputDirectoryIsKeptAsGiven) {
  // The output directory is checked when the settings are built, so it has to exist first.
  std::filesystem::create_directories("config_out");
  std::string printed;
  const auto settings = Make(Settings({{"OutputDir", "\"config_out/\""},
                                       {"MicrosliceDT", "64"},
                                       {"FillRunObject", "true"},
                                       {"MicroBlockVersion", "3"}}),
                             printed);
  // OutputDir is kept with its trailing slash, so the joining slash doubles it.
  EXPECT_EQ(settings->getFullFileName("TriggerBlocks"), "config_out//muon_TriggerBlocks.raw");
  EXPECT_EQ(settings->getMicrosliceDT(), 64u);
  EXPECT_TRUE(settings->isProducingRunObject());
  EXPECT_EQ(settings->getMicroBlockVersion(), 3);
  EXPECT_NE(printed.find("   Microslice DT=64\n"), std::string::npos);
}

TEST(Configuration, MissingKeyFailsBeforePrinting) {
  std::string printed;
  // A missing key throws before anything is printed.
  EXPECT_ANY_THROW(Make(Settings({{"MicroBlockVersion", ""}}), printed));
  EXPECT_EQ(printed, "");
}

TEST(Configuration, RefusedSettings) {
  // This is a plain file, so an OutputDir naming it is refused like a missing directory.
  std::ofstream("config_file") << "x";
  struct Case {
    const char* key;
    const char* value;
    const char* message;
  };
  const Case cases[] = {
      {"OutputDir", "\"config_file\"",
       "Output directory doesn't exist or we don't have permissions to it, fail."},
      {"OutputDir", "\"no_such_dir\"",
       "Output directory doesn't exist or we don't have permissions to it, fail."},
      {"FileName", "\"\"", "FileName \"\" is not a plain file name"},
      {"FileName", "\".\"", "FileName \".\" is not a plain file name"},
      {"FileName", "\"..\"", "FileName \"..\" is not a plain file name"},
      {"FileName", "\"../escape\"", "FileName \"../escape\" is not a plain file name"},
      {"FileName", "\"sub/muon\"", "FileName \"sub/muon\" is not a plain file name"},
      {"MicrosliceDT", "0", "MicrosliceDT is 0"},
      {"NumberOfBufferNodes", "1024", "NumberOfBufferNodes 1024 exceeds 1023"},
      {"NanoSliceVersion", "16", "NanoSliceVersion 16"},
      {"MicroBlockVersion", "-1", "MicroBlockVersion -1"},
  };
  // Each case changes one key; the constructor must throw, and its message must contain the
  // expected text.
  for (const Case& c : cases) {
    std::string printed;
    try {
      Make(Settings({{c.key, c.value}}), printed);
      ADD_FAILURE() << c.key << " " << c.value << " was accepted";
    } catch (const cet::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(Configuration, FailedSetInstanceKeepsTheCurrentSettings) {
  testing::internal::CaptureStdout();
  Configuration::setInstance(fhicl::parse_document_string(Settings({{"FileName", "\"first\""}})));
  Configuration* current = Configuration::getInstance();
  // The second document fails its checks; the instance pointer and its values must stay those of
  // the first.
  EXPECT_ANY_THROW(
      Configuration::setInstance(fhicl::parse_document_string(Settings({{"MicrosliceDT", "0"}}))));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Configuration::getInstance(), current);
  EXPECT_EQ(Configuration::getInstance()->getFileName(), "first");
}

TEST(Configuration, InitTakesTheGeometrysDetector) {
  struct Case {
    veskdaq::cnv::DetId geometry;
    bool known;
    const char* printed;
  };
  // Two detectors that init knows and one it does not: init returns whether it knows the detector
  // and prints only for known ones.
  const Case cases[] = {{veskdaq::cnv::kKIRP, true, "Setting detector to KIRP\n"},
                        {veskdaq::cnv::kNEARDET, true, "Setting detector to NearDet\n"},
                        {veskdaq::cnv::kJYXDAQ, false, ""}};
  art::ServiceRegistry& registry = art::ServiceRegistry::instance();
  for (const Case& c : cases) {
    // The registry is reset for each case so each one gets its own geometry and channel map.
    registry.reset();
    registry.add(std::make_shared<geo::Geometry>(c.geometry));
    registry.add(std::make_shared<cmap::CMap>(3));
    testing::internal::CaptureStdout();
    Configuration settings;
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    EXPECT_EQ(settings.init(), c.known);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    EXPECT_EQ(settings.getDetector(), static_cast<int>(c.geometry));
    // Even an unknown detector is taken from the geometry, so the detector is no longer unknown
    // after init in any case.
    EXPECT_FALSE(settings.isDetectorUnknown());
  }
  registry.reset();
}

TEST(Configuration, InitNeedsTheChannelMapService) {
  art::ServiceRegistry& registry = art::ServiceRegistry::instance();
  registry.reset();
  registry.add(std::make_shared<geo::Geometry>(veskdaq::cnv::kKIRP));
  testing::internal::CaptureStdout();
  Configuration settings;
  testing::internal::GetCapturedStdout();
  // Without the channel map service, init throws.
  EXPECT_ANY_THROW(settings.init());
  registry.reset();
}

TEST(Configuration, VersionWordAndRecordsAreWrittenAsHostWords) {
  testing::internal::CaptureStdout();
  const Configuration settings;
  testing::internal::GetCapturedStdout();
  {
    OutputFile file = settings.openFile("version_word.raw");
    settings.writeDAQSimulatorVersionIntoFile(file);
    const daqdataformats::RawRunHeader run(0);
    settings.writeToFile(file, run);
    // A default-made OutputFile is not open; writes to it report success and change nothing.
    OutputFile none;
    EXPECT_TRUE(settings.writeToFile(none, run));
    EXPECT_TRUE(settings.writeDAQSimulatorVersionIntoFile(none));
  }
  const std::string bytes = art::testing::Slurp("version_word.raw");
  // One version word and a four-word run record: 4 + 16 bytes.
  ASSERT_EQ(bytes.size(), 4u + 16u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x21\x00\x00\x00", 4));
  // The run record's word 1 (its size, 4) as the host writes it.
  EXPECT_EQ(bytes.substr(8, 4), std::string("\x04\x00\x00\x00", 4));
}

TEST(Configuration, FilesThatCannotBeOpenedOrWrittenAreReported) {
  testing::internal::CaptureStdout();
  const Configuration settings;
  testing::internal::GetCapturedStdout();
  try {
    settings.openFile("no_such_dir/x.raw");
    ADD_FAILURE() << "opening a file in a missing directory succeeded";
  } catch (const cet::exception& e) {
    EXPECT_NE(std::string(e.what()).find("no_such_dir/x.raw"), std::string::npos) << e.what();
  }
  // /dev/full takes the open but refuses every byte written: words held back fail when they
  // are flushed or the file is closed, a record large enough to go out at once fails at once.
  const std::vector<std::uint32_t> words(OutputFile::kWriteAtOnceWords, 7);
  OutputFile full = settings.openFile("/dev/full");
  full.write(words.data(), 100);
  try {
    full.flush();
    ADD_FAILURE() << "flushing to a full disk succeeded";
  } catch (const cet::exception& e) {
    EXPECT_NE(std::string(e.what()).find("writing 100 words to /dev/full failed after 0 words"),
              std::string::npos)
        << e.what();
  }
  // The failed flush cleared what was held back, so a record of kWriteAtOnceWords words goes out
  // at once and fails inside write.
  EXPECT_THROW(full.write(words.data(), words.size()), cet::exception);
  OutputFile small = settings.openFile("/dev/full");
  // A single held-back word fails only at close, and the file still ends closed.
  small.write(words.data(), 1);
  EXPECT_THROW(small.close(), cet::exception);
  EXPECT_FALSE(small.isOpen());
}

TEST(OutputFile, WordsReachTheFileAtFlushAndCloseAllClosesEveryFile) {
  const std::uint32_t words[] = {1, 2, 3};
  // Removes any file of this name so the check that it does not exist before close means
  // something.
  std::filesystem::remove("held_back.raw");
  OutputFile good = OutputFile::open("held_back.raw");
  // The temporary name is kept so the bytes can be watched before the commit.
  const std::string written = good.writtenName();
  EXPECT_FALSE(std::filesystem::exists("held_back.raw")) << "before close";
  good.write(words, 3);
  // Held-back words are not in the file until flush.
  EXPECT_EQ(std::filesystem::file_size(written), 0u);
  good.flush();
  EXPECT_EQ(std::filesystem::file_size(written), 12u);
  // A large record with nothing held back goes out at once.
  const std::vector<std::uint32_t> large(OutputFile::kWriteAtOnceWords, 9);
  good.write(large.data(), large.size());
  // The large record is written at once: 12 bytes plus 4 per word.
  EXPECT_EQ(std::filesystem::file_size(written), 12u + 4u * large.size());
  // These two words stay held back until closeAll closes the file.
  good.write(words, 2);

  // Two full disks around the good file: all three are closed, the good one with its last two
  // words, and the one error names both failures.
  OutputFile first = OutputFile::open("/dev/full");
  first.write(words, 1);
  OutputFile last = OutputFile::open("/dev/full");
  last.write(words, 3);
  try {
    OutputFile::closeAll({&first, &good, &last});
    ADD_FAILURE() << "closing files on a full disk succeeded";
  } catch (const cet::exception& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("writing 1 words to /dev/full"), std::string::npos) << text;
    EXPECT_NE(text.find("writing 3 words to /dev/full"), std::string::npos) << text;
  }
  EXPECT_FALSE(first.isOpen());
  EXPECT_FALSE(good.isOpen());
  EXPECT_FALSE(last.isOpen());
  // After the commit the temporary name is gone, and the real name holds 12 bytes, the large
  // record and 8 bytes.
  EXPECT_FALSE(std::filesystem::exists(written));
  const std::string bytes = art::testing::Slurp("held_back.raw");
  ASSERT_EQ(bytes.size(), 20u + 4u * large.size());
  // The words appear in the order written: the first three, then the large record, then the last
  // two.
  EXPECT_EQ(bytes.substr(0, 12), std::string("\x01\0\0\0\x02\0\0\0\x03\0\0\0", 12));
  EXPECT_EQ(bytes.substr(12, 4), std::string("\x09\0\0\0", 4));
  EXPECT_EQ(bytes.substr(bytes.size() - 8), std::string("\x01\0\0\0\x02\0\0\0", 8));
}

} // namespace
} // namespace mcdatadaq
