#pragma once

#include "root/StreamerInfo.h"
#include "root/StreamerInfoSet.h"

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class TClass;

namespace root {
class WriteBuffer;
class ReadBuffer;
} // namespace root

namespace root::persist {

struct ClassAccess;
struct TypePlan;

/// The generic member-wise streamer: writes and reads objects of any type known to the class
/// registry (TClass) and its side table (ClassAccess) in ROOT's encoding, and makes the
/// StreamerInfo records that describe what it writes.
///
/// Stored forms: fundamentals big-endian; std::string as a TString (a std::string member inside a
/// record of its own: byte count, version 6); fixed arrays inline; a class
/// as a record (byte count, class version) holding its bases' records and its members; a
/// container as a record (byte count, version 6) with an i32 count and the elements (each class
/// element a record of its own; a container element without a record; a map entry as the members
/// of its pair, key then value); a pointer to a registered class as
/// ROOT's object pointer (0 for null, else byte count, class tag, record); a pointer to a ROOT
/// object (TH2F*, or a TH1* holding a TH2F) through root_io's object-pointer writing, with the
/// object's dynamic class; reading accepts an object of the declared class or one derived from it.
///
/// A streamer caches what it resolved from the registry: keep one per file (or job) and drop it
/// before dictionaries are unloaded. Not thread-safe.
class ObjectStreamer {
public:
  ObjectStreamer();
  ~ObjectStreamer();
  ObjectStreamer(const ObjectStreamer&) = delete;
  ObjectStreamer& operator=(const ObjectStreamer&) = delete;

  /// Writes the object of registered type `typeName` at `object` as a stored record (a class or
  /// container record; a fundamental or string value as it is).
  void WriteObject(WriteBuffer& buffer, std::string_view typeName, const void* object);
  /// Reads a record written by WriteObject into the existing object at `object`. Before the first
  /// read of a type, the file's StreamerInfo records (SetStoredStreamerInfos) are checked against
  /// the registry. Throws PersistError (registry, version, member list) or root::IOError (bytes).
  void ReadObject(ReadBuffer& buffer, std::string_view typeName, void* object);

  /// Writes the members of the class object at `object` without its record header, as ROOT
  /// writes the object of an unsplit top-level branch.
  void WriteMembers(WriteBuffer& buffer, std::string_view className, const void* object);
  /// Reads what WriteMembers wrote (checks as ReadObject).
  void ReadMembers(ReadBuffer& buffer, std::string_view className, void* object);

  /// Adds to `infos` the StreamerInfo records of `typeName` and of every class it stores, the
  /// used classes first, and those of the ROOT objects written through pointers so far (their
  /// dynamic classes). Throws PersistError for a type that cannot be stored.
  void CollectStreamerInfos(std::string_view typeName, StreamerInfoSet& infos);
  /// The StreamerInfo record of the registered class `className` (not a container).
  StreamerInfo MakeStreamerInfo(std::string_view className);
  /// The name ROOT writes for a registered type: "std::" removed ("vector<int>", "string").
  static std::string StoredName(std::string_view typeName);

  /// The StreamerInfo records of the file being read, and its name for messages; reads check
  /// each class against them. Null: no check (free-standing buffers in tests of the encoding).
  void SetStoredStreamerInfos(const std::vector<StreamerInfo>* stored, std::string fileName);
  /// Checks `typeName` and every type it stores against the stored records now.
  void CheckStoredType(std::string_view typeName);

  /// An opaque pointer that custom readers may use (the framework passes the principal through
  /// which art::Ptrs read from a file resolve).
  void SetReadContext(const void* context) { fReadContext = context; }
  const void* ReadContext() const { return fReadContext; }

  /// Writes / reads a value in member form (what a class record holds for a member of that
  /// type); custom streamers use these for their parts.
  void WriteValue(WriteBuffer& buffer, std::string_view typeName, const void* value);
  void ReadValue(ReadBuffer& buffer, std::string_view typeName, void* value);

private:
  const TypePlan& Plan(std::string_view typeName);
  void BuildPlan(TypePlan& plan);
  void WriteValue(WriteBuffer& buffer, const TypePlan& plan, const unsigned char* value);
  void ReadValue(ReadBuffer& buffer, const TypePlan& plan, unsigned char* value);
  void WriteRecord(WriteBuffer& buffer, const TypePlan& plan, const unsigned char* object);
  void WriteBody(WriteBuffer& buffer, const TypePlan& plan, const unsigned char* object);
  void ReadRecord(ReadBuffer& buffer, const TypePlan& plan, unsigned char* object);
  void ReadBody(ReadBuffer& buffer, const TypePlan& plan, unsigned char* object);
  void WriteCollectionBody(WriteBuffer& buffer, const TypePlan& plan, const unsigned char* value);
  void ReadCollectionBody(ReadBuffer& buffer, const TypePlan& plan, unsigned char* value);
  const TypePlan& ClassPlan(std::string_view className);
  StreamerInfo InfoOf(const TypePlan& plan);
  void Collect(const TypePlan& plan, StreamerInfoSet& infos, std::vector<const TypePlan*>& seen);
  void Check(const TypePlan& plan);

  std::map<std::string, std::unique_ptr<TypePlan>, std::less<>> fPlans;
  const std::vector<StreamerInfo>* fStored = nullptr;
  std::string fStoredFile;
  std::map<const TypePlan*, bool> fChecked;
  const void* fReadContext = nullptr;
  std::set<std::string> fDynamicClasses; // classes of ROOT objects written through pointers
};

} // namespace root::persist
