#pragma once
// Input sources. A source plug-in exports, with C linkage,
//   art::InputSource* make(fhicl::ParameterSet const&, art::InputSourceDescription&)
// returning a new source owned by the caller (see DEFINE_ART_INPUT_SOURCE).

#include "art/Framework/Core/FileBlock.h"
#include "art/Framework/Principal/EventPrincipal.h"
#include "art/Framework/Principal/RunPrincipal.h"
#include "art/Framework/Principal/SubRunPrincipal.h"

#include <memory>

namespace art {

/// Delivers the job's runs, subruns and events. The framework asks nextItemType() and then reads
/// the item it names; a new run or subrun ends the open subrun (and run). Principals it returns
/// belong to the framework; the products in them are the stored ones (or are read on demand
/// through a DelayedReader the source installs). Event limits (maxEvents) and skipping (--nskip)
/// are applied by the framework, for every source.
class InputSource {
public:
  enum ItemType { IsStop, IsFile, IsRun, IsSubRun, IsEvent };

  virtual ~InputSource() = default;

  /// What comes next.
  virtual ItemType nextItemType() = 0;
  /// Opens the next file (after IsFile).
  virtual std::unique_ptr<FileBlock> readFile() { return nullptr; }
  /// Closes the current file (before the next IsFile or at the end).
  virtual void closeFile() {}
  /// Reads the new run (after IsRun).
  virtual std::unique_ptr<RunPrincipal> readRun() = 0;
  /// Reads the new subrun of `run` (after IsSubRun).
  virtual std::unique_ptr<SubRunPrincipal> readSubRun(RunPrincipal const& run) = 0;
  /// Reads the next event of `subRun` (after IsEvent).
  virtual std::unique_ptr<EventPrincipal> readEvent(SubRunPrincipal const& subRun) = 0;
  virtual void beginJob() {}
  virtual void endJob() {}
};

} // namespace art

#define DEFINE_ART_INPUT_SOURCE(klass)                                                             \
  extern "C" art::InputSource* make(fhicl::ParameterSet const& pset,                               \
                                    art::InputSourceDescription& description) {                    \
    return std::make_unique<klass>(pset, description).release();                                   \
  }
