/*
 * A pad keeps its drawn objects in order in fEntries, each with its option, and mirrors them in
 * fPrimitives. It holds the objects it deletes in fOwned. When any object dies, RemoveFromAllPads
 * reaches RecursiveRemove, which drops it from this pad and deletes stats boxes whose parent it
 * was. Clear and DeleteStatsOf detach objects before destroying them, so those callbacks find
 * nothing. Divide replaces the contents with a numbered grid of owned subpads.
 */
#include "TPad.h"

#include "TCanvas.h"
#include "TList.h"
#include "TPaveStats.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

// The colour and border arguments are ignored. The canvas and mother come from gPad, and the pad
// is still built, with a null canvas, when no pad exists.
TPad::TPad(const char* name, const char* title, Double_t xlow, Double_t ylow, Double_t xup,
           Double_t yup, Color_t /*color*/, Short_t /*bordersize*/, Short_t /*bordermode*/)
    : TPad(name, title, gPad != nullptr ? gPad->GetCanvas() : nullptr, dynamic_cast<TPad*>(gPad),
           xlow, ylow, xup, yup) {
  if (fCanvas == nullptr) {
    std::fprintf(stderr,
                 "Error in <TPad::TPad>: %s: you must create a TCanvas before creating a TPad\n",
                 GetName());
  }
}

TPad::TPad(const char* name, const char* title, TCanvas* canvas, TPad* mother, Double_t xlow,
           Double_t ylow, Double_t xup, Double_t yup)
    : TVirtualPad(name, title), fCanvas(canvas), fMother(mother), fXlowNDC(xlow), fYlowNDC(ylow),
      fWNDC(xup - xlow), fHNDC(yup - ylow), fPrimitives(std::make_unique<TList>()) {}

TPad::~TPad() {
  // The pad clears its own contents, then removes itself from any pad that lists it.
  Clear();
  TVirtualPad::RemoveFromAllPads(this);
}

TVirtualPad* TPad::cd(Int_t subpad) {
  // Only 0 makes this pad current. Other numbers search direct child pads only and return nullptr
  // when none matches.
  if (subpad == 0) {
    gPad = this;
    return this;
  }
  for (const Primitive& entry : fEntries) {
    if (auto* pad = dynamic_cast<TPad*>(entry.object);
        pad != nullptr && pad->GetNumber() == subpad) {
      return pad->cd();
    }
  }
  return nullptr;
}

bool TPad::ContainsPad(const TVirtualPad* pad) const {
  // A depth-first search that also descends into nested pads.
  for (const Primitive& entry : fEntries) {
    if (entry.object == pad) {
      return true;
    }
    if (const auto* sub = dynamic_cast<const TPad*>(entry.object);
        sub != nullptr && sub->ContainsPad(pad)) {
      return true;
    }
  }
  return false;
}

void TPad::Clear(Option_t* /*option*/) {
  // If the current pad sits inside this one, this pad becomes current, so gPad does not point at a
  // subpad about to be destroyed.
  if (gPad != this && gPad != nullptr && ContainsPad(gPad)) {
    gPad = this;
  }
  // Forget everything first, then destroy what the pad owns: destructors of owned objects
  // call back into RemoveFromAllPads and must find nothing left here.
  std::vector<std::unique_ptr<TObject>> owned = std::move(fOwned);
  // Leaves fOwned certainly empty after the move.
  fOwned.clear();
  fEntries.clear();
  fPrimitives->Clear();
  owned.clear();
  fModified = kTRUE;
}

void TPad::Add(TObject* object, Option_t* option) {
  if (object == nullptr) {
    return;
  }
  // The ownership check stops an object that AddOwned already holds from being stored twice and
  // deleted twice.
  const bool owned =
      std::any_of(fOwned.begin(), fOwned.end(),
                  [object](const std::unique_ptr<TObject>& held) { return held.get() == object; });
  if (object->TestBit(kCanDelete) && !owned) {
    fOwned.emplace_back(object);
  }
  // Adding the same object again makes a second entry. A null option is stored as an empty string.
  fEntries.push_back({object, option ? option : ""});
  fPrimitives->Add(object);
  fModified = kTRUE;
}

TObject* TPad::AddOwned(std::unique_ptr<TObject> object, Option_t* option) {
  TObject* raw = object.get();
  if (raw == nullptr) {
    return nullptr;
  }
  // Storing the object before calling Add means Add sees it as already owned.
  fOwned.push_back(std::move(object));
  Add(raw, option);
  return raw;
}

