/*
 * Holds the chain's settings in one process-wide instance. It is built either from a FHiCL
 * parameter set, which is validated, or from fixed defaults, which are not. The detector stays 0
 * until init takes it from the Geometry service. The instance also names the chain's output files
 * and writes version words and records into them through OutputFile.
 */
#include "DuraDazoVID/Configuration.h"

#include "CMap/CMap.h"
#include "Geometry/Geometry.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "cetlib_except/exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <sys/stat.h>

#include <iostream>

namespace mcdatadaq {

// The single instance that setInstance and makeDefaultInstance replace, and that every simulator
// reads through getInstance.
std::unique_ptr<Configuration> Configuration::finstanceID;

// A missing or invalid parameter throws from the constructor before the assignment, so the earlier
// instance then stays in place.
bool Configuration::setInstance(const fhicl::ParameterSet& pset) {
  auto settings = std::make_unique<Configuration>(pset);
  finstanceID = std::move(settings);
  return true;
}

Configuration* Configuration::makeDefaultInstance() {
  finstanceID = std::make_unique<Configuration>();
  return finstanceID.get();
}

Configuration::Configuration()
    : fDetector(0), fNumberOfMicroslicesInMilliSlice(1000), fMicrosliceDT(320),
      fNumberOfBufferNodes(200), fOutputDir("."), fFileName("muon"),
      fEventTimeDifference(128000000), fIsProducingJustMicroSlices(false),
      fIsProducingRunObject(false), fIsProducingMilliSlices(false), fNanoSliceVersion(0),
      fMicroBlockVersion(0) {
  print();
}

Configuration::Configuration(const fhicl::ParameterSet& pset)
    : fDetector(0),
      fNumberOfMicroslicesInMilliSlice(pset.get<std::uint32_t>("NumberOfMicroslicesInMilliSlice")),
      fMicrosliceDT(pset.get<std::uint32_t>("MicrosliceDT")),
      fNumberOfBufferNodes(pset.get<std::uint32_t>("NumberOfBufferNodes")),
      fOutputDir(pset.get<std::string>("OutputDir")), fFileName(pset.get<std::string>("FileName")),
      fEventTimeDifference(pset.get<std::uint32_t>("EventTimeDifference")),
      fIsProducingJustMicroSlices(pset.get<bool>("ProduceJustMicroSlices")),
      fIsProducingRunObject(pset.get<bool>("FillRunObject")),
      fIsProducingMilliSlices(pset.get<bool>("FillMilliSlices")),
      fNanoSliceVersion(pset.get<int>("NanoSliceVersion")),
      fMicroBlockVersion(pset.get<int>("MicroBlockVersion")) {
  print();
  // Later code relies on each value checked below. MicrosliceDT divides event times into
  // micro-slice bins, and NumberOfBufferNodes bounds the 10-bit destination that the DCMs step
  // through. Zero buffer nodes passes here and is refused by DAQSimulator::init.
  struct stat status {};
  if (stat(fOutputDir.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    throw cet::exception("Configuration")
        << "Output directory doesn't exist or we don't have permissions to it, fail."
        << " (OutputDir: \"" << fOutputDir << "\")\n";
  // FileName becomes part of every path from getFullFileName, so a slash or a dot name would put
  // files outside OutputDir.
  if (fFileName.empty() || fFileName == "." || fFileName == ".." ||
      fFileName.find('/') != std::string::npos)
    throw cet::exception("Configuration")
        << "FileName \"" << fFileName << "\" is not a plain file name: the files of the chain "
        << "must lie in OutputDir, so FileName may not be empty, \".\", \"..\" or hold \"/\"\n";
  if (fMicrosliceDT == 0)
    throw cet::exception("Configuration")
        << "MicrosliceDT is 0: micro-slices need a width of at least 1\n";
  if (fNumberOfBufferNodes > 1023)
    throw cet::exception("Configuration") << "NumberOfBufferNodes " << fNumberOfBufferNodes
                                          << " exceeds 1023, the most a milli-slice can address\n";
  if (fNanoSliceVersion < 0 || fNanoSliceVersion > 15)
    throw cet::exception("Configuration")
        << "NanoSliceVersion " << fNanoSliceVersion << " is outside 0 to 15\n";
  if (fMicroBlockVersion < 0 || fMicroBlockVersion > 0xFFF)
    throw cet::exception("Configuration")
        << "MicroBlockVersion " << fMicroBlockVersion << " is outside 0 to 4095\n";
}

bool Configuration::init() {
  art::ServiceHandle<geo::Geometry> geometry;
  art::ServiceHandle<cmap::CMap> channelMap;
  fDetector = static_cast<int>(geometry->DetId());
  // Only identities 1 to 5 have names in getDetectorName. Any other identity stays stored in
  // fDetector, and init returns false.
  if (fDetector <= 0 || fDetector > 5)
    return false;
  std::cout << "Setting detector to " << getDetectorName(fDetector) << "\n";
  return true;
}

bool Configuration::print() const {
  std::cout << "DuraDazoVID Configuration: "
            << "   Detector=" << fDetector << std::endl;
  std::cout << "   Produce Just MicroSlices=" << fIsProducingJustMicroSlices << std::endl;
  std::cout << "   Producing MilliSlices=" << fIsProducingMilliSlices << std::endl;
  std::cout << "   Number Of Microslices In MilliSlice=" << fNumberOfMicroslicesInMilliSlice
            << std::endl;
  std::cout << "   Microslice DT=" << fMicrosliceDT << std::endl;
  std::cout << "   Number Of Buffer Nodes=" << fNumberOfBufferNodes << std::endl;
  std::cout << "   Event Time Difference=" << fEventTimeDifference << std::endl;
  std::cout << "   Output Directory:" << fOutputDir << std::endl;
  std::cout << "   FileName:" << fFileName << std::endl;
  std::cout << "   NanoSliceVersion:" << fNanoSliceVersion << std::endl;
  return true;
}

std::string Configuration::getDetectorName(int detector) {
  // The identity counts from 1: detector 2 gives names[1], "FarDet".
  static const char* const names[] = {"NearDet", "FarDet", "KIRP", "MOLVTest", "TestBeam"};
  if (detector < 1 || detector > 5)
    return "an unknown detector";
  return names[detector - 1];
}

std::string Configuration::getFullFileName(std::string partName) const {
  // With OutputDir "out", FileName "muon" and part "MicroSlices_Diblock1_Dcmnum2", the path is
  // "out/muon_MicroSlices_Diblock1_Dcmnum2.raw".
  return fOutputDir + "/" + fFileName + "_" + partName + ".raw";
}

OutputFile Configuration::openFile(std::string fileName) const {
  // Throws cet::exception when the file cannot be opened, as OutputFile::open does.
  return OutputFile::open(fileName);
}

bool Configuration::writeDAQSimulatorVersionIntoFile(OutputFile& file) const {
  // The version goes in as one 32-bit word, held back until the file's next flush.
  const std::uint32_t version = getDAQSimulatorVersion();
  file.write(&version, 1);
  return true;
}

bool Configuration::writeToFile(OutputFile& file, const daqdataformats::RawDAQData& record) const {
  // A file that is not wanted is skipped and still counts as success. Otherwise the record's words
  // are held back until the next flush.
  if (!file.isOpen())
    return true;
  file.write(record.getBuffer(), record.sizeofdata());
  return true;
}

} // namespace mcdatadaq
