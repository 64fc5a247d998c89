/*
 * Writes one tree into a file: the constructor creates the TTree in the file's top directory,
 * AddBranch adds one object branch per stored type before any entry, Fill points every branch at
 * its object for one entry and fills the tree, and Finish writes the tree once. Each branch's
 * codec writes members through the shared fStreamer and contributes its class's StreamerInfo
 * records, which are collected once per class and kept in fStoredClasses. Branches read their
 * objects from slots in fObjects, whose addresses must stay fixed for the tree's life.
 */
#include "art_root_io/OutputTree.h"

#include "TDirectory.h"
#include "TFile.h"
#include "TTree.h"
#include "root/StreamerInfoSet.h"
#include "root/WriteBuffer.h"

#include <stdexcept>

namespace art::root_io {

OutputTree::OutputTree(TFile& file, std::string name, std::string title) : fName(name) {
  if (!file.IsWritable()) {
    throw std::logic_error("OutputTree " + fName + ": the file is not open for writing");
  }
  // The file owns the tree, as ROOT's directories own their trees.
  const TDirectory::TContext context(&file);
  fTree = new TTree(name.c_str(), title.c_str());
}

OutputTree::~OutputTree() = default;

std::size_t OutputTree::AddBranch(const std::string& branchName, const std::string& className,
                                  int compression) {
  if (fTree->GetEntries() > 0 || fFinished) {
    throw std::logic_error("OutputTree " + fName + ": branch " + branchName +
                           " added after the first entry");
  }
  const std::string storedClassName = root::persist::ObjectStreamer::StoredName(className);
  root::tree::ObjectCodec codec;
  // Records are collected once per class; later branches of the same class reuse them.
  auto known = fStoredClasses.find(className);
  if (known == fStoredClasses.end()) {
    StoredClass stored;
    fStreamer.CollectStreamerInfos(className, stored.infos); // refuses a type that cannot be stored
    // The checksum and version come from the record of the stored class itself; when none matches
    // they stay 0.
    for (const auto& info : stored.infos.Infos()) {
      if (info.className == storedClassName) {
        stored.checksum = info.checksum;
        stored.classVersion = static_cast<std::int16_t>(info.classVersion);
      }
    }
    known = fStoredClasses.emplace(className, std::move(stored)).first;
  }
  codec.checksum = known->second.checksum;
  codec.classVersion = known->second.classVersion;
  // Captures this, so writing through the codec needs this OutputTree alive.
  codec.write = [this, className](root::WriteBuffer& buffer, const void* object) {
    fStreamer.WriteMembers(buffer, className, object);
  };
  // Every branch of a class adds the same records: the first one's are merged once.
  const root::StreamerInfoSet& infos = known->second.infos;
  // Holding a reference is sound because std::map entries never move. The Contains test merges a
  // class's records into the tree's set only once, however many branches store it.
  codec.collectStreamerInfos = [&infos, storedClassName](root::StreamerInfoSet& set) {
    if (!set.Contains(storedClassName))
      set.Merge(infos);
  };
  // A deque keeps the addresses of earlier slots when one is appended, so the address given to
  // each branch stays valid; a vector could reallocate.
  const void*& slot = fObjects.emplace_back(nullptr);
  TBranch* branch = fTree->Branch(branchName.c_str(), storedClassName.c_str(),
                                  static_cast<void*>(&slot), std::move(codec));
  branch->SetCompressionSettings(compression);
  // The index is the branch's position in the vector Fill takes.
  return fObjects.size() - 1;
}

void OutputTree::Fill(const std::vector<const void*>& objects) {
  if (fFinished)
    throw std::logic_error("OutputTree " + fName + ": filled after Finish");
  if (objects.size() != fObjects.size()) {
    throw std::logic_error("OutputTree " + fName + ": " + std::to_string(objects.size()) +
                           " objects for " + std::to_string(fObjects.size()) + " branches");
  }
  // The slots are set before fTree->Fill, which writes each branch from its slot.
  for (std::size_t i = 0; i < objects.size(); ++i)
    fObjects[i] = objects[i];
  fTree->Fill();
}

long long OutputTree::GetEntries() const {
  return fTree->GetEntries();
}

void OutputTree::Finish() {
  if (fFinished)
    return;
  // Set before Write, so a failed Write is not repeated and no later AddBranch or Fill is
  // accepted.
  fFinished = true;
  fTree->Write();
}

} // namespace art::root_io
