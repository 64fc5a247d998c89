/*
 * Keeps a process-wide registry of StreamerInfo records: built-in ones parsed once from a text
 * table, and user ones added or removed at run time. The table has '@' header lines giving class
 * name, version and checksum, each followed by element lines of seven '|'-separated fields that
 * ParseElement turns into elements. After parsing, the constructor fills in count versions and
 * computes any zero checksum. Every public function takes the registry mutex, and a user record
 * shadows a built-in one with the same name.
 */
#include "root/StreamerInfoRegistry.h"

#include "root/detail/BuiltinStreamerInfos.h"

#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace root {

namespace {

// Keeps empty fields, so n bars give n+1 fields, e.g. "a||b" gives "a", "" and "b".
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::string::size_type start = 0;
  while (true) {
    const auto bar = line.find('|', start);
    fields.push_back(line.substr(start, bar - start));
    if (bar == std::string::npos)
      break;
    start = bar + 1;
  }
  return fields;
}

// Finds key= by plain substring search in the extras; a value starting with '[' runs to the next
// ']' and may contain spaces, e.g. "maxidx=[3,4]" gives "3,4". A missing key gives an empty
// string, which callers treat as absent.
std::string ExtraValue(const std::string& extras, const std::string& key) {
  const auto at = extras.find(key + "=");
  if (at == std::string::npos)
    return {};
  const auto begin = at + key.size() + 1;
  if (extras[begin] == '[')
    return extras.substr(begin + 1, extras.find(']', begin) - begin - 1);
  return extras.substr(begin, extras.find(' ', begin) - begin);
}

StreamerElement ParseElement(const std::string& line) {
  using Kind = StreamerElement::Kind;
  static const std::map<std::string, Kind> kinds = {
      {"Base", Kind::Base},
      {"BasicType", Kind::BasicType},
      {"BasicPointer", Kind::BasicPointer},
      {"Object", Kind::Object},
      {"ObjectAny", Kind::ObjectAny},
      {"ObjectPointer", Kind::ObjectPointer},
      {"String", Kind::String},
      {"STL", Kind::STL},
      {"STLstring", Kind::STLString},
      {"Loop", Kind::Loop},
  };
  const std::vector<std::string> fields = SplitFields(line);
  // The seven fields are kind, name, type, size, type name, extras and title; any other count is a
  // table error.
  if (fields.size() != 7)
    throw std::logic_error("bad built-in StreamerInfo line: " + line);
  StreamerElement element;
  // at throws on an unknown kind word, and the map has no word for ObjectAnyPointer.
  element.kind = kinds.at(fields[0]);
  element.name = fields[1];
  element.type = std::stoi(fields[2]);
  element.size = std::stoi(fields[3]);
  element.typeName = fields[4];
  element.title = fields[6];
  const std::string& extras = fields[5];
  if (const std::string version = ExtraValue(extras, "baseversion"); !version.empty())
    element.baseVersion = std::stoi(version);
  if (const std::string count = ExtraValue(extras, "count"); !count.empty()) {
    // The value has the form name(Class), e.g. "fN(TH1)" gives countName "fN" and countClass
    // "TH1".
    const auto paren = count.find('(');
    element.countName = count.substr(0, paren);
    element.countClass = count.substr(paren + 1, count.size() - paren - 2);
  }
  if (const std::string length = ExtraValue(extras, "arrlen"); !length.empty())
    element.arrayLength = std::stoi(length);
  if (const std::string dim = ExtraValue(extras, "dim"); !dim.empty())
    element.arrayDim = std::stoi(dim);
  if (const std::string indices = ExtraValue(extras, "maxidx"); !indices.empty()) {
    std::istringstream in(indices);
    std::string item;
    std::size_t i = 0;
    while (std::getline(in, item, ',') && i < element.maxIndex.size())
      element.maxIndex[i++] = std::stoi(item);
  }
  if (const std::string stl = ExtraValue(extras, "stl"); !stl.empty())
    element.stlType = std::stoi(stl);
  if (const std::string ctype = ExtraValue(extras, "ctype"); !ctype.empty())
    element.contentType = std::stoi(ctype);
  return element;
}

// builtin is a std::map, so pointers into it stay valid when more records are emplaced; the
// constructor depends on this for current.
struct Registry {
  std::mutex mutex;
  std::map<std::string, StreamerInfo> builtin;
  std::map<std::string, StreamerInfo> user;

  Registry() {
    std::istringstream table(detail::BuiltinStreamerInfoTable());
    std::string line;
    // Element lines that appear before the first '@' header are dropped.
    StreamerInfo* current = nullptr;
    std::vector<std::string> order;
    while (std::getline(table, line)) {
      if (line.empty())
        continue;
      if (line[0] == '@') {
        std::istringstream header(line.substr(1));
        StreamerInfo info;
        std::string checksum;
        header >> info.className >> info.classVersion >> checksum;
        // Base 0 accepts the checksum in decimal or with a 0x prefix.
        info.checksum = static_cast<std::uint32_t>(std::stoul(checksum, nullptr, 0));
        order.push_back(info.className);
        current = &builtin.emplace(info.className, std::move(info)).first->second;
      } else if (current != nullptr) {
        current->elements.push_back(ParseElement(line));
      }
    }
    // countVersion is taken from the count class's built-in record, and at throws if that class
    // has no header in the table.
    for (auto& [name, info] : builtin) {
      for (StreamerElement& element : info.elements)
        if (!element.countClass.empty())
          element.countVersion = builtin.at(element.countClass).classVersion;
    }
    // Records whose checksum no genuine file showed: compute them in order (bases first).
    for (const std::string& name : order) {
      StreamerInfo& info = builtin.at(name);
      // TString keeps a zero checksum. A base missing from builtin contributes 0 to the lambda.
      if (info.checksum == 0 && name != "TString")
        info.checksum = info.ComputeChecksum([this](const std::string& base) {
          auto found = builtin.find(base);
          return found == builtin.end() ? 0u : found->second.checksum;
        });
    }
  }

  // User records are checked first, so registering a class changes what lookups return without
  // touching the table.
  const StreamerInfo* Find(const std::string& className) const {
    if (auto found = user.find(className); found != user.end())
      return &found->second;
    if (auto found = builtin.find(className); found != builtin.end())
      return &found->second;
    return nullptr;
  }
};

Registry& TheRegistry() {
  // C++ runs this initialization once, even when first calls happen at the same time, so the table
  // is parsed only once.
  static Registry registry;
  return registry;
}

} // namespace

void RegisterStreamerInfo(const StreamerInfo& info) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  // Replaces any earlier user record of this class; a built-in record is shadowed, not changed.
  registry.user[info.className] = info;
}

void UnregisterStreamerInfo(const std::string& className) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.user.erase(className);
}

// Copies the record into out while holding the lock; out is left untouched when false is returned.
bool FindStreamerInfo(const std::string& className, StreamerInfo& out) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  const StreamerInfo* info = registry.Find(className);
  if (info == nullptr)
    return false;
  out = *info;
  return true;
}

bool HasStreamerInfo(const std::string& className) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  return registry.Find(className) != nullptr;
}

// An unknown class returns 0, which cannot be told apart from a record whose checksum is 0.
std::uint32_t StreamerInfoChecksum(const std::string& className) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  const StreamerInfo* info = registry.Find(className);
  return info ? info->checksum : 0;
}

} // namespace root
