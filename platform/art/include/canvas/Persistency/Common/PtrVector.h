#pragma once

#include "canvas/Persistency/Common/Ptr.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace art {

/// An ordered list of Ptrs to elements of (possibly several) products.
template <class T> class PtrVector {
public:
  using value_type = Ptr<T>;
  using size_type = std::size_t;
  using const_iterator = typename std::vector<Ptr<T>>::const_iterator;
  using iterator = typename std::vector<Ptr<T>>::iterator;

  PtrVector() = default;

  void push_back(Ptr<T> const& ptr) { ptrs_.push_back(ptr); }
  void pop_back() { ptrs_.pop_back(); }
  void clear() noexcept { ptrs_.clear(); }
  void reserve(size_type n) { ptrs_.reserve(n); }
  iterator erase(const_iterator position) { return ptrs_.erase(position); }
  iterator insert(const_iterator position, Ptr<T> const& ptr) {
    return ptrs_.insert(position, ptr);
  }

  size_type size() const noexcept { return ptrs_.size(); }
  bool empty() const noexcept { return ptrs_.empty(); }
  /// The i-th Ptr (unchecked, like std::vector).
  Ptr<T> const& operator[](size_type i) const { return ptrs_[i]; }
  /// The i-th Ptr; throws std::out_of_range past the end.
  Ptr<T> const& at(size_type i) const { return ptrs_.at(i); }
  /// The Ptrs as a contiguous array (e.g. for std::span).
  Ptr<T> const* data() const noexcept { return ptrs_.data(); }
  Ptr<T> const& front() const { return ptrs_.front(); }
  Ptr<T> const& back() const { return ptrs_.back(); }
  const_iterator begin() const noexcept { return ptrs_.begin(); }
  const_iterator end() const noexcept { return ptrs_.end(); }
  iterator begin() noexcept { return ptrs_.begin(); }
  iterator end() noexcept { return ptrs_.end(); }

  /// Sorts by the referred values with std::less<T>.
  void sort() { sort(std::less<T>{}); }
  /// Sorts by the referred values with `compare` (a stable sort).
  template <class Compare> void sort(Compare compare) {
    std::stable_sort(ptrs_.begin(), ptrs_.end(),
                     [&compare](Ptr<T> const& a, Ptr<T> const& b) { return compare(*a, *b); });
  }

  friend bool operator==(PtrVector const&, PtrVector const&) = default;

private:
  std::vector<Ptr<T>> ptrs_;
};

template <class T> struct TypeName<PtrVector<T>> {
  static std::string name() { return detail::templateSpelling("art::PtrVector", {typeName<T>()}); }
};

} // namespace art
