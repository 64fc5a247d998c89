#pragma once

#include "root/ReadBuffer.h"

#include <functional>
#include <memory>
#include <string>

class TBranch;

namespace root::tree::detail {

/// Reads the embedded TObjArray of branches held by `owner` ("tree 'events'", "branch 'evt'"):
/// each branch read goes to `adopt`. A branch of a class this library has no reader for is left
/// out with a warning naming the file, the owner, the branch and its class, and named to
/// `leftOut` (when given) with its class.
void ReadBranchArray(root::ReadBuffer& buffer, const std::string& owner,
                     const std::function<void(std::unique_ptr<TBranch>)>& adopt,
                     const std::function<void(const std::string& name,
                                              const std::string& className)>& leftOut = nullptr);

} // namespace root::tree::detail
