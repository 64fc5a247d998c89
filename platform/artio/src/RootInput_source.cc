// RootInput: reads event files written by RootOutput, one after the other.
//   fileNames  the files (vesk -s overrides them)
//   maxEvents, skipEvents  applied by the framework
// Every run and subrun a file stores is delivered in file order with its products, also those
// without events. Every product of a file is registered with the job's product registry under
// its stored ProductID, so Ptrs and associations written by an earlier job resolve; its
// dictionary is loaded before anything is read. A file that is not an event file, holds a product
// of a type without a dictionary, or stores a class differently from the dictionary is refused
// with a message naming the file and the type.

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
#include "messagefacility/MessageLogger/MessageLogger.h"
#include "root/persist/ObjectStreamer.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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

/// Where the next run or subrun comes from: its entry in tree Runs or SubRuns, or -1 when the
/// file stores none for it (it is then delivered without products).
template <class Auxiliary> struct Pending {
  long long entry = -1;
  Auxiliary auxiliary;
};

/// Warns about every file that source.fileNames names more than once (also under different
/// spellings of its path): its events would be read again.
void WarnAboutRepeatedFiles(const std::vector<std::string>& fileNames) {
  std::map<std::string, std::string> firstNameOf;
  for (const std::string& name : fileNames) {
    std::error_code ignored;
    std::string identity = std::filesystem::weakly_canonical(name, ignored).string();
    if (identity.empty())
      identity = name;
    const auto [first, added] = firstNameOf.emplace(identity, name);
    if (!added) {
      mf::LogWarning("RootInput") << "the input file " << name << " is given more than once"
                                  << (first->second == name ? ""
                                                            : " (also as " + first->second + ")")
                                  << "; its events are read again";
    }
  }
}

class RootInput : public InputSource {
public:
  RootInput(fhicl::ParameterSet const& pset, InputSourceDescription& description)
      : registry_(description.productRegistry),
        fileNames_(pset.get<std::vector<std::string>>("fileNames", {})) {
    if (fileNames_.empty()) {
      throw Exception(errors::Configuration)
          << "RootInput needs at least one file in source.fileNames (or -s FILE)\n";
    }
    WarnAboutRepeatedFiles(fileNames_);
    // The first file's products are known before the modules are made.
    openNext();
    // A process-name clash in any later file is found before any event is processed. A file that
    // cannot be opened now fails when its turn comes, as it would have.
    TDirectory::TContext keepCurrent;
    for (std::size_t later = 1; later < fileNames_.size(); ++later) {
      TFile file(fileNames_[later].c_str(), "READ");
      if (!file.IsZombie())
        RefuseProcessNameClash(fileNames_[later], root_io::FileMetadata::Read(file));
    }
  }

  /// The three trees are walked in step, in file order: each entry of Runs opens a run, which
  /// takes the following SubRuns entries of its run number; each subrun takes the following
  /// events of its run and subrun number. Runs and subruns without events are delivered too.
  /// Events (or subruns) whose subrun (or run) has no entry of its own are delivered in a
  /// subrun (or run) made for them, without products, with a warning.
  ItemType nextItemType() override {
    if (!next_) {
      next_ = decideNext();
    }
    return *next_;
  }

  std::unique_ptr<FileBlock> readFile() override {
    next_.reset();
    return std::make_unique<FileBlock>(fileNames_[nextFile_ - 1]);
  }

  void closeFile() override {
    next_.reset();
    closeCurrent();
  }

  std::unique_ptr<RunPrincipal> readRun() override {
    next_.reset();
    const RunAuxiliary& stored = pendingRun_.auxiliary;
    run_ = stored.run;
    runOpen_ = true;
    subRunOpen_ = false;
    auto run = std::make_unique<RunPrincipal>(RunID{run_}, Timestamp(stored.beginTime), registry_);
    run->setEndTime(Timestamp(stored.endTime));
    if (pendingRun_.entry >= 0) {
      readProducts(InRun, pendingRun_.entry, *run);
    }
    return run;
  }

