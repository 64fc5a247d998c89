#pragma once

#include "canvas/Persistency/Provenance/BranchDescription.h"

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace art {

/// Every product kind a job knows: declared by its modules or found in its input files.
/// Gives each a ProductID that no other product of the job holds (see ProductID) and a dense slot
/// index, and answers lookups by (branch type, type name, label, instance[, process]) and by
/// ProductID.
class ProductRegistry {
public:
  /// A registry whose current process is `processName` (lookups without a process name prefer it,
  /// then earlier processes, latest first).
  explicit ProductRegistry(std::string processName = "");
  ProductRegistry(ProductRegistry const&) = delete;
  ProductRegistry& operator=(ProductRegistry const&) = delete;

  std::string const& processName() const noexcept { return processName_; }

  /// Adds a product kind with the first of its candidate ids that is free and returns the stored
  /// description. Registering the same product (branch type, type, label, instance and process)
  /// again returns the existing one.
  BranchDescription const& add(BranchDescription description);
  /// Adds a product kind read from a file with the id the file stores. Registering the same
  /// product again with that id returns the existing one; another id, or an id that another
  /// product holds, is a ProductRegistrationFailure naming both.
  BranchDescription const& addStored(BranchDescription description, ProductID storedID);

  /// The description with exactly these keys, or nullptr.
  BranchDescription const* find(BranchType branchType, std::string_view typeName,
                                std::string_view label, std::string_view instance,
                                std::string_view process) const;
  /// Descriptions matching type, label and instance, ordered by preference (current process
  /// first, then the earlier processes latest first). Empty when none.
  std::vector<BranchDescription const*> const& matching(BranchType branchType,
                                                        std::string_view typeName,
                                                        std::string_view label,
                                                        std::string_view instance) const;
  /// All descriptions of a type in a branch type, in registration order.
  std::vector<BranchDescription const*> ofType(BranchType branchType,
                                               std::string_view typeName) const;
  /// The description with this id, or nullptr.
  BranchDescription const* byProductID(ProductID id) const;
  /// All descriptions in registration order (slot index order).
  std::deque<BranchDescription> const& all() const noexcept { return descriptions_; }
  std::size_t size() const noexcept { return descriptions_.size(); }

  /// The processes seen, in the order in which they first appeared (current process last when
  /// it has products).
  std::vector<std::string> const& processHistory() const noexcept { return processes_; }
  /// Adds the processes of an input's history that are not yet known (also those that made no
  /// product), keeping their order.
  void addProcessHistory(std::vector<std::string> const& history);

private:
  struct Key {
    int branchType;
    std::string typeName;
    std::string label;
    std::string instance;
  };
  struct KeyView {
    int branchType;
    std::string_view typeName;
    std::string_view label;
    std::string_view instance;
  };
  template <class K>
  static std::tuple<int, std::string_view, std::string_view, std::string_view> tied(K const& k) {
    return {k.branchType, k.typeName, k.label, k.instance};
  }
  struct KeyHash {
    using is_transparent = void;
    template <class K> std::size_t operator()(K const& k) const {
      std::hash<std::string_view> const text;
      return ((text(k.typeName) * 31 + text(k.label)) * 31 + text(k.instance)) * 31 +
             static_cast<std::size_t>(k.branchType);
    }
  };
  struct KeyEqual {
    using is_transparent = void;
    template <class A, class B> bool operator()(A const& a, B const& b) const {
      return tied(a) == tied(b);
    }
  };
  int processRank(std::string const& process) const;
  BranchDescription const* same(BranchDescription const& description) const;
  BranchDescription const& store(BranchDescription description);

  std::string processName_;
  std::deque<BranchDescription> descriptions_;
  std::unordered_map<Key, std::vector<BranchDescription const*>, KeyHash, KeyEqual> byKey_;
  std::unordered_map<ProductID, BranchDescription const*> byID_;
  std::vector<std::string> processes_;
};

} // namespace art
