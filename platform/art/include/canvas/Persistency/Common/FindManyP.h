#pragma once

#include "art/Framework/Principal/DataViewImpl.h"
#include "art/Framework/Principal/Handle.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/Ptr.h"
#include "canvas/Persistency/Common/PtrVector.h"
#include "canvas/Utilities/InputTag.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace art {

namespace detail {
/// Throws LogicError: use of a query object whose association was not found.
[[noreturn]] void throwInvalidQuery(char const* queryName, std::string const& why);
/// Throws LogicError: index past the end of a query object.
[[noreturn]] void throwQueryIndex(char const* queryName, std::size_t index, std::size_t size);

/// The Ptrs to the elements of a vector product a handle refers to.
template <class H> auto ptrsOfHandle(H const& handle) {
  using A = typename H::element_type::value_type;
  std::vector<Ptr<A>> ptrs;
  fill_ptr_vector(ptrs, handle);
  return ptrs;
}

/// For each of `from`, in order, the partners the association `Assns<A,B,D>` (found by `tag`,
/// directly or as its partner) gives it, with the datum of each pair. Returns false and the
/// failure text when the association is not in the event.
template <class A, class B, class D>
bool collectAssociated(std::vector<Ptr<A>> const& from, DataViewImpl const& view,
                       InputTag const& tag, std::vector<std::vector<Ptr<B>>>& partners,
                       std::vector<std::vector<D const*>>* data, std::string& why) {
  Handle<Assns<A, B, D>> assns;
  if (!view.getByLabel(tag, assns)) {
    why = assns.whyFailed() ? assns.whyFailed()->what() : "association not found";
    return false;
  }
  std::map<Ptr<A>, std::vector<std::size_t>> positions;
  for (std::size_t i = 0; i != from.size(); ++i)
    positions[from[i]].push_back(i);
  partners.assign(from.size(), {});
  if (data != nullptr)
    data->assign(from.size(), {});
  for (std::size_t pair = 0; pair != assns->size(); ++pair) {
    auto const& [left, right] = (*assns)[pair];
    auto const found = positions.find(left);
    if (found == positions.end())
      continue;
    for (std::size_t const position : found->second) {
      partners[position].push_back(right);
      if constexpr (!std::is_void_v<D>) {
        if (data != nullptr)
          (*data)[position].push_back(&assns->data(pair));
      }
    }
  }
  return true;
}
} // namespace detail

/// For each of a list of A objects (a handle to std::vector<A>, a std::vector<Ptr<A>> or a
/// PtrVector<A>), the Ptrs to the B objects an Assns<A,B,D> (or its partner Assns<B,A,D>) in the
/// event associates with it, in the association's order.
/// When the association is absent, isValid() is false and at()/get()/data() throw LogicError.
template <class B, class D = void> class FindManyP {
public:
  using value_type = std::vector<Ptr<B>>;
  using size_type = std::size_t;
  using dataColl_t = std::vector<D const*>;

  /// From a handle (Handle or ValidHandle) to a std::vector<A>.
  template <class H>
  requires requires { typename H::element_type::value_type; }
  FindManyP(H const& handle, DataViewImpl const& view, InputTag const& tag) {
    fill(detail::ptrsOfHandle(handle), view, tag);
  }
  /// From a list of Ptrs.
  template <class A>
  FindManyP(std::vector<Ptr<A>> const& ptrs, DataViewImpl const& view, InputTag const& tag) {
    fill(ptrs, view, tag);
  }
  /// From a PtrVector.
  template <class A>
  FindManyP(PtrVector<A> const& ptrs, DataViewImpl const& view, InputTag const& tag) {
    fill(std::vector<Ptr<A>>(ptrs.begin(), ptrs.end()), view, tag);
  }

  /// Whether the association was found.
  bool isValid() const noexcept { return valid_; }
  /// Number of A objects asked about (0 when invalid).
  size_type size() const noexcept { return partners_.size(); }
  /// The Ptrs associated with the i-th A object.
  value_type const& at(size_type i) const {
    check(i);
    return partners_[i];
  }
  /// Appends the Ptrs associated with the i-th A object to `out`; returns how many.
  size_type get(size_type i, value_type& out) const {
    value_type const& found = at(i);
    out.insert(out.end(), found.begin(), found.end());
    return found.size();
  }
  /// The data of the associations of the i-th A object (for D other than void).
  dataColl_t const& data(size_type i) const requires(!std::is_void_v<D>) {
    check(i);
    return data_[i];
  }

private:
  template <class A>
  void fill(std::vector<Ptr<A>> const& ptrs, DataViewImpl const& view, InputTag const& tag) {
    valid_ = detail::collectAssociated<A, B, D>(ptrs, view, tag, partners_,
                                                std::is_void_v<D> ? nullptr : &data_, why_);
  }
  void check(size_type i) const {
    if (!valid_)
      detail::throwInvalidQuery("FindManyP", why_);
    if (i >= partners_.size())
      detail::throwQueryIndex("FindManyP", i, partners_.size());
  }

  bool valid_{false};
  std::string why_;
  std::vector<value_type> partners_;
  std::vector<dataColl_t> data_;
};

} // namespace art
