// The simulated DAQ chain in vesk jobs: hand-made or toy-simulated digits through the test
// driver into files, which are read back word by word and with the record parsers.
#include "DAQDataFormats/RawEvent.h"
#include "DAQDataFormats/RawMicroSlice.h"
#include "DAQDataFormats/RawMilliSlice.h"
#include "DAQDataFormats/RawRunHeader.h"
#include "DAQDataFormats/RawTrigger.h"
#include "DAQDataFormats/WordFile.h"
#include "art/testing/RunJob.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using art::testing::Contains;
using art::testing::JobResult;
using art::testing::RunJob;
using daqdataformats::RawMicroSlice;
using daqdataformats::readWordFile;
using Words = std::vector<std::uint32_t>;

// Event 1 (MOLVTest: even planes are X, read by DCM 1; odd planes Y, DCM 2; FEB = plane rounded
// down to even, pixel = cell): [plane, cell, tdc, adc]. In nanoslice order DCM 1 holds
// (FEB 0, t 90, pixel 9), (FEB 0, t 100, pixel 4), (FEB 0, t 100, pixel 5) in bin 0 and
// (FEB 2, t 1000, pixel 7) in bin 3; DCM 2 holds (FEB 0, t 50, pixel 3) in bin 0.
// Event 2 has no digits; event 3 one digit of DCM 2 in bin 1.
const char* const kHandEvents =
    "[ [ [2, 7, 1000, 50], [0, 5, 100, 60], [1, 3, 50, -3], [0, 4, 100, 70], [0, 9, 90, 80] ],"
    "  [],"
    "  [ [1, 31, 400, 5] ] ]";

const char* const kHandServices = "Geometry: { Detector: \"molvtest\" } CMap: {}";

/// A job of `events` events of hand-made digits `digits` through the driver (with the further
/// keys `driverKeys`) with the settings of the prolog changed by `settings`, writing into the
/// folder `dir`, with the services `services`.
std::string HandJobDocument(const std::string& name, const std::string& dir,
                            const std::string& settings, const std::string& digits = kHandEvents,
                            int events = 3, const std::string& driverKeys = "",
                            const std::string& services = kHandServices) {
  return "#include \"daqsimulator.fcl\"\n"
         "process_name: " +
         name +
         "\n"
         "source: { module_type: EmptyEvent maxEvents: " +
         std::to_string(events) +
         " }\n"
         "services: { " +
         services +
         " }\n"
         "physics: {\n"
         "  producers: { daq: { module_type: HandDigits Events: " +
         digits +
         " } }\n"
         "  analyzers: { daqsim: { module_type: DAQSimulatorDriver " +
         driverKeys +
         " Settings: {\n"
         "    @table::daqsimulator_settings OutputDir: \"" +
         dir +
         "\"\n"
         "    EventTimeDifference: 1000000 NumberOfBufferNodes: 2 " +
         settings +
         " } } }\n"
         "  p: [ daq ]\n  e: [ daqsim ]\n}\n";
}

/// The job of HandJobDocument run in the folder `dir` made afresh.
JobResult RunHandJob(const std::string& name, const std::string& dir, const std::string& settings,
                     const std::string& digits = kHandEvents, int events = 3,
                     const std::string& driverKeys = "") {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return RunJob(name, HandJobDocument(name, dir, settings, digits, events, driverKeys));
}

/// The micro-slices of a micro-slice file after its version word.
std::vector<RawMicroSlice> MicroSlices(const Words& words) {
  std::vector<RawMicroSlice> slices;
  for (std::size_t at = 1; at < words.size();) {
    slices.push_back(RawMicroSlice::parse(std::span(words).subspan(at)));
    at += slices.back().sizeofdata();
  }
  return slices;
}

/// A nanoslice as (FEB, time stamp, pixel, first value).
using Hit = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;

/// The Hit of every nanoslice of a micro-slice.
std::vector<Hit> Hits(const RawMicroSlice& slice) {
  std::vector<Hit> hits;
  for (std::uint32_t i = 0; i < slice.getNumNanoSlices(); ++i) {
    const daqdataformats::RawNanoSlice nano = slice.getNanoSlice(i);
    hits.emplace_back(nano.getFEB(), nano.getTimeStamp(), nano.getPixel(), nano.getValue(0));
  }
  return hits;
}

/// Records read one after another from `words` starting at `at`.
template <class Record> std::vector<Record> Records(const Words& words, std::size_t at) {
  std::vector<Record> records;
  while (at < words.size()) {
    records.push_back(Record::parse(std::span(words).subspan(at)));
    at += records.back().sizeofdata();
  }
  return records;
}

class HandJob : public testing::Test {
protected:
  static void SetUpTestSuite() {
    result = RunHandJob("daqhand", "hand", "FillMilliSlices: true FillRunObject: true");
  }
  static std::string File(const std::string& part) { return "hand/muon_" + part + ".raw"; }
  static inline JobResult result;
};

TEST_F(HandJob, RunsAndPrintsItsProgress) {
  ASSERT_EQ(result.status, 0) << result.Text();
  EXPECT_TRUE(Contains(result.out, "Setting detector to MOLVTest\n")) << result.out;
  EXPECT_TRUE(Contains(result.out, "DAQ Simulator Version 33.00\n"));
  EXPECT_TRUE(Contains(
      result.out, "Producing Microslices\nEnd of Producing Microslices\nProducing MilliSlices\n"
                  "Producing Trigger\nProducing DataBlocks!!!!!!!!!!!!!\n"
                  "Producing Events!!!!!!!!!!!!!!!!!!!!!!!!!\n"));
  EXPECT_TRUE(Contains(result.out, "Destructing DataLoggerSimulator\n"));
  EXPECT_TRUE(Contains(result.out, "DAQSimulatorDriver: 6 digits in 3 events\n"));
}

