#include "detail/BranchPointer.h"

#include "TBranch.h"
#include "TObject.h"
#include "detail/TreeRecords.h"

#include <cstdio>

namespace root::tree::detail {

namespace {

// Reads an object pointer to a branch held by `owner`; `skipped` holds the name of a branch left
// out (else it is emptied).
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

} // namespace

void ReadBranchArray(
    root::ReadBuffer& buffer, const std::string& owner,
    const std::function<void(std::unique_ptr<TBranch>)>& adopt,
    const std::function<void(const std::string& name, const std::string& className)>& leftOut) {
  std::string skipped;
  ReadObjectArray(
      buffer, "fBranches",
      [&](root::ObjectRef ref) {
        if (!skipped.empty() && leftOut)
          leftOut(skipped, ref.className);
        if (ref.object == nullptr)
          return;
        auto* branch = dynamic_cast<TBranch*>(ref.object);
        if (branch == nullptr || !ref.owned)
          buffer.Fail("fBranches holds a " + ref.className);
        ref.owned.release();
        adopt(std::unique_ptr<TBranch>(branch));
      },
      [&] { return ReadBranchPointer(buffer, owner, skipped); });
}

} // namespace root::tree::detail
