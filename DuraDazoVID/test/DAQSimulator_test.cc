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
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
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

/// A job of `events` events of hand-made digits `digits` through the driver (with the further
/// keys `driverKeys`) with the settings of the prolog changed by `settings`, writing into the
/// folder `dir`.
std::string HandJobDocument(const std::string& name, const std::string& dir,
                            const std::string& settings, const std::string& digits = kHandEvents,
                            int events = 3, const std::string& driverKeys = "") {
  return "#include \"daqsimulator.fcl\"\n"
         "process_name: " +
         name +
         "\n"
         "source: { module_type: EmptyEvent maxEvents: " +
         std::to_string(events) +
         " }\n"
         "services: { Geometry: { Detector: \"molvtest\" } CMap: {} }\n"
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

/// (FEB, time stamp, pixel, first value) of every nanoslice of a micro-slice.
std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>>
Hits(const RawMicroSlice& slice) {
  std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>> hits;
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
  using Hit = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;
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

  // One run record after each event and a closed one at the end, which counts the last event
  // record once more as the logger holds it then: header and trigger, 19 words.
  const auto runs = Records<daqdataformats::RawRunHeader>(readWordFile(File("Run")), 0);
  ASSERT_EQ(runs.size(), 4u);
  const std::uint32_t sizes[] = {91, 122, 174, 193};
  for (std::uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(runs[k].getRunSize(), sizes[k]);
    EXPECT_EQ(runs[k].getEventNumber(), k + 1);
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
  using Hit = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;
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
  // digit (pixel 2). Event 2 did not move the clock, so event 3 starts at 1000000.
  const JobResult result =
      RunHandJob("daqgoon", "goon", "",
                 "[ [ [0, 1, 5, 12] ], [ [0, 2, 5, 12], [2, 3, 6, 9, 1] ], [ [0, 4, 7, 13] ] ]", 3,
                 "ContinueAfterRefusedEvent: true");
  ASSERT_EQ(result.status, 0) << result.Text();
  EXPECT_TRUE(Contains(result.out,
                       "DAQSimulatorDriver: event 2 refused: NanoSlice Version 1 is not allowed\n"))
      << result.out;
  const auto slices = MicroSlices(readWordFile("goon/muon_MicroSlices_Diblock1_Dcmnum1.raw"));
  ASSERT_EQ(slices.size(), 2u);
  using Hit = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;
  EXPECT_EQ(Hits(slices[0]), (std::vector<Hit>{{0, 5, 1, 12}}));
  EXPECT_EQ(Hits(slices[1]), (std::vector<Hit>{{0, 1000007, 4, 13}}));
  EXPECT_EQ(Records<daqdataformats::RawEvent>(readWordFile("goon/muon_Events.raw"), 0).size(), 2u);
}

TEST(DAQSimulatorJob, AnEventTooLargeForItsRecordsIsRefusedWhole) {
  // MOLVTest DCM 1 reads the 8 even planes of 32 cells. A nanoslice of version 0 takes 3 words,
  // a micro-slice 5 + its nanoslices and at most 16384 words, so bin 0 holds 5459 digits but
  // not 5460. With two buffer nodes an event record takes 6 + 13 (header, trigger) + 6 (the
  // empty block) + 6 + 9 per micro-slice + 3 (the block with the digit) and at most 0x40000 =
  // 262144 words: one digit in bin 29122 gives 262141 words, one in bin 29123 gives 262150.
  auto binZero = [](int digits) {
    std::string text = "[";
    for (int i = 0; i < digits; ++i)
      text += (i ? ", [" : " [") + std::to_string(2 * (i % 8)) + ", " +
              std::to_string((i / 8) % 32) + ", " + std::to_string(i / 256) + ", 1]";
    return text + " ]";
  };
  const std::string events = "[ " + binZero(5459) + ", " + binZero(5460) +
                             ", [ [0, 1, 5, 12] ], [ [0, 2, " + std::to_string(29123 * 320) +
                             ", 12] ], [ [0, 3, " + std::to_string(29122 * 320) + ", 13] ] ]";
  const JobResult result =
      RunHandJob("daqbig", "big", "", events, 5, "ContinueAfterRefusedEvent: true");
  ASSERT_EQ(result.status, 0) << result.Text();
  EXPECT_TRUE(Contains(result.out, "DAQSimulatorDriver: event 2 refused: diblock 1 DCM 1: "
                                   "micro-slice 0 of the event would take 16385 words"))
      << result.out;
  EXPECT_TRUE(Contains(result.out, "DAQSimulatorDriver: event 4 refused: the event record would "
                                   "take 262150 words"))
      << result.out;
  EXPECT_TRUE(Contains(result.out, "DAQSimulatorDriver: 5461 digits in 3 events\n"));

  // Only the accepted events 1, 3 and 5 are in the files, each whole and alone: the refused
  // events moved neither the clock nor the chain.
  const std::vector<RawMicroSlice> slices =
      MicroSlices(readWordFile("big/muon_MicroSlices_Diblock1_Dcmnum1.raw"));
  ASSERT_EQ(slices.size(), 1u + 1u + 29123u);
  EXPECT_EQ(slices[0].sizeofdata(), 5u + 5459u * 3u);
  using Hit = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;
  EXPECT_EQ(Hits(slices[1]), (std::vector<Hit>{{0, 1000005, 1, 12}}));
  EXPECT_EQ(slices[2].getTime(), 2000000u);
  EXPECT_EQ(slices.back().getTime(), 2000000u + 29122u * 320u);
  EXPECT_EQ(Hits(slices.back()), (std::vector<Hit>{{0, 2000000 + 29122 * 320, 3, 13}}));
  const auto records = Records<daqdataformats::RawEvent>(readWordFile("big/muon_Events.raw"), 0);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2].sizeofdata(), 262141u);
  EXPECT_EQ(readWordFile("big/muon_TriggerBlocks.raw").size(), 1u + 3u * 13u);
}