TEST_F(HandJob, WritesExactlyTheFilesOfTheSettings) {
  ASSERT_EQ(result.status, 0) << result.Text();
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("hand"))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"muon_Events.raw", "muon_MicroSlices_Diblock1_Dcmnum1.raw",
                                      "muon_MicroSlices_Diblock1_Dcmnum2.raw",
                                      "muon_MilliSlices_Diblock1_Dcmnum1.raw",
                                      "muon_MilliSlices_Diblock1_Dcmnum2.raw", "muon_Run.raw",
                                      "muon_TriggerBlocks.raw"}));
}

TEST_F(HandJob, MicroSlicesHoldTheDigitsInBinsAndNanosliceOrder) {
  ASSERT_EQ(result.status, 0) << result.Text();
  const Words dcm1 = readWordFile(File("MicroSlices_Diblock1_Dcmnum1"));
  // Version word, then event 1's bins 0 (5 + 3 * 3 words), 1 and 2 (5 each), 3 (5 + 3);
  // events 2 and 3 give DCM 1 nothing.
  ASSERT_EQ(dcm1.size(), 1u + 14u + 5u + 5u + 8u);
  EXPECT_EQ(dcm1[0], 33u);
  EXPECT_EQ(dcm1[1], 0x4D498001u); // micro-slice marker, Monte Carlo flag, version 1
  EXPECT_EQ(dcm1[2], 14u);         // its size
  EXPECT_EQ(dcm1[6], 0x4E001009u); // nanoslice: marker, 1 value, FEB 0, pixel 9
  EXPECT_EQ(dcm1[7], 90u);         // time stamp
  EXPECT_EQ(dcm1[8], 80u);         // pulse height
  const std::vector<RawMicroSlice> slices = MicroSlices(dcm1);
  ASSERT_EQ(slices.size(), 4u);
  for (std::uint32_t bin = 0; bin < 4; ++bin) {
    EXPECT_EQ(slices[bin].getTime(), bin * 320u) << bin;
    EXPECT_TRUE(slices[bin].getMonteCarloFlag());
  }
  EXPECT_EQ(Hits(slices[0]), (std::vector<Hit>{{0, 90, 9, 80}, {0, 100, 4, 70}, {0, 100, 5, 60}}));
  EXPECT_EQ(slices[1].getNumNanoSlices(), 0u);
  EXPECT_EQ(slices[2].getNumNanoSlices(), 0u);
  EXPECT_EQ(Hits(slices[3]), (std::vector<Hit>{{2, 1000, 7, 50}}));

  const std::vector<RawMicroSlice> dcm2 =
      MicroSlices(readWordFile(File("MicroSlices_Diblock1_Dcmnum2")));
  ASSERT_EQ(dcm2.size(), 3u);
  // Pulse height -3 as an unsigned word; event 3 starts at 2000000 and its digit at 400 lies in
  // bin 1.
  EXPECT_EQ(Hits(dcm2[0]), (std::vector<Hit>{{0, 50, 3, 0xFFFFFFFDu}}));
  EXPECT_EQ(dcm2[1].getTime(), 2000000u);
  EXPECT_EQ(dcm2[1].getNumNanoSlices(), 0u);
  EXPECT_EQ(dcm2[2].getTime(), 2000320u);
  EXPECT_EQ(Hits(dcm2[2]), (std::vector<Hit>{{0, 2000400, 31, 5}}));
}

TEST_F(HandJob, MilliSlicesCarryTheirDCMAndGoRoundTheBufferNodes) {
  ASSERT_EQ(result.status, 0) << result.Text();
  const Words words = readWordFile(File("MilliSlices_Diblock1_Dcmnum1"));
  // Version word; event 1: 9 header words + 32 words of micro-slices; events 2 and 3: header only.
  ASSERT_EQ(words.size(), 1u + 41u + 9u + 9u);
  EXPECT_EQ(words[0], 33u);
  EXPECT_EQ(words[1] >> 16, 0x4D4Cu);
  EXPECT_EQ(words[2], 41u);
  // Word 2: DestBuffID 1, DetId 4, DCMId 1, DiblockId 1.
  EXPECT_EQ(words[3], (1u << 16) | (4u << 13) | (1u << 8) | 1u);
  const auto milli = Records<daqdataformats::RawMilliSlice>(words, 1);
  ASSERT_EQ(milli.size(), 3u);
  const std::uint32_t destinations[] = {1, 2, 1}; // two buffer nodes, taken in turn
  for (std::uint32_t k = 0; k < 3; ++k) {
    auto header = const_cast<daqdataformats::RawMilliSlice&>(milli[k]).getHeader();
    EXPECT_EQ(header.getDestBuffID(), destinations[k]) << k;
    EXPECT_EQ(header.getMilliSliceSEQ(), k);
    EXPECT_EQ(header.getTimeStart(), k * 1000000ull);
    EXPECT_EQ(header.getMicrosliceNumber(), k == 0 ? 4u : 0u);
    EXPECT_TRUE(header.getMonteCarloFlag());
    EXPECT_TRUE(header.getComplete());
  }
}

