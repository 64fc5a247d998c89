// RootInput: reads event files written by RootOutput, one after the other.
//   fileNames  the files (vesk -s overrides them)
//   maxEvents, skipEvents  applied by the framework
// Every product of a file is registered with the job's product registry under its stored
// ProductID, so Ptrs and associations written by an earlier job resolve; its dictionary is loaded
// before anything is read. A file that is not an event file, holds a product of a type without a
// dictionary, or stores a class differently from the dictionary is refused with a message naming
// the file and the type.

#include "TClass.h"
#include "TFile.h"
#include "art/Framework/Core/DictionaryLoader.h"
#include "art/Framework/Core/InputSource.h"
#include "art/Framework/Core/InputSourceDescription.h"
#include "art/Framework/Principal/ProductRegistry.h"
#include "art_root_io/Auxiliaries.h"
#include "art_root_io/FileMetadata.h"
#include "art_root_io/InputTree.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"
#include "root/persist/ObjectStreamer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace art {

namespace {

using root_io::EventAuxiliary;
using root_io::RunAuxiliary;
using root_io::SubRunAuxiliary;

/// One product kind of the open file.
struct InputProduct {
  BranchDescription const* description;
  root_io::StoredProduct stored;
  const TClass* wrapper;
};

class RootInput : public InputSource {
public:
  RootInput(fhicl::ParameterSet const& pset, InputSourceDescription& description)
      : registry_(description.productRegistry),
        fileNames_(pset.get<std::vector<std::string>>("fileNames", {})) {
    if (fileNames_.empty()) {
      throw Exception(errors::Configuration)
          << "RootInput needs at least one file in source.fileNames (or -s FILE)\n";
    }
    // The first file's products are known before the modules are made.
    openNext();
  }

  ItemType nextItemType() override {
    while (true) {
      if (!file_) {
        if (nextFile_ >= fileNames_.size()) return IsStop;
        openNext();
      }
      if (!announced_) {
        announced_ = true;
        return IsFile;
      }
      if (event_ < events_->GetEntries()) {
        readAuxiliary();
        if (!runOpen_ || auxiliary_.run != run_) return IsRun;
        if (!subRunOpen_ || auxiliary_.subRun != subRun_) return IsSubRun;
        return IsEvent;
      }
      closeCurrent();
    }
  }

  std::unique_ptr<FileBlock> readFile() override {
    return std::make_unique<FileBlock>(fileNames_[nextFile_ - 1]);
  }

  void closeFile() override { closeCurrent(); }

  std::unique_ptr<RunPrincipal> readRun() override {
    run_ = auxiliary_.run;
    runOpen_ = true;
    subRunOpen_ = false;
    RunAuxiliary stored;
    stored.run = run_;
    const long long entry = findEntry(InRun, [&](long long i) {
      RunAuxiliary candidate;
      readObject(InRun, root_io::AuxiliaryBranch(InRun), i, "art::RunAuxiliary", &candidate,
                 nullptr);
      if (candidate.run != run_) return false;
      stored = candidate;
      return true;
    });
    auto run = std::make_unique<RunPrincipal>(RunID{run_}, Timestamp(stored.beginTime), registry_);
    run->setEndTime(Timestamp(stored.endTime));
    if (entry >= 0) readProducts(InRun, entry, *run);
    return run;
  }

  std::unique_ptr<SubRunPrincipal> readSubRun(RunPrincipal const& run) override {
    subRun_ = auxiliary_.subRun;
    subRunOpen_ = true;
    SubRunAuxiliary stored;
    const long long entry = findEntry(InSubRun, [&](long long i) {
      SubRunAuxiliary candidate;
      readObject(InSubRun, root_io::AuxiliaryBranch(InSubRun), i, "art::SubRunAuxiliary",
                 &candidate, nullptr);
      if (candidate.run != run_ || candidate.subRun != subRun_) return false;
      stored = candidate;
      return true;
    });
    auto subRun = std::make_unique<SubRunPrincipal>(SubRunID{run_, subRun_},
                                                    Timestamp(stored.beginTime), registry_);
    subRun->setEndTime(Timestamp(stored.endTime));
    subRun->setRunPrincipal(&run);
    if (entry >= 0) readProducts(InSubRun, entry, *subRun);
    return subRun;
  }

