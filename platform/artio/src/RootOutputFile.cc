#include "art_root_io/RootOutputFile.h"

#include "TClass.h"
#include "TFile.h"
#include "art/Framework/Core/DictionaryLoader.h"
#include "art/Framework/IO/PartialOutputFile.h"
#include "art/Framework/Principal/Principal.h"
#include "art/Framework/Principal/ProductRegistry.h"
#include "canvas/Utilities/Exception.h"
#include "messagefacility/MessageLogger/MessageLogger.h"

#include <algorithm>

namespace art::root_io {

namespace {

/// Loads the dictionaries of a product type and its wrapper; a type without one is an error
/// that names it.
const TClass& WrapperClass(const std::string& productType) {
  const std::string wrapper = WrapperName(productType);
  DictionaryLoader::load(productType);
  DictionaryLoader::load(wrapper);
  const TClass* description = TClass::GetClass(wrapper);
  if (description == nullptr) {
    throw Exception(errors::DictionaryNotFound)
        << "No dictionary for the product type " << productType << " (class " << wrapper
        << " is not registered): it cannot be stored\n";
  }
  return *description;
}

const char* AuxiliaryClass(BranchType type) {
  return type == InEvent    ? "art::EventAuxiliary"
         : type == InSubRun ? "art::SubRunAuxiliary"
                            : "art::RunAuxiliary";
}

int CompressionOf(const TClass& wrapper, int fileCompression) {
  const auto level = wrapper.GetProperty("compression");
  if (!level)
    return fileCompression;
  try {
    const int value = std::stoi(*level);
    if (value < 0 || value > 9)
      throw std::out_of_range("level");
    return value == 0 ? 0 : 100 + value;
  } catch (const std::exception&) {
    throw Exception(errors::Configuration)
        << "class " << wrapper.GetName() << ": property compression \"" << *level
        << "\" is not a level from 0 to 9\n";
  }
}

} // namespace

struct RootOutputFile::TreeState {
  BranchType branchType;
  std::unique_ptr<OutputTree> tree;
  std::vector<BranchDescription const*> products;
  std::vector<const TClass*> wrappers;
  std::vector<void*> emptyWrappers; // written for absent products
  std::size_t registrySize = 0;     // registry size when the branches were last compared
  ~TreeState() {
    for (std::size_t i = 0; i < emptyWrappers.size(); ++i)
      wrappers[i]->Destructor(emptyWrappers[i]);
  }
};

RootOutputFile::RootOutputFile(const std::string& fileName, int compressionLevel, Selector keep)
    : fFileName(fileName),
      fCompression(compressionLevel <= 0 ? 0 : 100 + std::min(compressionLevel, 9)),
      fKeep(std::move(keep)),
      fPartial(std::make_unique<PartialOutputFile>(fileName, "RootOutput")) {
  // The file, and its errors, name the final name rather than the temporary one.
  fFile = TFile::RecreateAs(fPartial->temporaryName(), fileName.c_str(), "", fCompression);
  if (fFile->IsZombie()) {
    throw Exception(errors::FileOpenError)
        << "RootOutput cannot create " << fileName << ": " << fFile->GetErrorMessage() << "\n";
  }
}

// A file that was not closed is not finished: the temporary file goes with fPartial and the
// final name keeps what it held.
RootOutputFile::~RootOutputFile() = default;

RootOutputFile::TreeState& RootOutputFile::Prepare(Principal const& principal) {
  const BranchType type = principal.branchType();
  for (auto& state : fTrees) {
    if (state->branchType == type)
      return *state;
  }
  auto state = std::make_unique<TreeState>();
  state->branchType = type;
  state->tree = std::make_unique<OutputTree>(*fFile, TreeName(type), "");
  state->tree->AddBranch(AuxiliaryBranch(type), AuxiliaryClass(type), fCompression);
  for (BranchDescription const& description : principal.productRegistry().all()) {
    if (description.branchType() != type || !fKeep(description))
      continue;
    const TClass& wrapper = WrapperClass(description.producedClassName());
    state->tree->AddBranch(description.branchName(), wrapper.GetName(),
                           CompressionOf(wrapper, fCompression));
    state->products.push_back(&description);
    state->wrappers.push_back(&wrapper);
    state->emptyWrappers.push_back(wrapper.New());
    StoredProduct stored;
    stored.branchType = type;
    stored.className = description.producedClassName();
    stored.moduleLabel = description.moduleLabel();
    stored.instanceName = description.productInstanceName();
    stored.processName = description.processName();
    stored.productID = description.productID().value();
    stored.branchName = description.branchName();
    fMetadata.products.push_back(stored);
  }
  // The history names every process that worked on the data, this one included.
  fMetadata.processHistory = principal.productRegistry().processHistory();
  const std::string& current = principal.productRegistry().processName();
  if (std::find(fMetadata.processHistory.begin(), fMetadata.processHistory.end(), current) ==
      fMetadata.processHistory.end()) {
    fMetadata.processHistory.push_back(current);
  }
  state->registrySize = principal.productRegistry().size();
  fTrees.push_back(std::move(state));
  return *fTrees.back();
}

void RootOutputFile::Write(Principal const& principal, const void* auxiliary) {
  TreeState& state = Prepare(principal);
  // Product kinds that appear after the tree's first entry (a later input file) cannot get a
  // branch any more: say so once rather than drop them silently.
  const auto& registered = principal.productRegistry().all();
  if (registered.size() != state.registrySize) {
    // The registry only grows: the kinds after the first state.registrySize are new.
    const std::size_t known = state.registrySize;
    state.registrySize = registered.size();
    for (std::size_t index = known; index < registered.size(); ++index) {
      BranchDescription const& description = registered[index];
      if (description.branchType() != state.branchType || !fKeep(description))
        continue;
      mf::LogWarning("RootOutput")
          << "product " << description.branchName() << " appeared after the first entry of tree "
          << TreeName(state.branchType) << " in " << fFileName << "; it is not stored";
    }
  }
  std::vector<const void*> objects;
  objects.reserve(state.products.size() + 1);
  objects.push_back(auxiliary);
  for (std::size_t i = 0; i < state.products.size(); ++i) {
    EDProduct const* product = principal.product(*state.products[i]);
    objects.push_back(product != nullptr ? dynamic_cast<const void*>(product)
                                         : state.emptyWrappers[i]);
  }
  state.tree->Fill(objects);
}

void RootOutputFile::Close() {
  if (fClosed)
    return;
  fClosed = true;
  fPartial->closeAndReplace([this] {
    for (auto& state : fTrees)
      state->tree->Finish();
    // A tree that never got an entry (no event selected, say) is still written, so that the
    // file is an event file with no entries rather than no event file at all.
    for (BranchType type : {InEvent, InSubRun, InRun}) {
      const bool written = std::any_of(fTrees.begin(), fTrees.end(), [type](const auto& state) {
        return state->branchType == type;
      });
      if (written)
        continue;
      OutputTree empty(*fFile, TreeName(type), "");
      empty.AddBranch(AuxiliaryBranch(type), AuxiliaryClass(type), fCompression);
      empty.Finish();
    }
    fMetadata.Write(*fFile);
    fFile->Close();
  });
}

} // namespace art::root_io