TEST_F(HandJob, TriggersEventsAndRunRecords) {
  ASSERT_EQ(result.status, 0) << result.Text();
  const Words triggerWords = readWordFile(File("TriggerBlocks"));
  ASSERT_EQ(triggerWords.size(), 1u + 3u * 13u);
  EXPECT_EQ(triggerWords[0], 33u);
  auto triggers = Records<daqdataformats::RawTrigger>(triggerWords, 1);
  for (std::uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(triggers[k].getHeader().getTriggerNumber(), k + 1u);
    EXPECT_EQ(triggers[k].getHeader().getSource(), 7u);
    EXPECT_EQ(triggers[k].getTime().getTriggerTimeStamp(), k * 1000000ull);
    EXPECT_EQ(triggers[k].getRange().getTriggerLength(), 4000u);
  }

  // No version word. Event 1: 6 header + 13 trigger + node 1's block (6 + DCM 1's four
  // micro-blocks 18 + 9 + 9 + 12 + DCM 2's 12) + node 2's empty block (6) = 91 words; event 2:
  // two empty blocks, 31 words; event 3: node 1 gets DCM 2's micro-blocks 9 + 12, 52 words.
  const Words eventWords = readWordFile(File("Events"));
  ASSERT_EQ(eventWords.size(), 91u + 31u + 52u);
  EXPECT_EQ(eventWords[0] >> 16, 0x4556u);
  EXPECT_EQ(eventWords[1], 91u);
  const auto events = Records<daqdataformats::RawEvent>(eventWords, 0);
  ASSERT_EQ(events.size(), 3u);
  const std::uint32_t microBlocks[3][2] = {{5, 0}, {0, 0}, {2, 0}};
  for (std::uint32_t k = 0; k < 3; ++k) {
    auto event = events[k];
    EXPECT_EQ(event.getHeader().getEventNumber(), k + 1);
    EXPECT_EQ(event.getHeader().getRunNumber(), 1u);
    EXPECT_EQ(event.getTrigger().getHeader().getTriggerNumber(), k + 1u);
    ASSERT_EQ(event.getDataBlockNumber(), 2u);
    for (std::uint32_t node = 0; node < 2; ++node) {
      const daqdataformats::RawDataBlock block = event.getDataBlock(node);
      EXPECT_EQ(block.getBuffId(), node + 1);
      EXPECT_EQ(block.getTrigNum(), k + 1u);
      EXPECT_EQ(block.getNumMicroBlocks(), microBlocks[k][node])
          << "event " << k + 1 << " node " << node + 1;
    }
  }
  const auto first = events[0].getDataBlock(0);
  EXPECT_EQ(first.getMicroBlock(3).getDCMId(), 1u);
  EXPECT_EQ(Hits(first.getMicroBlock(3).getMicroSlice()).size(), 1u);
  EXPECT_EQ(first.getMicroBlock(4).getDCMId(), 2u);

  // One run record after each event and a closed one at the end, all with the totals of the
  // events written so far: the closing one counts the three events of 91, 31 and 52 words.
  const auto runs = Records<daqdataformats::RawRunHeader>(readWordFile(File("Run")), 0);
  ASSERT_EQ(runs.size(), 4u);
  const std::uint32_t sizes[] = {91, 122, 174, 174};
  const std::uint32_t counts[] = {1, 2, 3, 3};
  for (std::uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(runs[k].getRunSize(), sizes[k]);
    EXPECT_EQ(runs[k].getEventNumber(), counts[k]);
    EXPECT_EQ(runs[k].isClosed(), k == 3);
  }
}

TEST(DAQSimulatorJob, JustMicroSlicesLeavesTheOtherFilesEmptyOrAbsent) {
  const JobResult result =
      RunHandJob("daqmicro", "micro",
                 "ProduceJustMicroSlices: true FillMilliSlices: true FillRunObject: true");
  ASSERT_EQ(result.status, 0) << result.Text();
  EXPECT_FALSE(Contains(result.out, "Producing Trigger"));
  EXPECT_FALSE(std::filesystem::exists("micro/muon_Events.raw"));
  EXPECT_FALSE(std::filesystem::exists("micro/muon_Run.raw"));
  for (const char* part :
       {"TriggerBlocks", "MilliSlices_Diblock1_Dcmnum1", "MilliSlices_Diblock1_Dcmnum2"})
    EXPECT_EQ(readWordFile(std::string("micro/muon_") + part + ".raw"), (Words{33})) << part;
  // The micro-slices are those of the full chain; the event time still advances.
  EXPECT_EQ(readWordFile("micro/muon_MicroSlices_Diblock1_Dcmnum1.raw").size(), 33u);
  const auto dcm2 = MicroSlices(readWordFile("micro/muon_MicroSlices_Diblock1_Dcmnum2.raw"));
  ASSERT_EQ(dcm2.size(), 3u);
  EXPECT_EQ(dcm2[2].getTime(), 2000320u);
}

TEST(DAQSimulatorJob, NanosliceTimeWrapsButBinsAndMicroSliceTimesDoNot) {
  // Event 2 starts at 0xFFFFFF00; its digit at 0x200 = 512 gets the nanoslice time
  // (0xFFFFFF00 + 0x200) mod 2^32 = 0x100, lies in bin 512 / 320 = 1, and the two micro-slices
  // start at 0xFFFFFF00 and 0xFFFFFF00 + 320 without wrapping.
  const JobResult result = RunHandJob("daqwrap", "wrap", "EventTimeDifference: 4294967040",
                                      "[ [], [ [0, 6, 512, 21] ] ]", 2);
  ASSERT_EQ(result.status, 0) << result.Text();
  const auto slices = MicroSlices(readWordFile("wrap/muon_MicroSlices_Diblock1_Dcmnum1.raw"));
  ASSERT_EQ(slices.size(), 2u);
  EXPECT_EQ(slices[0].getTime(), 0xFFFFFF00ull);
  EXPECT_EQ(slices[1].getTime(), 0xFFFFFF00ull + 320u);
  EXPECT_EQ(slices[0].getNumNanoSlices(), 0u);
  EXPECT_EQ(Hits(slices[1]), (std::vector<Hit>{{0, 0x100, 6, 21}}));
}

TEST(DAQSimulatorJob, NanosliceVersionOneAddsThreeValues) {
  const JobResult result =
      RunHandJob("daqversion", "version", "NanoSliceVersion: 1", "[ [ [0, 1, 5, 12] ] ]", 1);
  ASSERT_EQ(result.status, 0) << result.Text();
  const Words words = readWordFile("version/muon_MicroSlices_Diblock1_Dcmnum1.raw");
  ASSERT_EQ(words.size(), 1u + 5u + 6u);
  EXPECT_EQ(words[6], 0x4E104001u); // version 1, 4 values, FEB 0, pixel 1
  EXPECT_EQ(Words(words.begin() + 8, words.end()), (Words{12, 1, 2, 1234}));
}

