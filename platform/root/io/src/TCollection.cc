/*
 * Stores TObject pointers in insertion order, allowing nulls and repeats, and deletes them on
 * destruction or Delete only when fOwner is set. fBorrowed lists pointers whose slots are not
 * owned. DeleteElements deletes each distinct pointer once, and only if it has more slots than
 * borrowed entries. Remove and Clear drop pointers without deleting anything.
 */
#include "TCollection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

TCollection::~TCollection() {
  if (fOwner)
    DeleteElements();
}

void TCollection::Add(TObject* object) {
  fElements.push_back(object);
}

TObject* TCollection::Remove(TObject* object) {
  // Only the first matching slot is removed, and the pointer stays borrowed while another slot
  // still holds it; a null object returns nullptr.
  auto found = std::find(fElements.begin(), fElements.end(), object);
  if (found == fElements.end() || object == nullptr)
    return nullptr;
  fElements.erase(found);
  if (std::find(fElements.begin(), fElements.end(), object) == fElements.end())
    std::erase(fBorrowed, object);
  return object;
}

void TCollection::Clear(const char* /*option*/) {
  fElements.clear();
  fBorrowed.clear();
}

void TCollection::Delete(const char* /*option*/) {
  if (fOwner)
    DeleteElements();
  fElements.clear();
  fBorrowed.clear();
}

void TCollection::DeleteElements() {
  // Detach first: an element's destructor may look the collection up (e.g. remove itself).
  std::vector<TObject*> elements;
  elements.swap(fElements);
  std::vector<const TObject*> borrowed;
  borrowed.swap(fBorrowed);
  // An object is deleted once when at least one of its slots is owned (a slot read as a
  // back-reference is borrowed; the same object may also sit in an owned slot).
  std::sort(elements.begin(), elements.end());
  // Sorting groups equal pointers into one run per object; e.g. two slots for p and one borrowed
  // entry give 2 > 1, so p is deleted once, while one slot and one borrowed entry keep it.
  for (auto it = elements.begin(); it != elements.end();) {
    const auto next = std::upper_bound(it, elements.end(), *it);
    const auto slots = std::distance(it, next);
    const auto borrowedSlots = std::count(borrowed.begin(), borrowed.end(), *it);
    if (*it != nullptr && slots > borrowedSlots)
      delete *it;
    it = next;
  }
}

bool TCollection::IsBorrowed(const TObject* object) const {
  return std::find(fBorrowed.begin(), fBorrowed.end(), object) != fBorrowed.end();
}

TObject* TCollection::FindObject(const char* name) const {
  if (name == nullptr)
    return nullptr;
  for (TObject* element : fElements)
    if (element != nullptr && std::strcmp(element->GetName(), name) == 0)
      return element;
  return nullptr;
}

TObject* TCollection::At(int index) const {
  if (index < 0 || index >= GetSize())
    return nullptr;
  return fElements[static_cast<std::size_t>(index)];
}

// Counts non-null slots only, so nulls added with Add are not counted.
int TCollection::GetEntries() const {
  return static_cast<int>(std::count_if(fElements.begin(), fElements.end(),
                                        [](const TObject* element) { return element != nullptr; }));
}

// Null slots are skipped; each element adds its own records to infos.
void TCollection::CollectStreamerInfos(root::StreamerInfoSet& infos) const {
  for (const TObject* element : fElements)
    if (element != nullptr)
      element->CollectStreamerInfos(infos);
}

void TCollection::ls(const char* option) const {
  std::printf("%s\t%s\t(%d entries)\n", ClassName(), GetName(), GetEntries());
  for (const TObject* element : fElements)
    if (element != nullptr)
      element->ls(option);
}
