/*
 * Turns registered class descriptions into ROOT StreamerInfo records. A Builder first reduces a
 * class to a layout of base names and members, taken from a stored form when the lookup gives one
 * and otherwise from the registered bases and data members. It then maps each base and member to a
 * StreamerElement and computes the record's checksum, feeding it the checksums of registered
 * bases, which it gets by building their own full records. Registration walks the classes a
 * description stores depth first, registering them before the description itself and skipping any
 * already visited.
 */
#include "TClassStreamerInfo.h"

#include "TDataType.h"
#include "root/StreamerInfoRegistry.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <stdexcept>

namespace root {

namespace {

// Strips spaces only, not tabs: " ns::Hit " gives "ns::Hit".
std::string Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  return std::string(text);
}

bool IsStdString(const std::string& typeName) {
  return typeName == "std::string" || typeName == "string";
}

/// The class a pointer type points to ("ns::Hit*" -> "ns::Hit"), or "" for a type that is not a
/// pointer.
std::string Pointee(const std::string& typeName) {
  // Removes one level of pointer per call: "P3 *" gives "P3", and "P3**" gives "P3*".
  if (typeName.empty() || typeName.back() != '*')
    return {};
  return Trim(std::string_view(typeName).substr(0, typeName.size() - 1));
}

/// One base or member as the record describes it.
struct Part {
  std::string name;
  std::string typeName;
  // Array extents in declaration order; empty for a scalar and for every stored-form member.
  std::vector<int> dims;
  std::string title;
};

struct Layout {
  std::vector<std::string> bases;
  std::vector<Part> members;
};

// Keeps a reference to the lookup, so a Builder must not outlive the StoredFormLookup it was
// given; MakeStreamerInfo makes a temporary Builder for each call.
class Builder {
public:
  explicit Builder(const StoredFormLookup& storedForms) : fStoredForms(storedForms) {}

  StreamerInfo Make(const TClass& description) {
    if (description.GetClassVersion() < 0) {
      throw std::invalid_argument("class " + description.GetName() +
                                  " has a negative class version");
    }
    StreamerInfo info;
    info.className = StoredTypeName(description.GetName());
    // A class without a version of its own is stored as version 1, as ROOT does.
    info.classVersion = std::max<int>(1, description.GetClassVersion());
    const Layout layout = LayoutOf(description);
    // Keyed by the base element's stored name, the same string the checksum callback is asked
    // about.
    std::map<std::string, std::uint32_t> baseChecksums;
    for (const std::string& base : layout.bases) {
      info.elements.push_back(BaseElement(description, base));
      baseChecksums[info.elements.back().name] =
          static_cast<std::uint32_t>(info.elements.back().baseChecksum);
    }
    for (const Part& member : layout.members)
      info.elements.push_back(MemberElement(description, member));
    // A base missing from the map, or whose element carries a zero checksum, takes its checksum
    // from the StreamerInfo registry instead.
    info.checksum = info.ComputeChecksum([&](const std::string& base) -> std::uint32_t {
      const auto found = baseChecksums.find(base);
      return found != baseChecksums.end() && found->second != 0 ? found->second
                                                                : StreamerInfoChecksum(base);
    });
    return info;
  }

private:
  std::optional<StoredForm> FormOf(const TClass& description) const {
    // An empty lookup stores every class as registered.
    return fStoredForms ? fStoredForms(description) : std::nullopt;
  }

  Layout LayoutOf(const TClass& description) const {
    Layout layout;
    // A stored form replaces both the registered bases and the members; its members carry no
    // dimensions or titles.
    if (const std::optional<StoredForm> form = FormOf(description)) {
      layout.bases = form->bases;
      for (const auto& [name, typeName] : form->members)
        layout.members.push_back({name, typeName, {}, ""});
      return layout;
    }
    for (const TBaseClass& base : description.GetListOfBases())
      layout.bases.push_back(base.GetName());
    for (const TDataMember& member : description.GetListOfDataMembers()) {
      Part part{member.GetName(), member.GetTypeName(), {}, member.GetTitle()};
      for (int d = 0; d < member.GetArrayDim(); ++d)
        part.dims.push_back(member.GetMaxIndex(d));
      layout.members.push_back(std::move(part));
    }
    return layout;
  }