TEST(DAQSimulatorJob, ARefusedDigitStopsTheJobWithoutAHalfMadeEvent) {
  // Event 2 holds a good digit of DCM 1 first and then a digit of nano-slice version 1, whose
  // pulse height cannot be formed.
  const JobResult result =
      RunHandJob("daqbaddigit", "baddigit", "",
                 "[ [ [0, 1, 5, 12] ], [ [0, 2, 5, 12], [2, 3, 6, 9, 1] ] ]", 2);
  EXPECT_NE(result.status, 0);
  EXPECT_TRUE(Contains(result.err, "NanoSlice Version 1 is not allowed")) << result.err;
  // Only event 1 reached the files: one micro-slice of one nanoslice, one event record.
  EXPECT_EQ(readWordFile("baddigit/muon_MicroSlices_Diblock1_Dcmnum1.raw").size(), 1u + 8u);
  EXPECT_EQ(Records<daqdataformats::RawEvent>(readWordFile("baddigit/muon_Events.raw"), 0).size(),
            1u);
}

TEST(DAQSimulatorJob, AnEventAfterARefusedOneHoldsOnlyItsOwnDigits) {
  // As above, but the driver goes on after the refusal: event 3 must not hold event 2's good
  // digit (pixel 2). Event 2 did not move the clock, so event 3 starts at 1000000. The job still
  // ends with an error naming the refused event.
  const JobResult result =
      RunHandJob("daqgoon", "goon", "",
                 "[ [ [0, 1, 5, 12] ], [ [0, 2, 5, 12], [2, 3, 6, 9, 1] ], [ [0, 4, 7, 13] ] ]", 3,
                 "ContinueAfterRefusedEvent: true");
  EXPECT_NE(result.status, 0);
  EXPECT_TRUE(Contains(result.err, "the chain refused events 2 ")) << result.Text();
  EXPECT_TRUE(Contains(result.out,
                       "DAQSimulatorDriver: event 2 refused: NanoSlice Version 1 is not allowed\n"))
      << result.out;
  const auto slices = MicroSlices(readWordFile("goon/muon_MicroSlices_Diblock1_Dcmnum1.raw"));
  ASSERT_EQ(slices.size(), 2u);
  EXPECT_EQ(Hits(slices[0]), (std::vector<Hit>{{0, 5, 1, 12}}));
  EXPECT_EQ(Hits(slices[1]), (std::vector<Hit>{{0, 1000007, 4, 13}}));
  EXPECT_EQ(Records<daqdataformats::RawEvent>(readWordFile("goon/muon_Events.raw"), 0).size(), 2u);
}

TEST(DAQSimulatorJob, EventsAfterAFailedWriteHoldOnlyTheirOwnHitsAtTheirOwnTime) {
  // The hand events with the events file on a full disk and the driver going on after each
  // refusal: every event's micro-slices, milli-slices and trigger are those of a job without the
  // full disk (HandJob's, read word for word), and each event record the chain tried to write
  // had its own size: 91, 31 and 52 words (HandJob). No event reached the events file, so the
  // closing run record counts none.
  const std::string settings = "FillMilliSlices: true FillRunObject: true";
  const JobResult reference = RunHandJob("daqfailref", "failref", settings);
  ASSERT_EQ(reference.status, 0) << reference.Text();
  std::filesystem::remove_all("failevents");
  std::filesystem::create_directories("failevents");
  std::filesystem::create_symlink("/dev/full", "failevents/muon_Events.raw");
  const JobResult result =
      RunJob("daqfailevents", HandJobDocument("daqfailevents", "failevents", settings, kHandEvents,
                                              3, "ContinueAfterRefusedEvent: true"));
  EXPECT_NE(result.status, 0);
  EXPECT_TRUE(Contains(result.err, "the chain refused events 1, 2, 3 ")) << result.Text();
  const std::uint32_t sizes[] = {91, 31, 52};
  for (int k = 0; k < 3; ++k) {
    const std::string refusal = "DAQSimulatorDriver: event " + std::to_string(k + 1) +
                                " refused: writing " + std::to_string(sizes[k]) +
                                " words to failevents/muon_Events.raw failed after 0 words";
    EXPECT_TRUE(Contains(result.out, refusal)) << refusal << "\n" << result.out;
  }
  for (const char* part :
       {"MicroSlices_Diblock1_Dcmnum1", "MicroSlices_Diblock1_Dcmnum2",
        "MilliSlices_Diblock1_Dcmnum1", "MilliSlices_Diblock1_Dcmnum2", "TriggerBlocks"}) {
    const std::string name = std::string("muon_") + part + ".raw";
    EXPECT_EQ(readWordFile("failevents/" + name), readWordFile("failref/" + name)) << name;
  }
  // Event 3's one digit (DCM 2, time 400): micro-slices at 2000000 and 2000320, no other hit.
  const auto dcm2 = MicroSlices(readWordFile("failevents/muon_MicroSlices_Diblock1_Dcmnum2.raw"));
  ASSERT_EQ(dcm2.size(), 3u);
  EXPECT_EQ(dcm2[1].getTime(), 2000000u);
  EXPECT_EQ(dcm2[1].getNumNanoSlices(), 0u);
  EXPECT_EQ(Hits(dcm2[2]), (std::vector<Hit>{{0, 2000400, 31, 5}}));
  const auto runs =
      Records<daqdataformats::RawRunHeader>(readWordFile("failevents/muon_Run.raw"), 0);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].isClosed());
  EXPECT_EQ(runs[0].getEventNumber(), 0u);
  EXPECT_EQ(runs[0].getRunSize(), 0u);
}

