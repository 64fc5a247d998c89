#include "root/ClassFactory.h"

#include <map>
#include <mutex>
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

ObjectReader FindReader(std::string_view className) {
  ReaderTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto found = table.readers.find(className);
  return found == table.readers.end() ? ObjectReader{} : found->second;
}

ReaderRegistration::ReaderRegistration(std::string className, ObjectReader reader)
    : fClassName(std::move(className)) {
  RegisterReader(fClassName, std::move(reader));
}

ReaderRegistration::~ReaderRegistration() {
  UnregisterReader(fClassName);
}

} // namespace root