  std::unique_ptr<SubRunPrincipal> readSubRun(RunPrincipal const& run) override {
    next_.reset();
    const SubRunAuxiliary& stored = pendingSubRun_.auxiliary;
    subRun_ = stored.subRun;
    subRunOpen_ = true;
    auto subRun = std::make_unique<SubRunPrincipal>(SubRunID{run_, subRun_},
                                                    Timestamp(stored.beginTime), registry_);
    subRun->setEndTime(Timestamp(stored.endTime));
    subRun->setRunPrincipal(&run);
    if (pendingSubRun_.entry >= 0) {
      readProducts(InSubRun, pendingSubRun_.entry, *subRun);
    }
    return subRun;
  }

  std::unique_ptr<EventPrincipal> readEvent(SubRunPrincipal const& subRun) override {
    next_.reset();
    const EventAuxiliary& stored = *peekEvent();
    auto event =
        std::make_unique<EventPrincipal>(EventID{stored.run, stored.subRun, stored.event},
                                         Timestamp(stored.time), stored.isRealData, registry_);
    event->setSubRunPrincipal(&subRun);
    readProducts(InEvent, nextEvent_, *event);
    ++nextEvent_;
    return event;
  }

private:
  ItemType decideNext() {
    while (true) {
      if (!file_) {
        if (nextFile_ >= fileNames_.size()) {
          return IsStop;
        }
        openNext();
      }
      if (!announced_) {
        announced_ = true;
        return IsFile;
      }
      if (runOpen_) {
        if (subRunOpen_) {
          const EventAuxiliary* event = peekEvent();
          if (event != nullptr && event->run == run_ && event->subRun == subRun_) {
            return IsEvent;
          }
          subRunOpen_ = false;
        }
        if (const SubRunAuxiliary* stored = peekSubRun();
            stored != nullptr && stored->run == run_) {
          pendingSubRun_ = {nextSubRun_++, *stored};
          return IsSubRun;
        }
        if (const EventAuxiliary* event = peekEvent(); event != nullptr && event->run == run_) {
          mf::LogWarning("RootInput")
              << "file " << currentName() << ": event " << event->run << ":" << event->subRun << ":"
              << event->event << " has no entry of its subrun in tree SubRuns (at entry "
              << nextSubRun_ << "); its subrun is delivered without products";
          pendingSubRun_ = {-1, SubRunAuxiliary{event->run, event->subRun, 0, 0}};
          return IsSubRun;
        }
        runOpen_ = false;
      }
      if (const RunAuxiliary* stored = peekRun()) {
        pendingRun_ = {nextRun_++, *stored};
        return IsRun;
      }
      if (const SubRunAuxiliary* stored = peekSubRun()) {
        mf::LogWarning("RootInput")
            << "file " << currentName() << ": subrun " << stored->run << ":" << stored->subRun
            << " has no entry of its run in tree Runs; its run is delivered without products";
        pendingRun_ = {-1, RunAuxiliary{stored->run, 0, 0}};
        return IsRun;
      }
      if (const EventAuxiliary* event = peekEvent()) {
        mf::LogWarning("RootInput")
            << "file " << currentName() << ": event " << event->run << ":" << event->subRun << ":"
            << event->event
            << " has no entry of its run in tree Runs; its run is delivered without products";
        pendingRun_ = {-1, RunAuxiliary{event->run, 0, 0}};
        return IsRun;
      }
      closeCurrent();
    }
  }

  /// The auxiliary record of the next unread entry of each tree, or null when the tree is done.
  const EventAuxiliary* peekEvent() {
    return peek(InEvent, nextEvent_, "art::EventAuxiliary", eventAuxiliary_);
  }
  const SubRunAuxiliary* peekSubRun() {
    return peek(InSubRun, nextSubRun_, "art::SubRunAuxiliary", subRunAuxiliary_);
  }
  const RunAuxiliary* peekRun() {
    return peek(InRun, nextRun_, "art::RunAuxiliary", runAuxiliary_);
  }

  template <class Auxiliary>
  const Auxiliary* peek(BranchType type, long long entry, const char* className,
                        std::pair<long long, Auxiliary>& cache) {
    if (entry >= trees_.at(type)->GetEntries()) {
      return nullptr;
    }
    if (cache.first != entry) {
      cache.first = -1;
      readObject(type, root_io::AuxiliaryBranch(type), entry, className, &cache.second, nullptr);
      cache.first = entry;
    }
    return &cache.second;
  }

  const std::string& currentName() const { return fileNames_[nextFile_ - 1]; }