TEST(DAQSimulatorJob, AnEventAfterOneFailedBeforeItsTriggerIsWrittenAloneAtItsOwnTime) {
  // DCM 2's micro-slice file is a full disk: events 1 and 3, which have hits of DCM 2, fail
  // there, before their trigger; event 2 (no digits) gives DCM 2 nothing to write and goes
  // through. Its record is event 2's alone: header, the first trigger (number 1, at event 2's
  // time 1000000) and two empty blocks, 6 + 13 + 6 + 6 = 31 words.
  std::filesystem::remove_all("failtrigger");
  std::filesystem::create_directories("failtrigger");
  std::filesystem::create_symlink("/dev/full", "failtrigger/muon_MicroSlices_Diblock1_Dcmnum2.raw");
  const JobResult result =
      RunJob("daqfailtrigger", HandJobDocument("daqfailtrigger", "failtrigger", "", kHandEvents, 3,
                                               "ContinueAfterRefusedEvent: true"));
  EXPECT_NE(result.status, 0);
  EXPECT_TRUE(Contains(result.err, "the chain refused events 1, 3 ")) << result.Text();
  const Words words = readWordFile("failtrigger/muon_Events.raw");
  ASSERT_EQ(words.size(), 31u);
  auto event = daqdataformats::RawEvent::parse(words);
  EXPECT_EQ(event.getHeader().getEventNumber(), 2u);
  EXPECT_EQ(event.getTrigger().getHeader().getTriggerNumber(), 1u);
  EXPECT_EQ(event.getTrigger().getTime().getTriggerTimeStamp(), 1000000u);
  ASSERT_EQ(event.getDataBlockNumber(), 2u);
  EXPECT_EQ(event.getDataBlock(0).getNumMicroBlocks(), 0u);
  EXPECT_EQ(event.getDataBlock(1).getNumMicroBlocks(), 0u);
  // DCM 1 wrote event 1's four micro-slices before DCM 2 failed, and nothing after.
  EXPECT_EQ(MicroSlices(readWordFile("failtrigger/muon_MicroSlices_Diblock1_Dcmnum1.raw")).size(),
            4u);
}

TEST(DAQSimulatorJob, RecordsBeyondTheRoomReservedForThemAreWrittenWhole) {
  // MOLVTest DCM 1 reads the 8 even planes of 32 cells; a nanoslice of version 0 takes 3 words.
  // Event 1: 5460 digits in bin 0 make one micro-slice of 5 + 5460 * 3 = 16385 words (the room
  // reserved for a micro-slice is 16384); the event record takes 6 + 13 (header, trigger) + 6 +
  // 4 + 16385 (node 1's block of one micro-block) + 6 (node 2's empty block) = 16420 words.
  // Event 2: one digit in bin 29123 makes 29124 micro-slices, 9 words each with its micro-block
  // header and 3 more for the nanoslice; the event record takes 6 + 13 + 6 (node 1's empty
  // block) + 6 + 29124 * 9 + 3 = 262150 words (the room reserved for an event record, a data
  // block and a milli-slice is 262144).
  std::string binZero = "[";
  for (int i = 0; i < 5460; ++i)
    binZero += (i ? ", [" : " [") + std::to_string(2 * (i % 8)) + ", " +
               std::to_string((i / 8) % 32) + ", " + std::to_string(i / 256) + ", 1]";
  binZero += " ]";
  const std::string events =
      "[ " + binZero + ", [ [0, 2, " + std::to_string(29123 * 320) + ", 12] ] ]";
  const JobResult result = RunHandJob("daqbig", "big", "", events, 2);
  ASSERT_EQ(result.status, 0) << result.Text();
  EXPECT_TRUE(Contains(result.out, "DAQSimulatorDriver: 5461 digits in 2 events\n"));

  const std::vector<RawMicroSlice> slices =
      MicroSlices(readWordFile("big/muon_MicroSlices_Diblock1_Dcmnum1.raw"));
  ASSERT_EQ(slices.size(), 1u + 29124u);
  EXPECT_EQ(slices[0].sizeofdata(), 16385u);
  EXPECT_EQ(slices[0].getNumNanoSlices(), 5460u);
  EXPECT_EQ(slices[1].getTime(), 1000000u);
  EXPECT_EQ(slices.back().getTime(), 1000000u + 29123u * 320u);
  EXPECT_EQ(Hits(slices.back()), (std::vector<Hit>{{0, 1000000 + 29123 * 320, 2, 12}}));
  const auto records = Records<daqdataformats::RawEvent>(readWordFile("big/muon_Events.raw"), 0);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].sizeofdata(), 16420u);
  EXPECT_EQ(records[1].sizeofdata(), 262150u);
  EXPECT_EQ(records[1].getDataBlock(1).getNumMicroBlocks(), 29124u);
}

TEST(DAQSimulatorJob, DigitsOutsideTheDetectorOrTheEventWindowAreSkippedAndCounted) {
  // Event 1: good digits at (plane 0, cell 1, t 5) and (plane 2, cell 3, t 700: FEB 2, bin 2);
  // skipped: plane 99 (MOLVTest has 16 planes), TDC -1, and TDC 16000000 = 50000 * 320, the
  // first time beyond the event window of 50000 micro-slices. Event 2 goes on as usual.
  const JobResult result = RunHandJob(
      "daqskip", "skip", "",
      "[ [ [0, 1, 5, 12], [99, 0, 5, 13], [0, 2, -1, 14], [0, 3, 16000000, 15], [2, 3, 700, 16] ],"
      "  [ [0, 4, 10, 17] ] ]",
      2);
  ASSERT_EQ(result.status, 0) << result.Text();
  for (const char* warning :
       {"DAQSimulator: skipped the digit of channel 6488064 (plane 99, cell 0) at time 5: no DCM "
        "of the detector reads its channel\n",
        "DAQSimulator: skipped the digit of channel 2 (plane 0, cell 2) at time -1: its time is "
        "negative\n",
        "DAQSimulator: skipped the digit of channel 3 (plane 0, cell 3) at time 16000000: its time "
        "lies beyond the event window\n",
        "DAQSimulator: 3 digits skipped\n"})
    EXPECT_TRUE(Contains(result.out, warning)) << warning << "\n" << result.out;

  const std::vector<RawMicroSlice> slices =
      MicroSlices(readWordFile("skip/muon_MicroSlices_Diblock1_Dcmnum1.raw"));
  ASSERT_EQ(slices.size(), 3u + 1u);
  EXPECT_EQ(Hits(slices[0]), (std::vector<Hit>{{0, 5, 1, 12}}));
  EXPECT_EQ(slices[1].getNumNanoSlices(), 0u);
  EXPECT_EQ(Hits(slices[2]), (std::vector<Hit>{{2, 700, 3, 16}}));
  EXPECT_EQ(Hits(slices[3]), (std::vector<Hit>{{0, 1000010, 4, 17}}));
  EXPECT_EQ(Records<daqdataformats::RawEvent>(readWordFile("skip/muon_Events.raw"), 0).size(), 2u);
}

