/*
 * Collects the StreamerInfo records needed to describe some classes, with no duplicate class name
 * and version. Add stores a record and then, through AddDependencies, every registered class its
 * elements name: bases, TString for string members, and classes in object, STL and loop type
 * names. AddClass fetches each of these from the registry. Keep and Merge add records without
 * following dependencies.
 */
#include "root/StreamerInfoSet.h"

#include "root/StreamerInfoRegistry.h"

#include <algorithm>
#include <stdexcept>

namespace root {

namespace {
// Class names a type name may refer to: "TH1D*" -> TH1D, "vector<P3>" -> vector, P3.
std::vector<std::string> ReferencedClasses(const std::string& typeName) {
  std::vector<std::string> names;
  std::string current;
  for (const char c : typeName) {
    // A separator ends a name, so "std::map<int, P3>" gives "std::map", "int" and "P3"; namespace
    // qualifiers stay attached.
    if (c == '<' || c == '>' || c == ',' || c == '*' || c == ' ' || c == '&') {
      if (!current.empty())
        names.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty())
    names.push_back(current);
  return names;
}
} // namespace

void StreamerInfoSet::AddClass(const std::string& className) {
  StreamerInfo info;
  if (!FindStreamerInfo(className, info))
    throw std::out_of_range("no StreamerInfo registered for class " + className);
  Add(info);
}

void StreamerInfoSet::Add(const StreamerInfo& info) {
  // This check also ends recursion when a class refers back to one already added.
  if (Contains(info.className, info.classVersion))
    return;
  // The record is stored before its dependencies, so a class comes before the classes it refers
  // to.
  fInfos.push_back(info);
  AddDependencies(info);
}

void StreamerInfoSet::Keep(const StreamerInfo& info) {
  if (!Contains(info.className, info.classVersion))
    fInfos.push_back(info);
}

void StreamerInfoSet::Merge(const StreamerInfoSet& other) {
  for (const StreamerInfo& info : other.fInfos)
    Keep(info);
}

bool StreamerInfoSet::Contains(const std::string& className) const {
  return std::any_of(fInfos.begin(), fInfos.end(),
                     [&](const StreamerInfo& info) { return info.className == className; });
}

bool StreamerInfoSet::Contains(const std::string& className, std::int32_t version) const {
  return std::any_of(fInfos.begin(), fInfos.end(), [&](const StreamerInfo& info) {
    return info.classVersion == version && info.className == className;
  });
}

void StreamerInfoSet::AddDependencies(const StreamerInfo& info) {
  using Kind = StreamerElement::Kind;
  for (const StreamerElement& element : info.elements) {
    std::vector<std::string> names;
    switch (element.kind) {
    case Kind::Base:
      names.push_back(element.name);
      break;
    case Kind::String:
      names.emplace_back("TString");
      break;
    case Kind::Object:
    case Kind::ObjectAny:
    case Kind::ObjectPointer:
    case Kind::ObjectAnyPointer:
    case Kind::STL:
    case Kind::Loop:
      names = ReferencedClasses(element.typeName);
      break;
    default:
      break;
    }
    // Only names with a registered record are followed, so names like "int" are dropped and
    // AddClass does not throw here.
    for (const std::string& name : names)
      if (HasStreamerInfo(name))
        AddClass(name);
  }
}

} // namespace root