  std::unique_ptr<EventPrincipal> readEvent(SubRunPrincipal const& subRun) override {
    auto event = std::make_unique<EventPrincipal>(
        EventID{auxiliary_.run, auxiliary_.subRun, auxiliary_.event},
        Timestamp(auxiliary_.time), auxiliary_.isRealData, registry_);
    event->setSubRunPrincipal(&subRun);
    readProducts(InEvent, event_, *event);
    ++event_;
    return event;
  }

private:
  void openNext() {
    const std::string& name = fileNames_[nextFile_++];
    auto file = std::make_unique<TFile>(name.c_str(), "READ");
    if (file->IsZombie()) {
      throw Exception(errors::FileOpenError)
          << "RootInput cannot open " << name << ": " << file->GetErrorMessage() << "\n";
    }
    root_io::FileMetadata metadata = root_io::FileMetadata::Read(*file);
    std::vector<InputProduct> products;
    for (const root_io::StoredProduct& stored : metadata.products) {
      const std::string wrapperName = root_io::WrapperName(stored.className);
      DictionaryLoader::load(stored.className);
      DictionaryLoader::load(wrapperName);
      const TClass* wrapper = TClass::GetClass(wrapperName);
      if (wrapper == nullptr) {
        throw Exception(errors::DictionaryNotFound)
            << "file " << name << " holds products of type " << stored.className << " ("
            << stored.moduleLabel << ":" << stored.instanceName << ":" << stored.processName
            << "), which has no dictionary\n";
      }
      BranchDescription const& description = registry_.add(
          BranchDescription(stored.branchType, stored.className, stored.moduleLabel,
                            stored.instanceName, stored.processName, typeid(void)));
      if (description.productID().value() != stored.productID ||
          description.branchName() != stored.branchName) {
        throw Exception(errors::FileReadError)
            << "file " << name << ": product " << stored.branchName << " is stored with ProductID "
            << stored.productID << ", this job gives it " << description.productID() << "\n";
      }
      products.push_back({&description, stored, wrapper});
    }
    auto streamer = std::make_unique<root::persist::ObjectStreamer>();
    streamer->SetStoredStreamerInfos(&file->GetStreamerInfoList(), name);
    std::map<BranchType, std::unique_ptr<root_io::InputTree>> trees;
    for (BranchType type : {InEvent, InSubRun, InRun}) {
      try {
        trees[type] = std::make_unique<root_io::InputTree>(*file, root_io::TreeName(type));
      } catch (const std::exception& error) {
        throw Exception(errors::FileReadError)
            << "file " << name << " is not an event file: " << error.what() << "\n";
      }
    }
    // Refuse classes stored differently from the dictionaries before reading any entry.
    for (const InputProduct& product : products) {
      try {
        streamer->CheckStoredType(product.wrapper->GetName());
      } catch (const std::exception& error) {
        throw Exception(errors::FileReadError) << error.what() << "\n";
      }
    }
    closeCurrent();
    file_ = std::move(file);
    products_ = std::move(products);
    streamer_ = std::move(streamer);
    trees_ = std::move(trees);
    events_ = trees_[InEvent].get();
    event_ = 0;
    announced_ = false;
    runOpen_ = false;
    subRunOpen_ = false;
  }

  void closeCurrent() {
    trees_.clear();
    events_ = nullptr;
    streamer_.reset();
    products_.clear();
    if (file_) file_->Close();
    file_.reset();
  }

  void readObject(BranchType type, const std::string& branch, long long entry,
                  const std::string& className, void* object, const void* context) {
    streamer_->SetReadContext(context);
    try {
      trees_.at(type)->ReadEntry(branch, entry, className, *streamer_, object);
    } catch (const Exception&) {
      throw;
    } catch (const std::exception& error) {
      throw Exception(errors::FileReadError)
          << "RootInput: " << root_io::TreeName(type) << " entry " << entry << ", branch "
          << branch << ": " << error.what() << "\n";
    }
  }

  void readAuxiliary() {
    readObject(InEvent, root_io::AuxiliaryBranch(InEvent), event_, "art::EventAuxiliary",
               &auxiliary_, nullptr);
  }

  template <class Match>
  long long findEntry(BranchType type, Match match) {
    const long long entries = trees_.at(type)->GetEntries();
    for (long long i = 0; i < entries; ++i) {
      if (match(i)) return i;
    }
    return -1;
  }

  void readProducts(BranchType type, long long entry, Principal& principal) {
    for (const InputProduct& product : products_) {
      if (product.stored.branchType != type) continue;
      void* object = product.wrapper->New();
      std::unique_ptr<EDProduct> owned(
          static_cast<EDProduct*>(static_cast<void*>(static_cast<char*>(object) + baseOffset(*product.wrapper))));
      readObject(type, product.stored.branchName, entry, product.wrapper->GetName(), object,
                 static_cast<const EDProductGetter*>(&principal));
      if (owned->isPresent()) principal.put(*product.description, std::move(owned));
    }
  }

  static std::size_t baseOffset(const TClass& wrapper) {
    for (const TBaseClass& base : wrapper.GetListOfBases()) {
      if (base.GetName() == "art::EDProduct") return base.GetDelta();
    }
    throw Exception(errors::LogicError)
        << "class " << wrapper.GetName() << " is registered without its base art::EDProduct\n";
  }

  ProductRegistry& registry_;
  std::vector<std::string> fileNames_;
  std::size_t nextFile_ = 0;
  std::unique_ptr<TFile> file_;
  std::vector<InputProduct> products_;
  std::unique_ptr<root::persist::ObjectStreamer> streamer_;
  std::map<BranchType, std::unique_ptr<root_io::InputTree>> trees_;
  root_io::InputTree* events_ = nullptr;
  long long event_ = 0;
  bool announced_ = false;
  EventAuxiliary auxiliary_;
  bool runOpen_ = false;
  bool subRunOpen_ = false;
  RunNumber_t run_ = 0;
  SubRunNumber_t subRun_ = 0;
};

}  // namespace

}  // namespace art

DEFINE_ART_INPUT_SOURCE(art::RootInput)