TEST(DAQSimulatorJob, FaultySettingsAndUnfinishedFilesFailTheJobNamingTheCause) {
  struct Case {
    const char* name;
    const char* settings;
    const char* services;
    const char* fullDiskFile; // a file of the job that is a full disk, or null
    int events;
    const char* message;
  };
  const Case cases[] = {
      {"nonodes", "NumberOfBufferNodes: 0", kHandServices, nullptr, 3, "NumberOfBufferNodes is 0"},
      {"escape", "FileName: \"../escape\"", kHandServices, nullptr, 3,
       "FileName \"../escape\" is not a plain file name"},
      {"dotdot", "FileName: \"..\"", kHandServices, nullptr, 3,
       "FileName \"..\" is not a plain file name"},
      {"mismatch", "", "Geometry: { Detector: \"molvtest\" } CMap: { DetId: 1 }", nullptr, 3,
       "the settings hold detector 4 (MOLVTest), the geometry 4 (MOLVTest) and the channel map "
       "1 (NearDet)"},
      // Files whose last words are written only when the chain ends: the trigger file's version
      // word when no trigger is made, the closing run record of a job without events.
      {"endtrigger", "ProduceJustMicroSlices: true", kHandServices, "muon_TriggerBlocks.raw", 3,
       "muon_TriggerBlocks.raw failed after 0 words: No space left on device"},
      {"endrun", "FillRunObject: true", kHandServices, "muon_Run.raw", 0,
       "muon_Run.raw failed after 0 words: No space left on device"},
  };
  std::filesystem::remove("escape_MicroSlices_Diblock1_Dcmnum1.raw");
  for (const Case& c : cases) {
    const std::string dir = std::string("fault_") + c.name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    if (c.fullDiskFile)
      std::filesystem::create_symlink("/dev/full", dir + "/" + c.fullDiskFile);
    const std::string name = std::string("daqfault") + c.name;
    const JobResult result =
        RunJob(name, HandJobDocument(name, dir, c.settings, kHandEvents, c.events, "", c.services));
    EXPECT_NE(result.status, 0) << c.name;
    EXPECT_TRUE(Contains(result.err, c.message)) << c.name << "\n" << result.err;
    if (!c.fullDiskFile) {
      EXPECT_TRUE(std::filesystem::is_empty(dir)) << c.name << ": files made before the refusal";
    }
  }
  EXPECT_FALSE(std::filesystem::exists("escape_MicroSlices_Diblock1_Dcmnum1.raw"));
}

TEST(DAQSimulatorJob, TheClosingRunRecordHoldsTheTotalsOfTheEventsWritten) {
  struct Case {
    const char* name;
    int events;
    bool eventsFileFull; // the events file is a full disk: the first event never reaches it
    std::uint32_t closingEvents;
    std::uint32_t closingSize;
  };
  // Three hand events write 91 + 31 + 52 words (HandJob); none when the job has no event or its
  // first event cannot be written.
  const Case cases[] = {
      {"three", 3, false, 3, 174}, {"none", 0, false, 0, 0}, {"lost", 3, true, 0, 0}};
  for (const Case& c : cases) {
    const std::string dir = std::string("run_") + c.name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    if (c.eventsFileFull)
      std::filesystem::create_symlink("/dev/full", dir + "/muon_Events.raw");
    const std::string name = std::string("daqrun") + c.name;
    const JobResult result =
        RunJob(name, HandJobDocument(name, dir, "FillRunObject: true", kHandEvents, c.events));
    EXPECT_EQ(result.status == 0, !c.eventsFileFull) << c.name << "\n" << result.Text();
    const auto runs = Records<daqdataformats::RawRunHeader>(readWordFile(dir + "/muon_Run.raw"), 0);
    ASSERT_FALSE(runs.empty()) << c.name;
    EXPECT_TRUE(runs.back().isClosed()) << c.name;
    EXPECT_EQ(runs.back().getEventNumber(), c.closingEvents) << c.name;
    EXPECT_EQ(runs.back().getRunSize(), c.closingSize) << c.name;
  }
}

TEST(DAQSimulatorJob, AnOutputFileThatCannotBeOpenedStopsTheJob) {
  // A folder in the place of DCM 1's micro-slice file.
  std::filesystem::remove_all("nofile");
  std::filesystem::create_directories("nofile/muon_MicroSlices_Diblock1_Dcmnum1.raw");
  const JobResult result = RunJob("daqnofile", HandJobDocument("daqnofile", "nofile", ""));
  EXPECT_NE(result.status, 0);
  EXPECT_TRUE(
      Contains(result.err, "cannot open output file nofile/muon_MicroSlices_Diblock1_Dcmnum1.raw"))
      << result.err;
}

TEST(DAQSimulatorJob, AFailedWriteStopsTheJob) {
  // The micro-slice file of DCM 2 is a full disk: it takes the open, but no word.
  std::filesystem::remove_all("full");
  std::filesystem::create_directories("full");
  std::filesystem::create_symlink("/dev/full", "full/muon_MicroSlices_Diblock1_Dcmnum2.raw");
  const JobResult result = RunJob("daqfull", HandJobDocument("daqfull", "full", ""));
  EXPECT_NE(result.status, 0);
  EXPECT_TRUE(Contains(result.err, "full/muon_MicroSlices_Diblock1_Dcmnum2.raw")) << result.err;
  EXPECT_TRUE(Contains(result.err, "No space left on device")) << result.err;
}

/// A toy-simulation job's result and the number of digits its driver counted (0 when the
/// driver printed no count).
struct ToyJob {
  JobResult result;
  std::size_t digits = 0;
};

