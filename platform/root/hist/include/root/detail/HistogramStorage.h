#pragma once
// Bin contents of one numeric type behind a histogram base class.

#include "root/MemberTable.h"

#include "Rtypes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <span>
#include <type_traits>
#include <vector>

class TH2;

namespace root::detail {

/// Converts a content to the storage type: floating types by a plain cast; integers truncated
/// towards zero and saturated at +-INT_MAX (NaN gives 0), as ROOT's integer histograms clamp.
template <class T> T ToStorage(Double_t value) {
  if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(value);
  } else {
    if (std::isnan(value)) {
      return T(0);
    }
    const Double_t limit = static_cast<Double_t>(INT_MAX);
    return static_cast<T>(std::clamp(std::trunc(value), -limit, limit));
  }
}

/// The contents of a histogram whose cells are of type T (Float_t, Double_t or Int_t), stored
/// after the base (TH1 or TH2) as ROOT stores its TArrayF/TArrayD/TArrayI base: i32 count, then
/// the values.
template <class Base, class T> class HistogramStorage : public Base {
public:
  /// The cells (fNcells values, global bin order).
  T* GetArray() { return fArray.data(); }
  const T* GetArray() const { return fArray.data(); }
  /// Number of cells stored.
  Int_t GetSize() const { return static_cast<Int_t>(fArray.size()); }

  void AddBinContent(Int_t bin) override { AddBinContent(bin, 1.0); }
  /// Adds w to a cell in the storage precision (integers: truncated weight, saturated sum);
  /// cells outside [0, ncells) are ignored.
  void AddBinContent(Int_t bin, Double_t w) override {
    if (bin < 0 || bin >= static_cast<Int_t>(fArray.size())) {
      return;
    }
    auto& cell = fArray[static_cast<std::size_t>(bin)];
    if constexpr (std::is_floating_point_v<T>) {
      cell += static_cast<T>(w);
    } else {
      cell = ToStorage<T>(static_cast<Double_t>(cell) + (std::isnan(w) ? 0.0 : std::trunc(w)));
    }
  }
  void Reset(Option_t* option = "") override {
    Base::Reset(option);
    std::fill(fArray.begin(), fArray.end(), T(0));
  }
  void Streamer(root::WriteBuffer& buffer) const override { Members().Write(*this, buffer); }

protected:
  using Base::Base;
  HistogramStorage() = default;
  HistogramStorage(const HistogramStorage&) = default;

  Double_t RetrieveBinContent(Int_t bin) const override {
    return static_cast<Double_t>(fArray[static_cast<std::size_t>(bin)]);
  }
  void UpdateBinContent(Int_t bin, Double_t content) override {
    fArray[static_cast<std::size_t>(bin)] = ToStorage<T>(content);
  }
  void ResizeContents() override { fArray.assign(static_cast<std::size_t>(this->fNcells), T(0)); }

  /// How the class is stored: the base histogram's record, then the cells as ROOT's
  /// TArrayF/TArrayD/TArrayI base stores them (i32 count, then the values).
  static const root::MemberTable<HistogramStorage>& Members() {
    static const root::MemberTable<HistogramStorage> table(
        root::MemberList<HistogramStorage>(kClassName)
            .Base(Base::Members())
            .Custom(
                ArrayClass(),
                [](const HistogramStorage& h, root::WriteBuffer& out) {
                  out.WriteTArray(std::span<const T>(h.fArray));
                },
                [](HistogramStorage& h, root::ReadBuffer& in, const root::StreamerElement&) {
                  h.fArray = in.template ReadTArray<T>();
                })
            .AfterRead([](HistogramStorage& h, root::ReadBuffer& in) {
              h.CheckReadCells(in, h.fArray.size());
            }));
    return table;
  }
  /// Reads the members of a record of this class stored at class version `version` (its header
  /// read) and checks the cell count against the axes.
  void ReadMembers(root::ReadBuffer& buffer, int version) {
    Members().ReadMembers(*this, buffer, version);
  }

  std::vector<T> fArray; ///< cell contents

private:
  static constexpr bool kTH2 = std::is_same_v<Base, TH2>;
  static constexpr const char* kClassName = std::is_same_v<T, Float_t> ? (kTH2 ? "TH2F" : "TH1F")
                                            : std::is_same_v<T, Double_t>
                                                ? (kTH2 ? "TH2D" : "TH1D")
                                                : (kTH2 ? "TH2I" : "TH1I");
  static const char* ArrayClass() {
    if constexpr (std::is_same_v<T, Float_t>) {
      return "TArrayF";
    } else if constexpr (std::is_same_v<T, Double_t>) {
      return "TArrayD";
    } else {
      return "TArrayI";
    }
  }
};

} // namespace root::detail