void TPad::Forget(TObject* object) {
  fEntries.erase(
      std::remove_if(fEntries.begin(), fEntries.end(),
                     [object](const Primitive& entry) { return entry.object == object; }),
      fEntries.end());
  // Remove is repeated until it fails, so duplicate list entries all go. Ownership is not touched.
  while (fPrimitives->Remove(object) != nullptr) {
  }
}

void TPad::RecursiveRemove(TObject* object) {
  const auto owned =
      std::find_if(fOwned.begin(), fOwned.end(),
                   [object](const std::unique_ptr<TObject>& held) { return held.get() == object; });
  if (owned != fOwned.end()) {
    // Releasing without deleting prevents a second delete of an object already in its destructor.
    // Only the first match is dropped, and Add never stores duplicates.
    owned->release(); // being destroyed by someone else
    fOwned.erase(owned);
  }
  const bool present =
      std::any_of(fEntries.begin(), fEntries.end(),
                  [object](const Primitive& entry) { return entry.object == object; });
  if (present) {
    Forget(object);
    fModified = kTRUE;
  }
  // Runs even when the object was not listed, because a stats box may belong to a histogram drawn
  // elsewhere.
  DeleteStatsOf(object);
}

void TPad::DeleteStatsOf(const TObject* histogram) {
  std::vector<std::unique_ptr<TObject>> doomed;
  for (auto it = fOwned.begin(); it != fOwned.end();) {
    const auto* stats = dynamic_cast<const TPaveStats*>(it->get());
    if (stats != nullptr && stats->GetParent() == histogram) {
      // The box is forgotten before it is moved into doomed, and erase returns the next iterator
      // to continue the scan.
      Forget(it->get());
      doomed.push_back(std::move(*it));
      it = fOwned.erase(it);
    } else {
      ++it;
    }
  }
  // `doomed` is destroyed here, after this pad no longer refers to the boxes.
}

TObject* TPad::GetPrimitive(const char* name) const {
  if (name == nullptr) {
    return nullptr;
  }
  // Returns the first direct entry with that name, in drawing order. Nested pads are not searched.
  for (const Primitive& entry : fEntries) {
    if (std::strcmp(entry.object->GetName(), name) == 0) {
      return entry.object;
    }
  }
  return nullptr;
}

const char* TPad::GetPrimitiveOption(const TObject* object) const {
  for (const Primitive& entry : fEntries) {
    if (entry.object == object) {
      // The pointer points into fEntries and is valid only until the entries change.
      return entry.option.c_str();
    }
  }
  return nullptr;
}

void TPad::Update() {
  // Clears the modified flag here and in every child pad. Nothing is redrawn.
  fModified = kFALSE;
  for (const Primitive& entry : fEntries) {
    if (auto* pad = dynamic_cast<TPad*>(entry.object)) {
      pad->Update();
    }
  }
}

void TPad::Draw(Option_t* option) {
  TVirtualPad* target = gPad;
  // Drawing a pad into itself is refused. A pad that lists itself would make ContainsPad recurse
  // forever.
  if (target == nullptr || target == this) {
    std::fprintf(stderr, "Error in <TPad::Draw>: %s: no current pad to draw into\n", GetName());
    return;
  }
  target->Add(this, option);
}

void TPad::Divide(Int_t nx, Int_t ny, Float_t xmargin, Float_t ymargin, Int_t /*color*/) {
  // Counts below 1 become 1, and Clear deletes any earlier subpads.
  nx = std::max(nx, 1);
  ny = std::max(ny, 1);
  Clear();
  const Double_t width = 1.0 / nx;
  const Double_t height = 1.0 / ny;
  Int_t number = 0;
  for (Int_t row = 0; row < ny; ++row) {
    const Double_t yup = 1.0 - row * height - ymargin;
    const Double_t ylow = 1.0 - (row + 1) * height + ymargin;
    for (Int_t column = 0; column < nx; ++column) {
      ++number;
      // Margins trim each cell on both sides. For example, nx = 2 with xmargin 0.01 gives subpad 1
      // x from 0.01 to 0.49 and subpad 2 from 0.51 to 0.99.
      const Double_t xlow = column * width + xmargin;
      const Double_t xup = (column + 1) * width - xmargin;
      const std::string subName = std::string(GetName()) + "_" + std::to_string(number);
      auto subpad = std::unique_ptr<TPad>(
          new TPad(subName.c_str(), subName.c_str(), fCanvas, this, xlow, ylow, xup, yup));
      // Numbers run row by row from the top left and start at 1, which is what cd(n) looks up.
      subpad->fNumber = number;
      AddOwned(std::move(subpad));
    }
  }
  fModified = kTRUE;
}