/// A job of `events` events of detector `detector` simulated by ToyDetSim (with the keys
/// `toyKeys`) through the driver, with the settings of the prolog changed by `settings`,
/// writing into the folder `dir`.
std::string ToyJobDocument(const std::string& name, const std::string& dir,
                           const std::string& detector, const std::string& toyKeys,
                           const std::string& settings, int events) {
  return "#include \"daqsimulator.fcl\"\n"
         "process_name: " +
         name + "\nsource: { module_type: EmptyEvent maxEvents: " + std::to_string(events) +
         " }\nservices: { Geometry: { Detector: \"" + detector +
         "\" } CMap: {} }\n"
         "physics: {\n"
         "  producers: { toysim: { module_type: ToyDetSim " +
         toyKeys +
         " } }\n"
         "  analyzers: { daqsim: { module_type: DAQSimulatorDriver DigitLabel: \"toysim\"\n"
         "    Settings: { @table::daqsimulator_settings OutputDir: \"" +
         dir + "\" " + settings +
         " } } }\n"
         "  p: [ toysim ]\n  e: [ daqsim ]\n}\n";
}

/// The job of ToyJobDocument in the folder `dir` made afresh.
ToyJob RunToyJob(const std::string& name, const std::string& dir, const std::string& detector,
                 const std::string& toyKeys, const std::string& settings, int events) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  ToyJob toy;
  toy.result = RunJob(name, ToyJobDocument(name, dir, detector, toyKeys, settings, events));
  const std::string marker = "DAQSimulatorDriver: ";
  const std::size_t at = toy.result.out.find(marker);
  if (at != std::string::npos)
    toy.digits = std::stoul(toy.result.out.substr(at + marker.size()));
  return toy;
}

/// The files of the folder `dir` by name, with their bytes.
std::map<std::string, std::string> FilesOf(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    files[entry.path().filename().string()] = art::testing::Slurp(entry.path().string());
  return files;
}

TEST(DAQSimulatorJob, AFileThatCannotBeWrittenWholeLeavesThePreviousFileOfItsName) {
  // The files of a complete job, then each overwritten with a text of its own.
  const ToyJob complete = RunToyJob("daqlimitref", "limited", "nd", "", "", 3);
  ASSERT_EQ(complete.result.status, 0) << complete.result.Text();
  const std::map<std::string, std::string> written = FilesOf("limited");
  std::map<std::string, std::string> previous;
  for (const auto& [name, bytes] : written) {
    previous[name] = "previous " + name;
    std::ofstream{"limited/" + name} << previous[name];
  }
  // The same job where no file may grow beyond 32 KiB (a write past that fails with EFBIG, as
  // on a full disk): the events file (about 90 KB) cannot be written whole.
  constexpr std::size_t kLimitBytes = 64 * 512;
  ASSERT_GT(written.at("muon_Events.raw").size(), kLimitBytes);
  const JobResult limited = art::testing::detail::RunVesk(
      "sh -c 'trap \"\" XFSZ; ulimit -f 64; exec \"$0\" \"$@\"' ", "daqlimit",
      ToyJobDocument("daqlimit", "limited", "nd", "", "", 3), "");
  EXPECT_NE(limited.status, 0) << limited.Text();
  EXPECT_TRUE(Contains(limited.err, "limited/muon_Events.raw")) << limited.err;
  EXPECT_FALSE(Contains(limited.err, "vesk-partial")) << limited.err;
  const std::map<std::string, std::string> after = FilesOf("limited");
  ASSERT_EQ(after.size(), written.size()) << "a temporary file is left, or a file is gone";
  for (const auto& [name, bytes] : written) {
    if (bytes.size() > kLimitBytes) {
      EXPECT_TRUE(after.at(name) == previous.at(name)) << name << " was not kept";
    }
  }
}

TEST(DAQSimulatorJob, ToySimulationLosesNoDigit) {
  const ToyJob toy = RunToyJob("daqtoy", "toy", "nd", "NNoiseHits: 20", "", 3);
  ASSERT_EQ(toy.result.status, 0) << toy.result.Text();
  const std::size_t digits = toy.digits;
  ASSERT_GT(digits, 0u);

  // Near detector: 3 diblocks of 4 DCMs. Every nanoslice lies in its time bin (its time stamp
  // minus the bin's start is below the width, modulo 2^32) and in FEB, time, pixel order.
  std::size_t nanoslices = 0;
  for (int diblock = 1; diblock <= 3; ++diblock)
    for (int dcm = 1; dcm <= 4; ++dcm) {
      const std::string file = "toy/muon_MicroSlices_Diblock" + std::to_string(diblock) +
                               "_Dcmnum" + std::to_string(dcm) + ".raw";
      for (const RawMicroSlice& slice : MicroSlices(readWordFile(file))) {
        const auto hits = Hits(slice);
        nanoslices += hits.size();
        for (std::size_t i = 0; i < hits.size(); ++i) {
          EXPECT_LT(std::get<1>(hits[i]) - static_cast<std::uint32_t>(slice.getTime()), 320u)
              << file;
          if (i > 0) {
            EXPECT_LE(hits[i - 1], hits[i]) << file;
          }
        }
      }
    }
  EXPECT_EQ(nanoslices, digits);

  // The event records hold the same nanoslices.
  std::size_t inEvents = 0;
  for (const auto& event :
       Records<daqdataformats::RawEvent>(readWordFile("toy/muon_Events.raw"), 0))
    for (std::uint32_t b = 0; b < event.getDataBlockNumber(); ++b) {
      const auto block = event.getDataBlock(b);
      for (std::uint32_t m = 0; m < block.getNumMicroBlocks(); ++m)
        inEvents += block.getMicroBlock(m).getMicroSlice().getNumNanoSlices();
    }
  EXPECT_EQ(inEvents, digits);
}

/// What a walk over the headers of the event records in `words` finds, reading nothing but
/// the size and count words of the layouts: the event size (word 1) and block count (word 5),
/// the trigger (its size in word 1), each block's size (word 1) and micro-block count (word 2),
/// each micro-block's size (word 1) and DCM (word 2: diblock bits 0-7, DCM bits 8-12), each
/// micro-slice's size (word 1) and nanoslice count (word 2), each nanoslice's value count (bits
/// 12-19 of its first word).
struct WalkedEvents {
  std::size_t events = 0;
  std::size_t nanoslices = 0;
  /// The words of the micro-slices by (diblock, DCM), in the order met.
  std::map<std::pair<std::uint32_t, std::uint32_t>, Words> microSlices;
};