  /// A process name already in the history of the file `name` would make this job's products
  /// collide with the stored ones of that process: Configuration error.
  void RefuseProcessNameClash(const std::string& name,
                              const root_io::FileMetadata& metadata) const {
    const std::vector<std::string>& history = metadata.processHistory;
    if (std::find(history.begin(), history.end(), registry_.processName()) == history.end())
      return;
    std::string processes;
    for (const std::string& process : history)
      processes += (processes.empty() ? "" : ", ") + process;
    throw Exception(errors::Configuration)
        << "This job's process name \"" << registry_.processName()
        << "\" is already in the process history of " << name << " (" << processes
        << "): give the job another process_name (--process-name NAME)\n";
  }

  void openNext() {
    const std::string& name = fileNames_[nextFile_++];
    auto file = std::make_unique<TFile>(name.c_str(), "READ");
    if (file->IsZombie()) {
      throw Exception(errors::FileOpenError)
          << "RootInput cannot open " << name << ": " << file->GetErrorMessage() << "\n";
    }
    root_io::FileMetadata metadata = root_io::FileMetadata::Read(*file);
    RefuseProcessNameClash(name, metadata);
    registry_.addProcessHistory(metadata.processHistory);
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
      BranchDescription const* description = nullptr;
      try {
        description = &registry_.addStored(
            BranchDescription(stored.branchType, stored.className, stored.moduleLabel,
                              stored.instanceName, stored.processName, typeid(void)),
            ProductID{stored.productID});
      } catch (const Exception& error) {
        throw Exception(errors::FileReadError) << "file " << name << ": " << error.message();
      }
      if (description->branchName() != stored.branchName) {
        throw Exception(errors::FileReadError)
            << "file " << name << ": product " << stored.branchName << " is named "
            << description->branchName() << " by its type, label, instance and process\n";
      }
      products.push_back({description, stored, wrapper});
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
    nextRun_ = 0;
    nextSubRun_ = 0;
    nextEvent_ = 0;
    runAuxiliary_.first = -1;
    subRunAuxiliary_.first = -1;
    eventAuxiliary_.first = -1;
    announced_ = false;
    runOpen_ = false;
    subRunOpen_ = false;
  }

  void closeCurrent() {
    trees_.clear();
    streamer_.reset();
    products_.clear();
    if (file_) {
      file_->Close();
    }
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
          << "RootInput: " << root_io::TreeName(type) << " entry " << entry << ", branch " << branch
          << ": " << error.what() << "\n";
    }
  }

  void readProducts(BranchType type, long long entry, Principal& principal) {
    for (const InputProduct& product : products_) {
      if (product.stored.branchType != type) {
        continue;
      }
      void* object = product.wrapper->New();
      std::unique_ptr<EDProduct> owned(static_cast<EDProduct*>(
          static_cast<void*>(static_cast<char*>(object) + baseOffset(*product.wrapper))));
      readObject(type, product.stored.branchName, entry, product.wrapper->GetName(), object,
                 static_cast<const EDProductGetter*>(&principal));
      if (owned->isPresent()) {
        principal.put(*product.description, std::move(owned));
      }
    }
  }

  static std::size_t baseOffset(const TClass& wrapper) {
    for (const TBaseClass& base : wrapper.GetListOfBases()) {
      if (base.GetName() == "art::EDProduct") {
        return base.GetDelta();
      }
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
  // Next unread entry of each tree, and the last auxiliary record read from it (entry, record).
  long long nextRun_ = 0;
  long long nextSubRun_ = 0;
  long long nextEvent_ = 0;
  std::pair<long long, RunAuxiliary> runAuxiliary_{-1, {}};
  std::pair<long long, SubRunAuxiliary> subRunAuxiliary_{-1, {}};
  std::pair<long long, EventAuxiliary> eventAuxiliary_{-1, {}};
  // What nextItemType() decided and the framework has not read yet.
  std::optional<ItemType> next_;
  Pending<RunAuxiliary> pendingRun_;
  Pending<SubRunAuxiliary> pendingSubRun_;
  bool announced_ = false;
  bool runOpen_ = false;
  bool subRunOpen_ = false;
  RunNumber_t run_ = 0;
  SubRunNumber_t subRun_ = 0;
};

} // namespace

} // namespace art

DEFINE_ART_INPUT_SOURCE(art::RootInput)
