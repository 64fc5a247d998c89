#pragma once

#include "TClass.h"
#include "root/StreamerInfo.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace root {

/// The stored form of a class that a streamer of its own writes instead of its registered bases
/// and members (TVector3, art::Ptr, ...): what its StreamerInfo record describes.
struct StoredForm {
  /// Stored bases: "TObject" or registered classes.
  std::vector<std::string> bases;
  /// Stored members: (name, registered type name).
  std::vector<std::pair<std::string, std::string>> members;
  /// ROOT knows the class as a TObject: a member of this class is an embedded TObject (type 61).
  bool isTObject = false;
};

/// The stored form of a class with a streamer of its own, or nothing for a class stored as
/// registered (its bases, then its data members).
using StoredFormLookup = std::function<std::optional<StoredForm>(const TClass& description)>;

/// The StreamerInfo record of a registered class, as ROOT would write it, with ROOT's checksum:
/// its bases, then its data members in declaration order (or its stored form, when `storedForms`
/// gives one). Members may be fundamental types and fixed arrays of them, std::string,
/// registered classes (embedded objects), registered vector and map containers (STL members),
/// and pointers to registered or ROOT classes. Names are written without "std::". Throws
/// std::invalid_argument naming the class and member for any other member type or for a negative
/// class version. A class of version 0 (none of its own) is recorded as version 1, as ROOT
/// records classes without a version.
StreamerInfo MakeStreamerInfo(const TClass& description, const StoredFormLookup& storedForms = {});

/// Registers the StreamerInfo of `description` and of every registered class it stores (bases,
/// embedded classes, container elements, pointees) with the StreamerInfo registry, so that files
/// storing the class carry them. Returns the record.
StreamerInfo RegisterClassStreamerInfo(const TClass& description);

/// The name ROOT writes for a registered type: "std::" removed ("vector<int>", "string").
std::string StoredTypeName(std::string_view typeName);

} // namespace root