  // A registered base carries its own record's checksum; a ROOT class (TObject) its built-in
  // record's version.
  StreamerElement BaseElement(const TClass& owner, const std::string& baseName) {
    // A registered base is preferred over a ROOT class of the same name, and its version 0 becomes
    // 1, as in Make.
    if (const TClass* base = TClass::GetClass(baseName)) {
      StreamerElement element = StreamerElement::MakeBase(
          StoredTypeName(base->GetName()), std::max<int>(1, base->GetClassVersion()));
      // The base's whole record is built just to obtain its checksum, so each level of a hierarchy
      // is rebuilt for every class derived from it.
      element.baseChecksum = static_cast<std::int32_t>(Make(*base).checksum);
      return element;
    }
    StreamerInfo builtin;
    // Any other base must already have a record in the StreamerInfo registry, and the element
    // takes that record's version.
    if (!FindStreamerInfo(baseName, builtin)) {
      throw std::invalid_argument("class " + owner.GetName() + " refers to class " + baseName +
                                  ", which is not in the class registry");
    }
    return StreamerElement::MakeBase(baseName, builtin.classVersion);
  }

  // Checks run in a fixed order: fundamental types (the only ones allowed as arrays), std::string,
  // pointers, then registered classes, which become containers when they carry a collection
  // property and embedded objects otherwise.
  StreamerElement MemberElement(const TClass& owner, const Part& member) const {
    const std::string typeName = Trim(member.typeName);
    const auto refuse = [&](const std::string& why) {
      return std::invalid_argument("class " + owner.GetName() + ": member " + member.name + " " +
                                   why);
    };
    if (auto fundamental = TDataType::Find(typeName)) {
      const int dims = static_cast<int>(member.dims.size());
      if (dims > 5)
        throw refuse("has more than 5 array dimensions");
      // For double grid[2][3], length is 6, the size is 8 * 6 = 48 and the array length is 6; a
      // scalar keeps length 1 for the size but passes 0 as its array length.
      int length = 1;
      for (const int extent : member.dims)
        length *= extent;
      StreamerElement element = StreamerElement::MakeBasic(member.name, fundamental->GetType(),
                                                           fundamental->GetStreamerName(),
                                                           dims > 0 ? length : 0, member.title);
      element.size = static_cast<std::int32_t>(fundamental->Size()) * length;
      element.arrayDim = dims;
      // Cleared first so that slots past the last dimension stay zero.
      element.maxIndex = {};
      for (int d = 0; d < dims; ++d)
        element.maxIndex[static_cast<std::size_t>(d)] = member.dims[static_cast<std::size_t>(d)];
      return element;
    }
    if (!member.dims.empty()) {
      throw refuse("is an array of " + typeName +
                   "; only arrays of fundamental types are described");
    }
    if (IsStdString(typeName))
      return StreamerElement::MakeStdString(member.name, member.title);
    // A registered pointee gives an any-pointer element named with its stored name plus "*"
    // ("P3*"); a class known only to the StreamerInfo registry gives an object pointer.
    if (const std::string pointee = Pointee(typeName); !pointee.empty()) {
      if (const TClass* target = TClass::GetClass(pointee)) {
        StreamerElement element;
        element.kind = StreamerElement::Kind::ObjectAnyPointer;
        element.name = member.name;
        element.title = member.title;
        element.type = kAnyP;
        element.size = static_cast<std::int32_t>(sizeof(void*));
        element.typeName = StoredTypeName(target->GetName()) + "*";
        return element;
      }
      if (HasStreamerInfo(pointee))
        return StreamerElement::MakeObjectPointer(member.name, pointee, true, member.title);
      throw refuse("points to class " + pointee + ", which is neither registered nor a ROOT class");
    }
    const TClass* nested = TClass::GetClass(typeName);
    if (nested == nullptr) {
      throw refuse("has type " + typeName +
                   ", which is neither fundamental, std::string nor registered");
    }
    StreamerElement element;
    // A map is stored as kSTLmap and a vector as kSTLvector; a missing value_type reaches
    // ContentType as an empty name and yields kObject.
    if (const std::optional<std::string> kind = nested->GetProperty("collection")) {
      if (*kind != "vector" && *kind != "map") {
        throw refuse("is a container " + typeName + " of kind " + *kind +
                     "; only vector and map are described");
      }
      element = StreamerElement::MakeSTL(
          member.name, *kind == "map" ? kSTLmap : kSTLvector, StoredTypeName(nested->GetName()),
          ContentType(nested->GetProperty("value_type").value_or("")), member.title);
    } else {
      // The embedded object is marked as a TObject only through its stored form.
      const std::optional<StoredForm> form = FormOf(*nested);
      element = StreamerElement::MakeObject(member.name, StoredTypeName(nested->GetName()),
                                            form && form->isTObject, member.title);
    }
    // The registered size of the class, for containers and embedded objects alike: for a
    // registered vector that is sizeof(std::vector<int>), 24 bytes in the tests.
    element.size = static_cast<std::int32_t>(nested->Size());
    return element;
  }

