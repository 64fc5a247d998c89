// Feeds arbitrary bytes to the file reader: open, walk every directory, read every payload and
// every object whose class has a reader. Errors must come out as zombies or root::IOError.
#include "TFile.h"
#include "TKey.h"
#include "TList.h"
#include "root/IOError.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

void Walk(TDirectory* directory, int depth) {
  if (depth > 8) return;
  std::vector<std::string> subdirectories;
  for (TObject* element : *directory->GetListOfKeys()) {
    auto* key = static_cast<TKey*>(element);
    try {
      key->ReadPayload();
      if (std::string(key->GetClassName()) == "TDirectory") {
        subdirectories.emplace_back(key->GetName());
      } else {
        std::unique_ptr<TObject> object = key->ReadObject();
      }
    } catch (const root::IOError&) {
    }
  }
  for (const std::string& name : subdirectories) {
    try {
      if (TDirectory* subdirectory = directory->GetDirectory(name.c_str())) Walk(subdirectory, depth + 1);
    } catch (const root::IOError&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/root_io_fuzz_" + std::to_string(::getpid()) + ".root";
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, out);
    std::fclose(out);
  } else {
    return 0;
  }
  TFile file(path.c_str());
  if (!file.IsZombie()) Walk(&file, 0);
  return 0;
}
