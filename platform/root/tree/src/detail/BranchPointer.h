#pragma once

#include "root/ReadBuffer.h"

#include <string>

namespace root::tree::detail {

/// Reads an object pointer to a branch held by `owner` ("tree 'events'", "branch 'evt'"). A
/// branch of a class this library has no reader for is left out with a warning naming the file,
/// the owner, the branch and its class; `skipped` then holds the branch's name (else it is
/// emptied).
root::ObjectRef ReadBranchPointer(root::ReadBuffer& buffer, const std::string& owner,
                                  std::string& skipped);

} // namespace root::tree::detail