  // The type code ROOT records for the elements of a container: a fundamental type's, a
  // pointer's, else kObject (also for std::string elements, as in ROOT's vector<string>).
  static std::int32_t ContentType(const std::string& valueType) {
    const std::string typeName = Trim(valueType);
    if (auto fundamental = TDataType::Find(typeName))
      return fundamental->GetType();
    if (const std::string pointee = Pointee(typeName); !pointee.empty()) {
      if (TClass::GetClass(pointee) != nullptr)
        return kAnyP;
      if (HasStreamerInfo(pointee))
        return kObjectP;
    }
    return kObject;
  }

  const StoredFormLookup& fStoredForms;
};

// The registered classes that `description` stores: bases, embedded classes, the elements of
// its containers and the classes it points to.
std::vector<const TClass*> StoredClasses(const TClass& description) {
  std::vector<const TClass*> classes;
  // Bases missing from the class registry are skipped and get no record here.
  for (const TBaseClass& base : description.GetListOfBases()) {
    if (const TClass* found = TClass::GetClass(base.GetName()))
      classes.push_back(found);
  }
  for (const TDataMember& member : description.GetListOfDataMembers()) {
    std::string typeName = Trim(member.GetTypeName());
    // Follows each member's type for up to 8 hops: each hop strips one pointer level, a registered
    // container leads on to its value_type, and the first registered non-container is recorded,
    // while a fundamental or unknown name ends the chain without a record. For std::vector<P3*>
    // with value_type "P3*", the second hop strips the pointer and records P3.
    for (int hops = 0; hops < 8 && !typeName.empty(); ++hops) {
      if (const std::string pointee = Pointee(typeName); !pointee.empty())
        typeName = pointee;
      const TClass* found = TDataType::Find(typeName) ? nullptr : TClass::GetClass(typeName);
      if (found == nullptr)
        break;
      const std::optional<std::string> valueType = found->GetProperty("value_type");
      // Containers are followed but never recorded, so they get no record of their own.
      if (!found->GetProperty("collection")) {
        classes.push_back(found);
        break;
      }
      typeName = Trim(valueType.value_or(""));
    }
  }
  return classes;
}

// Registers the records of the classes `description` stores not yet in `done`, then its own;
// returns its own.
StreamerInfo RegisterStored(const TClass& description, std::set<const TClass*>& done) {
  // Marked before recursing, so classes that store each other (A points to B, B points to A) still
  // end the recursion; every record here is built without stored forms.
  done.insert(&description);
  for (const TClass* stored : StoredClasses(description))
    if (done.count(stored) == 0)
      RegisterStored(*stored, done);
  StreamerInfo info = MakeStreamerInfo(description);
  RegisterStreamerInfo(info);
  return info;
}

} // namespace

// Removes "std::" only where it starts a name: "std::vector<std::string>" gives "vector<string>",
// while "mystd::x" and "a::std::b" stay as they are. After an erase the search resumes at the same
// position; otherwise it moves past the five skipped characters.
std::string StoredTypeName(std::string_view typeName) {
  std::string name(typeName);
  for (std::size_t at = name.find("std::"); at != std::string::npos; at = name.find("std::", at)) {
    const bool wordStart = at == 0 || !(std::isalnum(static_cast<unsigned char>(name[at - 1])) ||
                                        name[at - 1] == '_' || name[at - 1] == ':');
    if (wordStart) {
      name.erase(at, 5);
    } else {
      at += 5;
    }
  }
  return name;
}

StreamerInfo MakeStreamerInfo(const TClass& description, const StoredFormLookup& storedForms) {
  return Builder(storedForms).Make(description);
}

StreamerInfo RegisterClassStreamerInfo(const TClass& description) {
  std::set<const TClass*> done;
  return RegisterStored(description, done);
}

} // namespace root
