#pragma once

// Classes of the dictionary auto-loading test: autoloadtest::Outer derives from a class and holds
// members whose dictionaries are three libraries other than its own; autoloadtest::Orphan holds a
// member of a type that no dictionary registers.

#include <string>
#include <vector>

namespace autoloadtest {

/// Registered by the base dictionary.
struct Base {
  int fRun = 0;
};

/// Registered by the part dictionary.
struct Part {
  double fEnergy = 0;
  std::string fLabel;
};

/// Registered, with std::vector<Element>, by the element dictionary.
struct Element {
  short fPlane = 0;
  float fCharge = 0;
};

/// Registered by the outer dictionary, which links none of the three above.
struct Outer : Base {
  Part fPart;
  std::vector<Element> fElements;
  int fFlags = 0;
};

/// No dictionary registers it.
struct Unregistered {
  int fValue = 0;
};

/// Registered by the outer dictionary; its member's type is in no dictionary.
struct Orphan {
  Unregistered fMember;
};

} // namespace autoloadtest
