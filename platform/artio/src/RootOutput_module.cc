// RootOutput: writes the selected events, and every subrun and run, to an event file.
//   fileName          the file (vesk -o overrides it)
//   compressionLevel  zlib level of the branches without a level of their own (default 1)
//   outputCommands    ["keep *", "drop <type>_<label>_<instance>_<process>", ...]: the last
//                     rule matching a product decides; fields may use the wildcard '*'
//   SelectEvents      handled by the framework

#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Core/OutputModule.h"
#include "art_root_io/Auxiliaries.h"
#include "art_root_io/RootOutputFile.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <memory>
#include <string>
#include <vector>

namespace art {

namespace {

// Greedy wildcard match with backtracking: '?' matches one character and '*' any run. On a
// mismatch the most recent star absorbs one more character of text and matching resumes after it.
// Example: "a*c" on "abbc" matches 'a', records the star at text index 1, fails 'c' against 'b'
// twice while backtracking to indexes 2 and 3, then matches 'c' and returns true.
bool GlobMatch(const std::string& pattern, const std::string& text) {
  std::size_t p = 0, t = 0, star = std::string::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (star != std::string::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  // Trailing stars may match nothing, so "abc*" still matches "abc"; any other unmatched pattern
  // character makes the match fail.
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

// keep holds the verb. fields holds the single "*" or exactly four patterns.
struct Rule {
  bool keep;
  std::vector<std::string> fields; // one pattern, or type, label, instance, process
};

std::vector<Rule> ParseCommands(const std::vector<std::string>& commands) {
  std::vector<Rule> rules;
  for (const std::string& command : commands) {
    const auto space = command.find(' ');
    const std::string verb = command.substr(0, space);
    // The verb is everything before the first space, so a command with no space leaves what empty
    // and is refused; spaces around the pattern are trimmed.
    std::string what = space == std::string::npos ? "" : command.substr(space + 1);
    while (!what.empty() && what.front() == ' ')
      what.erase(0, 1);
    while (!what.empty() && what.back() == ' ')
      what.pop_back();
    if ((verb != "keep" && verb != "drop") || what.empty()) {
      throw Exception(errors::Configuration)
          << "RootOutput outputCommands: \"" << command
          << "\" is not \"keep <pattern>\" or \"drop <pattern>\"\n";
    }
    Rule rule{verb == "keep", {}};
    if (what == "*") {
      rule.fields = {"*"};
    } else {
      std::string field;
      // The appended '_' pushes the last field too. "arttestRecords_make__first" splits into
      // arttestRecords, make, an empty instance and first; an empty field matches only an empty
      // name.
      for (char c : what + "_") {
        if (c == '_') {
          rule.fields.push_back(field);
          field.clear();
        } else {
          field += c;
        }
      }
      // A pattern with too few or too many underscores, such as a type written with '_' inside it,
      // lands here and is refused.
      if (rule.fields.size() != 4) {
        throw Exception(errors::Configuration)
            << "RootOutput outputCommands: \"" << command
            << "\" needs \"*\" or <type>_<label>_<instance>_<process>\n";
      }
    }
    rules.push_back(rule);
  }
  return rules;
}

class RootOutput : public OutputModule {
public:
  // Bad outputCommands or a bad level throw here, at construction; with no outputCommands given,
  // "keep *" keeps every product.
  explicit RootOutput(fhicl::ParameterSet const& pset)
      : OutputModule(pset), fileName_(pset.get<std::string>("fileName")),
        compressionLevel_(pset.get<int>("compressionLevel", 1)),
        rules_(ParseCommands(pset.get<std::vector<std::string>>("outputCommands", {"keep *"}))) {
    if (compressionLevel_ < 0 || compressionLevel_ > 9) {
      throw Exception(errors::Configuration)
          << "RootOutput compressionLevel " << compressionLevel_ << " is not from 0 to 9\n";
    }
  }

  void beginJob() override {
    // The selector captures this, so it calls keeps on the module; file_ is a member, so the file
    // cannot outlive the module.
    file_ = std::make_unique<root_io::RootOutputFile>(
        fileName_, compressionLevel_,
        [this](BranchDescription const& description) { return keeps(description); });
  }

  void write(EventPrincipal const& event) override {
    // The auxiliary lives on the stack; Write fills the tree with its address during the call.
    root_io::EventAuxiliary auxiliary;
    auxiliary.run = event.id().run();
    auxiliary.subRun = event.id().subRun();
    auxiliary.event = event.id().event();
    auxiliary.time = event.time().value();
    auxiliary.isRealData = event.isRealData();
    file().Write(event, &auxiliary);
  }

  void writeSubRun(SubRunPrincipal const& subRun) override {
    root_io::SubRunAuxiliary auxiliary;
    auxiliary.run = subRun.run();
    auxiliary.subRun = subRun.subRun();
    auxiliary.beginTime = subRun.beginTime().value();
    auxiliary.endTime = subRun.endTime().value();
    file().Write(subRun, &auxiliary);
  }

  void writeRun(RunPrincipal const& run) override {
    root_io::RunAuxiliary auxiliary;
    auxiliary.run = run.run();
    auxiliary.beginTime = run.beginTime().value();
    auxiliary.endTime = run.endTime().value();
    file().Write(run, &auxiliary);
  }

  void endJob() override {
    // Only endJob closes the file; without it, the temporary output is not moved to the final
    // name.
    if (file_)
      file_->Close();
  }

private:
  root_io::RootOutputFile& file() {
    // Writes before beginJob throw a LogicError.
    if (!file_)
      throw Exception(errors::LogicError) << "RootOutput written before beginJob\n";
    return *file_;
  }

  // Starts from keep and lets the last matching rule decide. With "keep *" then "drop
  // arttestPackeds_*_*_*", a Packeds product is kept by the first rule and dropped by the second,
  // while arttestRecords fails the second rule's type field and stays kept.
  bool keeps(BranchDescription const& description) const {
    bool keep = true;
    for (const Rule& rule : rules_) {
      bool matches = false;
      // A one-field rule is always "*", so it matches every product.
      if (rule.fields.size() == 1) {
        matches = true;
      } else {
        // The type is matched against the friendly class name, not the produced class name, so
        // patterns use forms like arttestPackeds.
        matches = GlobMatch(rule.fields[0], description.friendlyClassName()) &&
                  GlobMatch(rule.fields[1], description.moduleLabel()) &&
                  GlobMatch(rule.fields[2], description.productInstanceName()) &&
                  GlobMatch(rule.fields[3], description.processName());
      }
      if (matches)
        keep = rule.keep;
    }
    return keep;
  }

  std::string fileName_;
  int compressionLevel_;
  std::vector<Rule> rules_;
  std::unique_ptr<root_io::RootOutputFile> file_;
};

} // namespace

} // namespace art

DEFINE_ART_MODULE(art::RootOutput)
