#pragma once

#include "TObject.h"

#include <string>
#include <vector>

/// An ordered collection of object pointers: the common part of TList and TObjArray.
/// It owns its elements (deletes them in Delete, or when it is destroyed) only after
/// SetOwner(true); collections read from files own what they read, except back-references to
/// objects read earlier (IsBorrowed).
class TCollection : public TObject {
public:
  TCollection() = default;
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;
  ~TCollection() override;

  const char* GetName() const override { return fName.c_str(); }
  void SetName(const char* name) { fName = name ? name : ""; }

  /// When true the collection deletes its elements in Delete() and in its destructor.
  void SetOwner(bool enable = true) { fOwner = enable; }
  bool IsOwner() const { return fOwner; }

  /// Appends `object` (nullptr is allowed in a TObjArray slot, ignored by TList).
  virtual void Add(TObject* object);
  /// Removes `object` (compared by address) without deleting it; returns it or nullptr.
  virtual TObject* Remove(TObject* object);
  /// Removes all elements without deleting them (even when owner, as in ROOT's Clear("nodelete")
  /// — use Delete to destroy them).
  virtual void Clear(const char* option = "");
  /// Removes all elements and deletes them if the collection is the owner.
  virtual void Delete(const char* option = "");

  /// The first element named `name`, or nullptr.
  TObject* FindObject(const char* name) const;
  /// The element at `index`, or nullptr when out of range.
  TObject* At(int index) const;
  TObject* First() const { return fElements.empty() ? nullptr : fElements.front(); }
  TObject* Last() const { return fElements.empty() ? nullptr : fElements.back(); }
  /// Number of slots (elements, including null slots of a TObjArray).
  int GetSize() const { return static_cast<int>(fElements.size()); }
  /// Number of non-null elements.
  int GetEntries() const;
  bool IsEmpty() const { return GetEntries() == 0; }

  using const_iterator = std::vector<TObject*>::const_iterator;
  const_iterator begin() const { return fElements.begin(); }
  const_iterator end() const { return fElements.end(); }

  /// Adds the StreamerInfos of every element.
  void CollectStreamerInfos(root::StreamerInfoSet& infos) const override;
  void ls(const char* option = "") const override;

  /// True when `object` is held as a reference to an object owned elsewhere (a
  /// back-reference read from a file), which the collection never deletes.
  bool IsBorrowed(const TObject* object) const;

protected:
  std::vector<TObject*>& Elements() { return fElements; }
  const std::vector<TObject*>& Elements() const { return fElements; }
  /// Marks `object` as owned elsewhere (see IsBorrowed).
  void MarkBorrowed(const TObject* object) { fBorrowed.push_back(object); }
  void DeleteElements();

private:
  std::vector<TObject*> fElements;
  std::vector<const TObject*> fBorrowed;
  std::string fName;
  bool fOwner = false;
};
