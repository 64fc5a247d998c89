#include "root/ClassFactory.h"

#include <dlfcn.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace root {

namespace {
struct ReaderTable {
  std::mutex mutex;
  std::map<std::string, ObjectReader, std::less<>> readers;
};
ReaderTable& Table() {
  static ReaderTable table;
  return table;
}
} // namespace

void RegisterReader(const std::string& className, ObjectReader reader) {
  ReaderTable& table = Table();
  std::lock_guard lock(table.mutex);
  table.readers[className] = std::move(reader);
}

void UnregisterReader(const std::string& className) {
  ReaderTable& table = Table();
  std::lock_guard lock(table.mutex);
  table.readers.erase(className);
}

namespace {

ObjectReader Lookup(std::string_view className) {
  ReaderTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto found = table.readers.find(className);
  return found == table.readers.end() ? ObjectReader{} : found->second;
}

/// Loads, once, the libraries of the layers above this one whose static initialisers register
/// readers (ROOT_READER_LIBRARIES, file names separated by ':'), from the folder this library
/// was loaded from: a program that links them without calling them has them dropped by a linker
/// that keeps only the libraries a program uses.
void LoadReaderLibraries() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::string folder;
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&Lookup), &self) != 0 && self.dli_fname != nullptr) {
      folder = self.dli_fname;
      folder.erase(folder.find_last_of('/') + 1);
    }
    std::string_view names = ROOT_READER_LIBRARIES;
    while (!names.empty()) {
      const std::size_t colon = names.find(':');
      const std::string path = folder + std::string(names.substr(0, colon));
      names.remove_prefix(colon == std::string_view::npos ? names.size() : colon + 1);
      if (dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL) == nullptr)
        std::fprintf(stderr, "Warning in <TClass::Init>: cannot load the readers of %s: %s\n",
                     path.c_str(), dlerror());
    }
  });
}

} // namespace

ObjectReader FindReader(std::string_view className) {
  if (ObjectReader reader = Lookup(className))
    return reader;
  LoadReaderLibraries();
  return Lookup(className);
}

ReaderRegistration::ReaderRegistration(std::string className, ObjectReader reader)
    : fClassName(std::move(className)) {
  RegisterReader(fClassName, std::move(reader));
}

ReaderRegistration::~ReaderRegistration() {
  UnregisterReader(fClassName);
}

} // namespace root
