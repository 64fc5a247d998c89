#pragma once

#include "TCollection.h"

/// ROOT-style iteration: `TIter next(list); while (TObject* obj = next()) ...`.
/// Null slots of a TObjArray are skipped.
class TIter {
public:
  explicit TIter(const TCollection* collection) : fCollection(collection) {}
  /// The next non-null element, or nullptr at the end.
  TObject* operator()() { return Next(); }
  TObject* Next();
  /// Restarts from the first element.
  void Reset() { fIndex = 0; }

private:
  const TCollection* fCollection;
  int fIndex = 0;
};