void WalkEvents(const Words& words, WalkedEvents& walked) {
  std::size_t event = 0;
  while (event < words.size()) {
    ASSERT_EQ(words[event] >> 16, 0x4556u) << "event marker at word " << event;
    const std::size_t eventEnd = event + words[event + 1];
    ASSERT_LE(eventEnd, words.size());
    std::size_t at = event + 6;
    ASSERT_EQ(words[at] >> 16, 0x5452u) << "trigger marker at word " << at;
    at += words[at + 1];
    for (std::uint32_t b = 0; b < words[event + 5]; ++b) {
      ASSERT_EQ(words[at] >> 16, 0x4442u) << "data block marker at word " << at;
      const std::size_t blockEnd = at + words[at + 1];
      const std::uint32_t microBlocks = words[at + 2];
      at += 6;
      for (std::uint32_t m = 0; m < microBlocks; ++m) {
        ASSERT_EQ(words[at] >> 16, 0x4D42u) << "micro-block marker at word " << at;
        const std::size_t microSlice = at + 4;
        ASSERT_EQ(words[microSlice + 1], words[at + 1] - 4) << "micro-slice size at " << at;
        std::size_t nano = microSlice + 5;
        for (std::uint32_t n = 0; n < words[microSlice + 2]; ++n) {
          ASSERT_EQ(words[nano] >> 24, 0x4Eu) << "nanoslice marker at word " << nano;
          nano += 2 + ((words[nano] >> 12) & 0xFF);
          ++walked.nanoslices;
        }
        ASSERT_EQ(nano, microSlice + words[microSlice + 1]) << "nanoslices of " << microSlice;
        Words& dcm = walked.microSlices[{words[at + 2] & 0xFF, (words[at + 2] >> 8) & 0x1F}];
        dcm.insert(dcm.end(), words.begin() + static_cast<std::ptrdiff_t>(microSlice),
                   words.begin() + static_cast<std::ptrdiff_t>(nano));
        at = nano;
      }
      ASSERT_EQ(at, blockEnd) << "end of data block " << b;
    }
    ASSERT_EQ(at, eventEnd) << "end of event at word " << event;
    ++walked.events;
    event = eventEnd;
  }
}

TEST(DAQSimulatorJob, AFarDetectorEventOfOneMillisecondIsWrittenWholeAndReadsBack) {
  // A toy far-detector event with a 1 ms window and 3000 noise hits: 200 micro-slices of
  // 320 TDC counts per DCM, an event record far beyond the 262144 words reserved for it.
  const ToyJob toy = RunToyJob("daqfd1ms", "fd1ms", "fd",
                               "NNoiseHits: 3000 WindowLength: 1000000 NElectronShowers: 1",
                               "FillMilliSlices: true", 1);
  ASSERT_EQ(toy.result.status, 0) << toy.result.Text();
  const std::size_t digits = toy.digits;
  ASSERT_GT(digits, 3000u);

  const Words eventWords = readWordFile("fd1ms/muon_Events.raw");
  EXPECT_GT(eventWords.size(), 262144u);
  WalkedEvents walked;
  WalkEvents(eventWords, walked);
  EXPECT_EQ(walked.events, 1u);
  EXPECT_EQ(walked.nanoslices, digits);

  // Every DCM's micro-slice file, after its version word, and its milli-slice, after the version
  // word and the 9 header words, hold word for word the micro-slices the event carries.
  std::size_t withMicroSlices = 0;
  for (const auto& entry : std::filesystem::directory_iterator("fd1ms")) {
    unsigned diblock = 0;
    unsigned dcm = 0;
    if (std::sscanf(entry.path().filename().c_str(), "muon_MicroSlices_Diblock%u_Dcmnum%u.raw",
                    &diblock, &dcm) != 2)
      continue;
    const auto found = walked.microSlices.find({diblock, dcm});
    const Words expected = found == walked.microSlices.end() ? Words{} : found->second;
    withMicroSlices += found == walked.microSlices.end() ? 0 : 1;
    const Words micro = readWordFile(entry.path());
    EXPECT_EQ(Words(micro.begin() + 1, micro.end()), expected) << entry.path();
    const std::string milliName = "fd1ms/muon_MilliSlices_Diblock" + std::to_string(diblock) +
                                  "_Dcmnum" + std::to_string(dcm) + ".raw";
    const Words milli = readWordFile(milliName);
    ASSERT_GE(milli.size(), 10u) << milliName;
    EXPECT_EQ(milli[2], 9u + expected.size()) << milliName;
    EXPECT_EQ(Words(milli.begin() + 10, milli.end()), expected) << milliName;
  }
  EXPECT_EQ(withMicroSlices, walked.microSlices.size());

  // The record stand-ins' own parsers read the same event.
  const daqdataformats::RawEvent event = daqdataformats::RawEvent::parse(eventWords);
  EXPECT_EQ(event.sizeofdata(), eventWords.size());
  std::size_t parsed = 0;
  std::map<std::pair<std::uint32_t, std::uint32_t>, Words> parsedMicroSlices;
  for (std::uint32_t b = 0; b < event.getDataBlockNumber(); ++b) {
    const daqdataformats::RawDataBlock block = event.getDataBlock(b);
    for (std::uint32_t m = 0; m < block.getNumMicroBlocks(); ++m) {
      const daqdataformats::RawMicroBlock microBlock = block.getMicroBlock(m);
      const RawMicroSlice slice = microBlock.getMicroSlice();
      parsed += slice.getNumNanoSlices();
      Words& dcm = parsedMicroSlices[{microBlock.getDiblockId(), microBlock.getDCMId()}];
      dcm.insert(dcm.end(), slice.words().begin(), slice.words().end());
    }
  }
  EXPECT_EQ(parsed, digits);
  EXPECT_EQ(parsedMicroSlices, walked.microSlices);
}

} // namespace
