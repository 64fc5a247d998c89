#pragma once

#include "TClass.h"
#include "root/StreamerInfo.h"

namespace root {

/// The StreamerInfo record of a registered class, as ROOT would write it: its bases, then its
/// data members in declaration order. Members may be fundamental types and fixed arrays of
/// them, std::string, or registered classes (embedded objects). Throws std::invalid_argument
/// naming the class and member for any other member type (containers are not described yet)
/// or for a negative class version. A class of version 0 (none of its own) is recorded as
/// version 1, as ROOT records classes without a version.
StreamerInfo MakeStreamerInfo(const TClass& description);

/// Registers the StreamerInfo of `description` and of every registered class it embeds with
/// the StreamerInfo registry, so that files storing the class carry them. Returns the record.
StreamerInfo RegisterClassStreamerInfo(const TClass& description);

}  // namespace root
