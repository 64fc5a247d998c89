// Feeds arbitrary bytes to the file reader: open, walk every directory, read every payload and
// every object whose class has a reader, and use what was read: every cell of a histogram,
// every entry of a tree (up to a bound). Errors must come out as zombies or root::IOError.
#include "TFile.h"
#include "TH1.h"
#include "TKey.h"
#include "TList.h"
#include "TTree.h"
#include "root/IOError.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr long long kMaxEntries = 2000;
volatile double gSink = 0; // keeps the reads of histogram cells from being optimised away

void Use(TObject& object) {
  if (auto* histogram = dynamic_cast<TH1*>(&object)) {
    double sum = histogram->GetEntries() + histogram->GetMean();
    for (int bin = 0; bin < histogram->GetNcells(); ++bin)
      sum += histogram->GetBinContent(bin);
    gSink = sum;
  } else if (auto* tree = dynamic_cast<TTree*>(&object)) {
    const long long entries = std::min(tree->GetEntries(), kMaxEntries);
    for (long long entry = 0; entry < entries; ++entry)
      tree->GetEntry(entry);
  }
}

void Walk(TDirectory* directory, int depth) {
  if (depth > 8)
    return;
  std::vector<std::string> subdirectories;
  for (TObject* element : *directory->GetListOfKeys()) {
    auto* key = static_cast<TKey*>(element);
    try {
      key->ReadPayload();
      if (std::string(key->GetClassName()) == "TDirectory") {
        subdirectories.emplace_back(key->GetName());
      } else if (std::unique_ptr<TObject> object = key->ReadObject()) {
        Use(*object);
      }
    } catch (const root::IOError&) {
    }
  }
  for (const std::string& name : subdirectories) {
    try {
      if (TDirectory* subdirectory = directory->GetDirectory(name.c_str()))
        Walk(subdirectory, depth + 1);
    } catch (const root::IOError&) {
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = (std::filesystem::temp_directory_path() /
                                   ("root_io_fuzz_" + std::to_string(::getpid()) + ".root"))
                                      .string();
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, out);
    std::fclose(out);
  } else {
    return 0;
  }
  TFile file(path.c_str());
  if (!file.IsZombie())
    Walk(&file, 0);
  return 0;
}
