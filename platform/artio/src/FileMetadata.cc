/*
 * Writes and reads the metadata of an event file as three TNamed records: a format marker whose
 * text must match exactly, a product registry of one tab-separated line per stored product (branch
 * type, class, label, instance, process, id, branch), and a process history of one process name a
 * line. Write builds the two texts from the FileMetadata fields. Read checks the marker first,
 * then parses both texts back through TitleOf and Split, turning any malformed registry line into
 * a FileReadError. The file also maps a branch type to its tree and auxiliary-branch names and
 * spells a product's wrapper class.
 */
#include "art_root_io/FileMetadata.h"

#include "TFile.h"
#include "TNamed.h"
#include "art_root_io/FrameworkDictionary.h"
#include "canvas/Utilities/Exception.h"

#include <memory>
#include <sstream>

namespace art::root_io {

namespace {

constexpr const char* kFormatName = "FileFormat";
constexpr const char* kFormatText = "vesk event file 1";

// Returns the title of TNamed record `key`, which is where Write put the text; a missing record or
// one of another class is a FileReadError. The unique_ptr deletes the object read from the file on
// every path.
std::string TitleOf(TFile& file, const char* key) {
  std::unique_ptr<TObject> object(file.Get(key));
  if (object == nullptr) {
    throw Exception(errors::FileReadError)
        << "file " << file.GetName() << " is not an event file: it has no " << key << " record\n";
  }
  const std::string title = object->GetTitle();
  auto* named = dynamic_cast<TNamed*>(object.get());
  if (named == nullptr) {
    throw Exception(errors::FileReadError) << "file " << file.GetName() << ": record " << key
                                           << " is a " << object->ClassName() << ", not a TNamed\n";
  }
  return title;
}

// std::getline gives no field after a trailing separator, so one is added: "a\tb\t" gives "a",
// "b", "" (three fields), so a registry line whose last field is empty still counts 7. An empty
// text gives no fields.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream stream(text);
  while (std::getline(stream, field, separator))
    fields.push_back(field);
  if (!text.empty() && text.back() == separator)
    fields.emplace_back();
  return fields;
}

} // namespace

// Any branch type other than the three gives an empty name.
const char* TreeName(BranchType branchType) {
  switch (branchType) {
  case InEvent:
    return "Events";
  case InSubRun:
    return "SubRuns";
  case InRun:
    return "Runs";
  default:
    return "";
  }
}

const char* AuxiliaryBranch(BranchType branchType) {
  switch (branchType) {
  case InEvent:
    return "EventAuxiliary";
  case InSubRun:
    return "SubRunAuxiliary";
  case InRun:
    return "RunAuxiliary";
  default:
    return "";
  }
}

// For "std::vector<int>" this gives "art::Wrapper<std::vector<int> >".
std::string WrapperName(const std::string& productClassName) {
  return TemplateSpelling("art::Wrapper", productClassName);
}

void FileMetadata::Write(TFile& file) const {
  std::string registry;
  for (const StoredProduct& product : products) {
    // The branch type is written as its integer value, which Read range-checks.
    registry += std::to_string(static_cast<int>(product.branchType)) + "\t" + product.className +
                "\t" + product.moduleLabel + "\t" + product.instanceName + "\t" +
                product.processName + "\t" + std::to_string(product.productID) + "\t" +
                product.branchName + "\n";
  }
  std::string history;
  for (const std::string& process : processHistory)
    history += process + "\n";
  file.WriteObject(TNamed(kFormatName, kFormatText));
  // The texts go in the objects' payloads, which may be of any size; a key's header, which
  // would repeat a title, holds at most 32,767 bytes, so the keys get short titles of their own.
  file.WriteObject(TNamed("ProductRegistry", registry.c_str()), nullptr,
                   "product registry: branch type, class, label, instance, process, id, branch");
  file.WriteObject(TNamed("ProcessHistory", history.c_str()), nullptr,
                   "process history: one process name a line");
}

FileMetadata FileMetadata::Read(TFile& file) {
  // The marker is checked before anything else, so a file of another kind fails here rather than
  // on a damaged registry.
  if (TitleOf(file, kFormatName) != kFormatText) {
    throw Exception(errors::FileReadError)
        << "file " << file.GetName() << " is not an event file of a known format\n";
  }
  FileMetadata metadata;
  // Counts every line, empty ones included, so the message names the line's position in the text.
  int line = 0;
  for (const std::string& text : Split(TitleOf(file, "ProductRegistry"), '\n')) {
    ++line;
    if (text.empty())
      continue;
    const std::vector<std::string> fields = Split(text, '\t');
    StoredProduct product;
    try {
      // std::stoi and std::stoul throw invalid_argument or out_of_range; the handler below catches
      // those too and reports them as a damaged line.
      if (fields.size() != 7)
        throw std::invalid_argument("field count");
      const int type = std::stoi(fields[0]);
      // Only integers from InEvent to InRun become a BranchType.
      if (type < InEvent || type > InRun)
        throw std::invalid_argument("branch type");
      product.branchType = static_cast<BranchType>(type);
      product.className = fields[1];
      product.moduleLabel = fields[2];
      product.instanceName = fields[3];
      product.processName = fields[4];
      product.productID = static_cast<std::uint32_t>(std::stoul(fields[5]));
      product.branchName = fields[6];
    } catch (const std::exception&) {
      throw Exception(errors::FileReadError)
          << "file " << file.GetName() << ": line " << line
          << " of the product registry is damaged: " << text << "\n";
    }
    metadata.products.push_back(product);
  }
  for (const std::string& process : Split(TitleOf(file, "ProcessHistory"), '\n')) {
    // Empty lines, such as the last one after the final newline, are not process names.
    if (!process.empty())
      metadata.processHistory.push_back(process);
  }
  return metadata;
}

} // namespace art::root_io
