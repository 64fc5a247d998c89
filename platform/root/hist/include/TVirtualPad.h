#pragma once
// The abstract pad: the current pad gPad and what every pad records.

#include "Rtypes.h"
#include "TNamed.h"

#include <memory>

class TCanvas;
class TList;

/// The current pad, or nullptr when no canvas exists; assignable like ROOT's gPad.
#define gPad (TVirtualPad::Pad())

/// ROOT's TVirtualPad: a drawing area that records the objects drawn in it (its primitives)
/// with their options. Nothing is rendered.
class TVirtualPad : public TNamed {
public:
  ~TVirtualPad() override;

  /// The current pad (a reference, so that `gPad = pad` works).
  static TVirtualPad*& Pad();

  /// Makes this pad (subpad 0) or its subpad number `subpad` current; returns the new current
  /// pad, or nullptr (current pad unchanged) when there is no such subpad.
  virtual TVirtualPad* cd(Int_t subpad = 0) = 0;
  /// Removes every primitive (deleting those the pad owns: statistics boxes, subpads).
  virtual void Clear(Option_t* option = "") = 0;
  /// Records `object` drawn with `option`. The pad does not own it unless its kCanDelete bit is
  /// set, as in ROOT: such an object is deleted by Clear or with the pad.
  virtual void Add(TObject* object, Option_t* option = "") = 0;
  /// Records an object the pad owns (deleted by Clear or with the pad).
  virtual TObject* AddOwned(std::unique_ptr<TObject> object, Option_t* option = "") = 0;
  /// Forgets `object`, which is being destroyed (the pad gives up ownership without deleting
  /// it), and deletes the statistics boxes that describe it.
  virtual void RecursiveRemove(TObject* object) = 0;
  /// Deletes the statistics boxes describing `histogram`.
  virtual void DeleteStatsOf(const TObject* histogram) = 0;
  /// The recorded primitives in drawing order.
  virtual TList* GetListOfPrimitives() const = 0;
  /// The first primitive named `name`, or nullptr.
  virtual TObject* GetPrimitive(const char* name) const = 0;
  /// The option `object` was drawn with, or nullptr when it is not in this pad.
  virtual const char* GetPrimitiveOption(const TObject* object) const = 0;
  /// Marks the pad as changed / clears the mark.
  virtual void Modified(Bool_t flag = kTRUE) = 0;
  virtual Bool_t IsModified() const = 0;
  /// Brings the pad up to date (clears the modified mark; nothing is painted).
  virtual void Update() = 0;
  /// The canvas holding this pad.
  virtual TCanvas* GetCanvas() const = 0;
  /// The pad holding this one (itself for a canvas).
  virtual TVirtualPad* GetMother() const = 0;
  /// Number of this subpad in its mother (0 for a canvas).
  virtual Int_t GetNumber() const = 0;

  /// Removes `object` from every live pad (histograms call it when destroyed).
  static void RemoveFromAllPads(TObject* object);
  /// Deletes the statistics boxes of `histogram` in every live pad.
  static void RemoveStatsOfAllPads(const TObject* histogram);

protected:
  TVirtualPad(const char* name, const char* title);
};
