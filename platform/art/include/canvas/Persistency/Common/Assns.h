#pragma once

#include "canvas/Persistency/Common/Ptr.h"
#include "canvas/Utilities/TypeName.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace art {

template <class L, class R, class D = void> class Assns;

/// Associations between elements of two products: a list of (Ptr<L>, Ptr<R>) pairs.
///
/// A stored Assns<L,R> also answers a lookup as Assns<R,L> (its partner): the framework makes the
/// swapped copy on first request and caches it with the product.
template <class L, class R> class Assns<L, R, void> {
public:
  using left_t = L;
  using right_t = R;
  using assn_t = std::pair<Ptr<L>, Ptr<R>>;
  using partner_t = Assns<R, L, void>;
  using const_iterator = typename std::vector<assn_t>::const_iterator;
  using size_type = std::size_t;

  Assns() = default;

  /// Adds one association.
  void addSingle(Ptr<L> const& left, Ptr<R> const& right) { pairs_.emplace_back(left, right); }

  size_type size() const noexcept { return pairs_.size(); }
  bool empty() const noexcept { return pairs_.empty(); }
  assn_t const& operator[](size_type i) const { return pairs_[i]; }
  assn_t const& at(size_type i) const { return pairs_.at(i); }
  const_iterator begin() const noexcept { return pairs_.begin(); }
  const_iterator end() const noexcept { return pairs_.end(); }

  /// The same associations read from the other side.
  partner_t swapped() const {
    partner_t partner;
    partner.pairs_.reserve(pairs_.size());
    for (auto const& [left, right] : pairs_)
      partner.pairs_.emplace_back(right, left);
    return partner;
  }

protected:
  std::vector<assn_t> pairs_;

  template <class, class, class> friend class Assns;
};

/// Associations that carry one datum of type D per pair.
template <class L, class R, class D> class Assns : public Assns<L, R, void> {
public:
  using data_t = D;
  using partner_t = Assns<R, L, D>;
  using size_type = std::size_t;

  Assns() = default;

  /// Adds one association with its datum.
  void addSingle(Ptr<L> const& left, Ptr<R> const& right, D const& datum) {
    Assns<L, R, void>::addSingle(left, right);
    data_.push_back(datum);
  }
  /// The datum of pair i.
  D const& data(size_type i) const { return data_.at(i); }

  /// The same associations and data read from the other side.
  partner_t swapped() const {
    partner_t partner;
    static_cast<Assns<R, L, void>&>(partner) = Assns<L, R, void>::swapped();
    partner.data_ = data_;
    return partner;
  }

private:
  // Adding a pair without a datum would break the pairing of data_ with the pairs.
  using Assns<L, R, void>::addSingle;

  std::vector<D> data_;

  template <class, class, class> friend class Assns;
};

template <class L, class R, class D> struct TypeName<Assns<L, R, D>> {
  static std::string name() {
    return detail::templateSpelling("art::Assns", {typeName<L>(), typeName<R>(), typeName<D>()});
  }
};

namespace detail {
/// Whether T is an Assns (and so has a partner type).
template <class T> struct IsAssns : std::false_type {};
template <class L, class R, class D> struct IsAssns<Assns<L, R, D>> : std::true_type {};
} // namespace detail

} // namespace art
