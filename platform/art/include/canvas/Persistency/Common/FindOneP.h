#pragma once

#include "canvas/Persistency/Common/FindManyP.h"

namespace art {

/// For each of a list of A objects, the one B object an Assns<A,B,D> (or its partner) associates
/// with it: at(i) returns the Ptr, a null Ptr when there is none; more than one is a LogicError.
/// When the association is absent, isValid() is false and at() throws LogicError.
template <class B, class D = void> class FindOneP {
public:
  using size_type = std::size_t;

  template <class H>
  requires requires { typename H::element_type::value_type; }
  FindOneP(H const& handle, DataViewImpl const& view, InputTag const& tag) {
    fill(detail::ptrsOfHandle(handle), view, tag);
  }
  template <class A>
  FindOneP(std::vector<Ptr<A>> const& ptrs, DataViewImpl const& view, InputTag const& tag) {
    fill(ptrs, view, tag);
  }
  template <class A>
  FindOneP(PtrVector<A> const& ptrs, DataViewImpl const& view, InputTag const& tag) {
    fill(std::vector<Ptr<A>>(ptrs.begin(), ptrs.end()), view, tag);
  }

  bool isValid() const noexcept { return valid_; }
  size_type size() const noexcept { return partners_.size(); }
  /// The Ptr associated with the i-th A object (null when none).
  Ptr<B> const& at(size_type i) const {
    if (!valid_)
      detail::throwInvalidQuery("FindOneP", why_);
    if (i >= partners_.size())
      detail::throwQueryIndex("FindOneP", i, partners_.size());
    return partners_[i];
  }
  /// Sets `out` to the Ptr associated with the i-th A object.
  void get(size_type i, Ptr<B>& out) const { out = at(i); }

private:
  template <class A>
  void fill(std::vector<Ptr<A>> const& ptrs, DataViewImpl const& view, InputTag const& tag) {
    std::vector<std::vector<Ptr<B>>> all;
    valid_ = detail::collectAssociated<A, B, D>(ptrs, view, tag, all, nullptr, why_);
    partners_.resize(all.size());
    for (size_type i = 0; i != all.size(); ++i) {
      if (all[i].size() > 1)
        detail::throwInvalidQuery("FindOneP", "element " + std::to_string(i) + " has " +
                                                  std::to_string(all[i].size()) +
                                                  " associated objects, at most one allowed");
      if (!all[i].empty())
        partners_[i] = all[i].front();
    }
  }

  bool valid_{false};
  std::string why_;
  std::vector<Ptr<B>> partners_;
};

} // namespace art
