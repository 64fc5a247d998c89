/*
 * Reads single entries of a tree's unsplit object branches by reading their baskets from the file
 * itself. ReadEntry gets the branch's state (made by State on first use and kept by name), finds
 * the basket holding the entry from the branch's first-entry table, and loads it with LoadBasket
 * only when a different basket than the cached one is needed. LoadBasket reads the basket record
 * and checks and copies its entry-offset table. ReadEntry then hands the entry's bytes to the
 * streamer and requires that it consumes exactly them. The InputTree owns the TTree it found.
 */
#include "art_root_io/InputTree.h"

#include "TBranch.h"
#include "TFile.h"
#include "TTree.h"
#include "root/IOError.h"
#include "root/ReadBuffer.h"
#include "root/persist/ObjectStreamer.h"

#include <algorithm>

namespace art::root_io {

// starts[i] to starts[i+1] are the bytes of entry i within the payload; the last element is the
// end of the entry data.
struct InputTree::Basket {
  root::detail::KeyRecord record;
  std::int32_t keyLength = 0;
  std::int32_t entries = 0;
  std::vector<std::int32_t> starts; // payload offsets of each entry, plus the end of the data
};

struct InputTree::BranchState {
  std::string name;
  TBranch* branch = nullptr;
  // -1 while no basket is fully loaded, so the cached basket is used only after a complete load.
  int loadedIndex = -1;
  Basket basket;
};

InputTree::InputTree(TFile& file, const std::string& name) : fFile(file), fName(name) {
  TObject* object = fFile.Get(name.c_str());
  // Only an object whose class is exactly TTree is accepted.
  if (object == nullptr || std::string(object->ClassName()) != "TTree") {
    throw root::IOError(fFile.GetName(), -1, "has no tree " + name);
  }
  fTree.reset(static_cast<TTree*>(object));
  // Detached from the file's directory, so that only fTree owns the tree.
  fTree->SetDirectory(nullptr);
}

InputTree::~InputTree() = default;

long long InputTree::GetEntries() const {
  return fTree->GetEntries();
}

bool InputTree::HasBranch(const std::string& branchName) const {
  return fTree->GetBranch(branchName.c_str()) != nullptr;
}

// States are kept in unique_ptrs, so the reference returned stays valid as more branches are
// added. A missing branch throws and caches nothing.
InputTree::BranchState& InputTree::State(const std::string& branchName) {
  if (const auto found = fStates.find(branchName); found != fStates.end())
    return *found->second;
  TBranch* branch = fTree->GetBranch(branchName.c_str());
  if (branch == nullptr) {
    throw root::IOError(fFile.GetName(), -1, "tree " + fName + " has no branch " + branchName);
  }
  auto state = std::make_unique<BranchState>();
  state->name = branchName;
  state->branch = branch;
  return *fStates.emplace(branchName, std::move(state)).first->second;
}

void InputTree::LoadBasket(BranchState& state, int index) {
  const std::string where =
      "tree " + fName + ", branch " + state.name + ", basket " + std::to_string(index);
  const auto& seeks = state.branch->GetBasketSeek();
  const auto& bytes = state.branch->GetBasketBytes();
  if (static_cast<std::size_t>(index) >= seeks.size() ||
      static_cast<std::size_t>(index) >= bytes.size()) {
    throw root::IOError(fFile.GetName(), -1, where + ": missing from the basket table");
  }
  // The basket read before is replaced; its storage is reused.
  state.loadedIndex = -1;
  Basket& basket = state.basket;
  basket.starts.clear();
  fFile.ReadKeyRecord(seeks[static_cast<std::size_t>(index)],
                      bytes[static_cast<std::size_t>(index)], basket.record);
  const std::int64_t seek = seeks[static_cast<std::size_t>(index)];
  basket.keyLength = basket.record.header.keylen;
  root::ReadBuffer extra(basket.record.extraHeader, 0, fFile.GetName(), seek);
  extra.ReadShort();
  extra.ReadInt();
  const std::int32_t entryOffsetLen = extra.ReadInt();
  basket.entries = extra.ReadInt();
  const std::int32_t last = extra.ReadInt();
  const std::vector<std::uint8_t>& payload = basket.record.payload;
  // The entry data ends where the offset table starts, at `last`, counted from the key's start.
  // Example: keyLength 80 and last 1080 give 1000 data bytes, and the payload must hold at least
  // 1004 bytes so the table's count can be read.
  const std::int64_t dataLength = static_cast<std::int64_t>(last) - basket.keyLength;
  if (entryOffsetLen <= 0 || basket.entries < 0 || dataLength < 0 ||
      dataLength + 4 > static_cast<std::int64_t>(payload.size())) {
    throw root::IOError(fFile.GetName(), seek,
                        where + ": basket header does not describe an object branch's entries");
  }
  root::ReadBuffer offsets(payload, basket.keyLength, fFile.GetName(), seek);
  offsets.SetOffset(static_cast<std::size_t>(dataLength));
  const std::int32_t count = offsets.ReadInt();
  // The table holds one slot per entry plus one more, so a basket of 5 entries must show 6.
  if (count != basket.entries + 1) {
    throw root::IOError(fFile.GetName(), seek,
                        where + ": entry table has " + std::to_string(count) + " slots for " +
                            std::to_string(basket.entries) + " entries");
  }
  std::int32_t previous = 0;
  for (std::int32_t i = 0; i < basket.entries; ++i) {
    // The table's offsets count from the key's start; subtracting keyLength makes them payload
    // offsets. Each must be no less than the one before and no beyond the data end.
    const std::int32_t start = offsets.ReadInt() - basket.keyLength;
    if (start < previous || start > dataLength) {
      throw root::IOError(fFile.GetName(), seek,
                          where + ": entry " + std::to_string(i) + " starts outside its data");
    }
    basket.starts.push_back(start);
    previous = start;
  }
  // The closing boundary lets the last entry's size be found the same way as every other's.
  basket.starts.push_back(static_cast<std::int32_t>(dataLength));
  state.loadedIndex = index;
}

void InputTree::ReadEntry(const std::string& branchName, long long entry,
                          const std::string& className, root::persist::ObjectStreamer& streamer,
                          void* object) {
  BranchState& state = State(branchName);
  const auto& firstEntries = state.branch->GetBasketEntry();
  const int baskets = state.branch->GetWriteBasket();
  if (entry < 0 || entry >= state.branch->GetEntries()) {
    throw root::IOError(fFile.GetName(), -1,
                        "tree " + fName + ", branch " + branchName + " has no entry " +
                            std::to_string(entry));
  }
  // The basket holding the entry: the last whose first entry is not beyond it, among the
  // written baskets (their first entries, then the end).
  const std::size_t slots =
      std::min(firstEntries.size(), static_cast<std::size_t>(std::max(baskets, 0)) + 1);
  const auto bound = std::upper_bound(
      firstEntries.begin(), firstEntries.begin() + static_cast<std::ptrdiff_t>(slots), entry);
  const auto slot = static_cast<std::size_t>(bound - firstEntries.begin());
  const int index = slot >= 1 && slot < slots ? static_cast<int>(slot) - 1 : -1;
  if (index < 0) {
    throw root::IOError(fFile.GetName(), -1,
                        "tree " + fName + ", branch " + branchName + ": no basket holds entry " +
                            std::to_string(entry));
  }
  if (state.loadedIndex != index)
    LoadBasket(state, index);
  const Basket& basket = state.basket;
  const long long local = entry - firstEntries[static_cast<std::size_t>(index)];
  // The first-entry table and the basket's own entry count must agree.
  if (local >= basket.entries) {
    throw root::IOError(fFile.GetName(), -1,
                        "tree " + fName + ", branch " + branchName + ": basket " +
                            std::to_string(index) + " holds " + std::to_string(basket.entries) +
                            " entries, entry " + std::to_string(entry) + " was expected in it");
  }
  const auto begin = static_cast<std::size_t>(basket.starts[static_cast<std::size_t>(local)]);
  const auto end = static_cast<std::size_t>(basket.starts[static_cast<std::size_t>(local) + 1]);
  // The span ends at the entry's end, so the streamer cannot read into the next entry or the
  // offset table.
  const std::span<const std::uint8_t> data(basket.record.payload.data(), end);
  root::ReadBuffer buffer(data, basket.keyLength, fFile.GetName(), basket.record.header.seekKey);
  buffer.SetOffset(begin);
  streamer.ReadMembers(buffer, className, object);
  // A record that takes fewer or more bytes than the entry holds is reported through Fail with
  // both sizes.
  if (buffer.Offset() != end) {
    buffer.Fail("entry " + std::to_string(entry) + " of branch " + branchName + " holds " +
                std::to_string(end - begin) + " bytes, its record took " +
                std::to_string(buffer.Offset() - begin));
  }
}

} // namespace art::root_io
