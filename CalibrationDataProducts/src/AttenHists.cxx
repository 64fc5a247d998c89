/*
 * Manages the five TH2F pointers that AttenHists owns. Copying makes directory-free copies, moving
 * hands the pointers over and leaves the source null, and the destructor deletes them. Adding sums
 * each histogram in place, and a missing one on the left takes a copy of the right-hand one.
 */
#include "CalibrationDataProducts/AttenHists.h"
#include "TH2F.h"

#include <memory>
#include <utility>

namespace caldp {

namespace {

/// The five members in declaration order.
constexpr TH2F* AttenHists::*kMembers[] = {&AttenHists::WPE, &AttenHists::WPE_corr,
                                           &AttenHists::WPE_corr_xy, &AttenHists::WPE_corr_z,
                                           &AttenHists::WPE_corr_xy_truth};

/// A copy that belongs to no directory, so that only its holder deletes it.
TH2F* DetachedCopy(const TH2F* histogram) {
  // A null source gives a null member, so a partly filled AttenHists copies as it is.
  if (histogram == nullptr) {
    return nullptr;
  }
  auto copy = std::make_unique<TH2F>(*histogram);
  copy->SetDirectory(nullptr);
  return copy.release();
}

} // namespace

AttenHists::AttenHists(const AttenHists& other) {
  try {
    for (auto member : kMembers) {
      this->*member = DetachedCopy(other.*member);
    }
  } catch (...) {
    // If a copy throws, this object deletes the histograms it already holds before rethrowing.
    DeleteAll();
    throw;
  }
}

AttenHists& AttenHists::operator=(const AttenHists& other) {
  if (this != &other) {
    // The copy is made before anything is replaced, so a throwing copy leaves *this unchanged; the
    // move assignment then deletes the old histograms.
    AttenHists copy(other);
    *this = std::move(copy);
  }
  return *this;
}

AttenHists::AttenHists(AttenHists&& other) noexcept {
  for (auto member : kMembers) {
    this->*member = std::exchange(other.*member, nullptr);
  }
}

AttenHists& AttenHists::operator=(AttenHists&& other) noexcept {
  if (this != &other) {
    DeleteAll();
    for (auto member : kMembers) {
      this->*member = std::exchange(other.*member, nullptr);
    }
  }
  return *this;
}

AttenHists::~AttenHists() {
  DeleteAll();
}

void AttenHists::DeleteAll() noexcept {
  for (auto member : kMembers) {
    delete (this->*member);
    this->*member = nullptr;
  }
}

AttenHists& AttenHists::operator+=(const AttenHists& rhs) {
  for (auto member : kMembers) {
    Add(this->*member, rhs.*member);
  }
  return *this;
}

// A null add is skipped. A null sum takes its own detached copy, never rhs's pointer, so each
// object deletes only its own histograms.
void AttenHists::Add(TH2F*& sum, TH2F* add) {
  if (add == nullptr) {
    return;
  }
  if (sum == nullptr) {
    sum = DetachedCopy(add);
    return;
  }
  sum->Add(add);
}

} // namespace caldp