TEST(DAQSimulatorJob, ADigitTooLateForTheMicroSlicesIsRefused) {
  // TDC -1 is time 0xFFFFFFFF: far more micro-slices than a DCM holds.
  const JobResult result = RunHandJob("daqlate", "late", "", "[ [ [0, 1, -1, 12] ] ]", 1);
  EXPECT_NE(result.status, 0);
  EXPECT_TRUE(Contains(result.err, "at time 4294967295")) << result.err;
  EXPECT_EQ(readWordFile("late/muon_MicroSlices_Diblock1_Dcmnum1.raw"), (Words{33}));
}

TEST(DAQSimulatorJob, AnOutputFileThatCannotBeOpenedStopsTheJob) {
  const JobResult result = RunHandJob("daqnofile", "nofile", "FileName: \"missing/muon\"");
  EXPECT_NE(result.status, 0);
  EXPECT_TRUE(Contains(
      result.err, "cannot open output file nofile/missing/muon_MicroSlices_Diblock1_Dcmnum1.raw"))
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

TEST(DAQSimulatorJob, WithoutBufferNodesEventsHoldNoBlocks) {
  const JobResult result = RunHandJob("daqnonodes", "nonodes", "NumberOfBufferNodes: 0");
  ASSERT_EQ(result.status, 0) << result.Text();
  const auto events = Records<daqdataformats::RawEvent>(readWordFile("nonodes/muon_Events.raw"), 0);
  ASSERT_EQ(events.size(), 3u);
  for (const auto& event : events) {
    EXPECT_EQ(event.sizeofdata(), 6u + 13u);
    EXPECT_EQ(event.getDataBlockNumber(), 0u);
  }
}

TEST(DAQSimulatorJob, ToySimulationLosesNoDigit) {
  std::filesystem::remove_all("toy");
  std::filesystem::create_directories("toy");
  const JobResult result = RunJob(
      "daqtoy", "#include \"daqsimulator.fcl\"\n"
                "process_name: daqtoy\n"
                "source: { module_type: EmptyEvent maxEvents: 3 }\n"
                "services: { Geometry: { Detector: \"nd\" } CMap: {} }\n"
                "physics: {\n"
                "  producers: { toysim: { module_type: ToyDetSim NNoiseHits: 20 } }\n"
                "  analyzers: { daqsim: { module_type: DAQSimulatorDriver DigitLabel: \"toysim\"\n"
                "    Settings: { @table::daqsimulator_settings OutputDir: \"toy\" } } }\n"
                "  p: [ toysim ]\n  e: [ daqsim ]\n}\n");
  ASSERT_EQ(result.status, 0) << result.Text();
  const std::string marker = "DAQSimulatorDriver: ";
  const std::size_t at = result.out.find(marker);
  ASSERT_NE(at, std::string::npos) << result.out;
  const std::size_t digits = std::stoul(result.out.substr(at + marker.size()));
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

} // namespace
