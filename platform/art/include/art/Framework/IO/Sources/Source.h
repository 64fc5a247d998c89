#pragma once

#include "art/Framework/Core/FileBlock.h"
#include "art/Framework/Core/InputSource.h"
#include "art/Framework/Core/InputSourceDescription.h"
#include "art/Framework/Core/ProductRegistryHelper.h"
#include "art/Framework/IO/Sources/SourceHelper.h"
#include "art/Framework/Principal/ProductRegistry.h"
#include "fhiclcpp/ParameterSet.h"

#include <memory>
#include <string>
#include <vector>

namespace art {

namespace detail {
/// Throws LogicError: a driver's readFile gave no file block.
[[noreturn]] void throwNoFileBlock();
} // namespace detail

/// The generic input source over a driver class T, which provides
///   T(fhicl::ParameterSet const&, ProductRegistryHelper&, SourceHelper const&)
///   void readFile(std::string const& name, FileBlock*& block)       // new block, owned by us
///   bool readNext(RunPrincipal const* run, SubRunPrincipal const* subRun,
///                 RunPrincipal*& newRun, SubRunPrincipal*& newSubRun,
///                 EventPrincipal*& newEvent)                         // false: input ended
///   void closeCurrentFile()
/// Source keys: fileNames (list, default empty: each handed to readFile in turn), maxSubRuns
/// (-1: no limit; the input ends before a run or subrun beyond it, so 0 delivers nothing) and
/// maxEvents (-1: no limit; the framework applies it).
template <class T> class Source : public InputSource {
public:
  Source(fhicl::ParameterSet const& pset, InputSourceDescription& description)
      : sourceHelper_{description} {
    // In this order: the driver declares its products, then the source keys are read.
    driver_ = std::make_unique<T>(pset, registryHelper_, sourceHelper_);
    fileNames_ = pset.get<std::vector<std::string>>("fileNames", {});
    maxSubRuns_ = pset.get<long>("maxSubRuns", -1);
    pset.get<long>("maxEvents", -1); // read here for its type check; the framework applies it
    registryHelper_.registerProducts(description.productRegistry);
  }

  ItemType nextItemType() override {
    while (true) {
      if (pendingRun_ || pendingSubRun_) {
        // With the subrun limit reached the input ends before anything of a new subrun (or of
        // a run that could only be empty) is delivered.
        if (maxSubRuns_ >= 0 && subRunsRead_ >= maxSubRuns_)
          return stop();
        return pendingRun_ ? IsRun : IsSubRun;
      }
      if (pendingEvent_)
        return IsEvent;
      if (!fileOpen_) {
        if (nextFile_ >= fileNames_.size())
          return IsStop;
        return IsFile;
      }
      RunPrincipal* run = nullptr;
      SubRunPrincipal* subRun = nullptr;
      EventPrincipal* event = nullptr;
      bool const more = driver_->readNext(currentRun_, currentSubRun_, run, subRun, event);
      pendingRun_.reset(run);
      pendingSubRun_.reset(subRun);
      pendingEvent_.reset(event);
      if (!more)
        closeFile(); // what it handed over with "false" is still delivered
    }
  }

  std::unique_ptr<FileBlock> readFile() override {
    FileBlock* block = nullptr;
    driver_->readFile(fileNames_.at(nextFile_++), block);
    if (block == nullptr)
      detail::throwNoFileBlock();
    fileOpen_ = true;
    return std::unique_ptr<FileBlock>{block};
  }

  void closeFile() override {
    if (!fileOpen_)
      return;
    driver_->closeCurrentFile();
    fileOpen_ = false;
  }

  std::unique_ptr<RunPrincipal> readRun() override {
    currentRun_ = pendingRun_.get();
    currentSubRun_ = nullptr;
    return std::move(pendingRun_);
  }

  std::unique_ptr<SubRunPrincipal> readSubRun(RunPrincipal const&) override {
    ++subRunsRead_;
    currentSubRun_ = pendingSubRun_.get();
    return std::move(pendingSubRun_);
  }

  std::unique_ptr<EventPrincipal> readEvent(SubRunPrincipal const&) override {
    return std::move(pendingEvent_);
  }

private:
  ItemType stop() {
    pendingRun_.reset();
    pendingSubRun_.reset();
    pendingEvent_.reset();
    closeFile();
    nextFile_ = fileNames_.size();
    return IsStop;
  }

  SourceHelper sourceHelper_;
  ProductRegistryHelper registryHelper_;
  std::unique_ptr<T> driver_;
  std::vector<std::string> fileNames_;
  long maxSubRuns_{-1};
  long subRunsRead_{0};
  std::size_t nextFile_{0};
  bool fileOpen_{false};
  // What the driver handed over and the framework has not read yet.
  std::unique_ptr<RunPrincipal> pendingRun_;
  std::unique_ptr<SubRunPrincipal> pendingSubRun_;
  std::unique_ptr<EventPrincipal> pendingEvent_;
  // The run and subrun the framework holds now (observers).
  RunPrincipal const* currentRun_{nullptr};
  SubRunPrincipal const* currentSubRun_{nullptr};
};

} // namespace art
