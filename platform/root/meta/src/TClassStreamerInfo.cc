#include "TClassStreamerInfo.h"

#include "TDataType.h"
#include "root/StreamerInfoRegistry.h"

#include <algorithm>
#include <stdexcept>

namespace root {

namespace {

const TClass& RegisteredClass(const std::string& name, const std::string& user) {
  const TClass* found = TClass::GetClass(name);
  if (found == nullptr) {
    throw std::invalid_argument("class " + user + " refers to class " + name +
                                ", which is not in the class registry");
  }
  return *found;
}

StreamerElement MemberElement(const TClass& owner, const TDataMember& member) {
  const std::string& typeName = member.GetTypeName();
  if (auto fundamental = TDataType::Find(typeName)) {
    StreamerElement element;
    const int dims = member.GetArrayDim();
    if (dims > 5) {
      throw std::invalid_argument("class " + owner.GetName() + ": member " + member.GetName() +
                                  " has more than 5 array dimensions");
    }
    const int length = dims > 0 ? member.GetArrayLength() : 0;
    const int code = fundamental->GetType() + (dims > 0 ? TDataType::kOffsetFixedArray : 0);
    element = StreamerElement::MakeBasic(member.GetName(), fundamental->GetType(),
                                         fundamental->GetStreamerName(), length,
                                         member.GetTitle());
    element.type = code;
    element.size = static_cast<std::int32_t>(fundamental->Size()) * (dims > 0 ? length : 1);
    element.arrayDim = dims;
    element.maxIndex = {};
    for (int d = 0; d < dims; ++d) element.maxIndex[static_cast<std::size_t>(d)] = member.GetMaxIndex(d);
    return element;
  }
  if (member.GetArrayDim() > 0) {
    throw std::invalid_argument("class " + owner.GetName() + ": member " + member.GetName() +
                                " is an array of " + typeName +
                                "; only arrays of fundamental types are described");
  }
  if (typeName == "std::string" || typeName == "string") {
    return StreamerElement::MakeStdString(member.GetName(), member.GetTitle());
  }
  if (const TClass* nested = TClass::GetClass(typeName)) {
    StreamerElement element =
        StreamerElement::MakeObject(member.GetName(), typeName, false, member.GetTitle());
    element.size = static_cast<std::int32_t>(nested->Size());
    return element;
  }
  throw std::invalid_argument("class " + owner.GetName() + ": member " + member.GetName() +
                              " has type " + typeName +
                              ", which is neither fundamental, std::string nor registered");
}

}  // namespace

StreamerInfo MakeStreamerInfo(const TClass& description) {
  if (description.GetClassVersion() < 0) {
    throw std::invalid_argument("class " + description.GetName() + " has a negative class version");
  }
  StreamerInfo info;
  info.className = description.GetName();
  // A class without a version of its own is stored as version 1, as ROOT does.
  info.classVersion = std::max<int>(1, description.GetClassVersion());
  for (const TBaseClass& base : description.GetListOfBases()) {
    const TClass& baseClass = RegisteredClass(base.GetName(), description.GetName());
    info.elements.push_back(
        StreamerElement::MakeBase(base.GetName(), baseClass.GetClassVersion()));
  }
  for (const TDataMember& member : description.GetListOfDataMembers()) {
    info.elements.push_back(MemberElement(description, member));
  }
  info.checksum = info.ComputeChecksum(
      [](const std::string& name) { return StreamerInfoChecksum(name); });
  return info;
}

StreamerInfo RegisterClassStreamerInfo(const TClass& description) {
  for (const TBaseClass& base : description.GetListOfBases()) {
    RegisterClassStreamerInfo(RegisteredClass(base.GetName(), description.GetName()));
  }
  for (const TDataMember& member : description.GetListOfDataMembers()) {
    if (TDataType::Find(member.GetTypeName())) continue;
    if (const TClass* nested = TClass::GetClass(member.GetTypeName())) {
      RegisterClassStreamerInfo(*nested);
    }
  }
  StreamerInfo info = MakeStreamerInfo(description);
  RegisterStreamerInfo(info);
  return info;
}

}  // namespace root
