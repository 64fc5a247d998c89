/*
 * Steps through a collection by index, skipping null slots, and returns null once past the end.
 */
#include "TIter.h"

TObject* TIter::Next() {
  if (fCollection == nullptr)
    return nullptr;
  while (fIndex < fCollection->GetSize()) {
    TObject* element = fCollection->At(fIndex++);
    if (element != nullptr)
      return element;
  }
  return nullptr;
}
