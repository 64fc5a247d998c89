#include "detail/BranchPointer.h"

#include "TObject.h"

#include <cstdio>

namespace root::tree::detail {

root::ObjectRef ReadBranchPointer(root::ReadBuffer& buffer, const std::string& owner,
                                  std::string& skipped) {
  skipped.clear();
  const std::size_t start = buffer.Offset();
  root::ObjectRef ref = buffer.ReadObjectPointer(false);
  if (ref.object != nullptr || ref.className.empty())
    return ref;
  // Every branch class derives from TBranch, whose record starts with its TNamed: the name is
  // read from the skipped record.
  const std::size_t end = buffer.Offset();
  try {
    buffer.SetOffset(start);
    buffer.ReadPointerHeader();
    buffer.ReadObjectHeader(ref.className.c_str());
    buffer.ReadObjectHeader("TBranch");
    buffer.ReadObjectHeader("TNamed");
    buffer.ReadTObjectBase();
    skipped = buffer.ReadTString();
  } catch (const root::IOError&) {
    skipped = "(unnamed)";
  }
  buffer.SetOffset(end);
  std::fprintf(stderr,
               "Warning in <TTree::Read>: %s: %s holds the branch '%s' of class %s, which this "
               "reader does not read; it is left out\n",
               buffer.Path().c_str(), owner.c_str(), skipped.c_str(), ref.className.c_str());
  return ref;
}

} // namespace root::tree::detail
