#pragma once

#include "DAQDataFormats/FEBVersioningRegisters.h"
#include "DAQDataFormats/RawDAQData.h"
#include "DuraDazoVID/OutputFile.h"

#include <cstdint>
#include <memory>
#include <string>

namespace fhicl {
class ParameterSet;
}

namespace mcdatadaq {

/// The settings of the simulated DAQ chain, one process-wide object, and the file operations
/// of its simulators: output-file naming, opening, the simulator version word and the writing
/// of one DAQ-format record as 32-bit words (host byte order, nothing around the record).
///
/// Keys (all required in a parameter set; defaults of the default constructor in brackets):
/// NumberOfMicroslicesInMilliSlice [1000], MicrosliceDT [320], NumberOfBufferNodes [200],
/// OutputDir ["."], FileName ["muon"], EventTimeDifference [128000000],
/// ProduceJustMicroSlices [false], FillRunObject [false], FillMilliSlices [false],
/// NanoSliceVersion [0], MicroBlockVersion [0].
class Configuration {
public:
  /// Makes a new object from `pset` the current settings, replacing any earlier one; when the
  /// construction fails the current settings stay and the error propagates. Returns true.
  static bool setInstance(const fhicl::ParameterSet& pset);
  /// The current settings; made with the defaults when there are none yet. (Asked for several
  /// times per digit.)
  static Configuration* getInstance() {
    return finstanceID ? finstanceID.get() : makeDefaultInstance();
  }

  /// The defaults; prints them.
  Configuration();
  /// Reads the keys in the order listed above, prints the settings, then checks them: throws
  /// cet::exception (category "Configuration") when OutputDir is not a directory, when FileName
  /// is empty, "." or ".." or holds "/" (every file stays in OutputDir), when MicrosliceDT is 0,
  /// when NumberOfBufferNodes exceeds 1023 (the milli-slices' destination field), when
  /// NanoSliceVersion is outside 0 to 15 or MicroBlockVersion outside 0 to 4095.
  explicit Configuration(const fhicl::ParameterSet& pset);

  /// Takes the detector identity from the geometry service (and makes sure the channel-map
  /// service is there); false for an identity outside 1 to 5, which is stored all the same.
  bool init();
  /// Writes the settings to standard output (ten lines); returns true.
  bool print() const;

  int getDetector() const { return fDetector; }
  bool isDetectorUnknown() const { return fDetector == 0; }
  std::uint32_t getMicrosliceDT() const { return fMicrosliceDT; }
  std::uint32_t getNumberOfMicroslicesInMilliSlice() const {
    return fNumberOfMicroslicesInMilliSlice;
  }
  std::uint32_t getNumberOfBufferNodes() const { return fNumberOfBufferNodes; }
  std::uint32_t getEventTimeDifference() const { return fEventTimeDifference; }
  bool isProducingJustMicroSlices() const { return fIsProducingJustMicroSlices; }
  bool isProducingRunObject() const { return fIsProducingRunObject; }
  bool isProducingMilliSlices() const { return fIsProducingMilliSlices; }
  daqdataformats::version_t getNanoSliceVersion() const { return fNanoSliceVersion; }
  daqdataformats::version_t getMicroBlockVersion() const { return fMicroBlockVersion; }
  std::string getOutputDir() const { return fOutputDir; }
  std::string getFileName() const { return fFileName; }

  /// The name of detector identity `detector` by the DAQ conventions ("NearDet", "FarDet",
  /// "KIRP", "MOLVTest", "TestBeam" for 1 to 5), "an unknown detector" for any other.
  static std::string getDetectorName(int detector);
  /// The simulator version written at the head of the version-tagged files: 33.
  std::uint32_t getDAQSimulatorVersion() const { return 33; }
  /// OutputDir + "/" + FileName + "_" + partName + ".raw", nothing merged or normalised.
  std::string getFullFileName(std::string partName) const;
  /// Opens `fileName` for binary writing (an existing file is overwritten); throws
  /// cet::exception ("DAQSimulator") naming the file when it cannot be opened.
  OutputFile openFile(std::string fileName) const;
  /// Writes the simulator version as one 32-bit word; nothing without a file. Returns true.
  bool writeDAQSimulatorVersionIntoFile(OutputFile& file) const;
  /// Writes the record's sizeofdata() words; nothing without a file or for an empty record. The
  /// words reach the file at its next flush (OutputFile). Returns true.
  bool writeToFile(OutputFile& file, const daqdataformats::RawDAQData& record) const;

private:
  /// Makes the settings with the defaults the current ones and returns them.
  static Configuration* makeDefaultInstance();

  static std::unique_ptr<Configuration> finstanceID;

  int fDetector;
  std::uint32_t fNumberOfMicroslicesInMilliSlice;
  std::uint32_t fMicrosliceDT;
  std::uint32_t fNumberOfBufferNodes;
  std::string fOutputDir;
  std::string fFileName;
  std::uint32_t fEventTimeDifference;
  bool fIsProducingJustMicroSlices;
  bool fIsProducingRunObject;
  bool fIsProducingMilliSlices;
  daqdataformats::version_t fNanoSliceVersion;
  daqdataformats::version_t fMicroBlockVersion;
};

} // namespace mcdatadaq
