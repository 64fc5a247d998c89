/*
 * Looks up, inserts and removes values in a tree of tables and sequences addressed by a KeyPath,
 * whose segments are member names or sequence indices. Tables are plain vectors of name-value
 * entries searched linearly, which keeps definition order. find_in walks a path for both the const
 * and mutable lookups, and erase_value reuses it to reach a parent. insert_value walks on its own
 * because it creates missing containers on the way. nesting_depth and value_count measure a
 * finished value.
 */
#include "detail/Tree.h"

#include <algorithm>
#include <utility>

namespace fhicl::detail {

// Linear search that returns the first entry with the name; the pointer is valid only until the
// vector is resized.
Value* find_member(std::vector<TableEntry>& table, std::string const& name) noexcept {
  for (TableEntry& entry : table) {
    if (entry.name == name) {
      return &entry.value;
    }
  }
  return nullptr;
}

Value const* find_member(std::vector<TableEntry> const& table, std::string const& name) noexcept {
  for (TableEntry const& entry : table) {
    if (entry.name == name) {
      return &entry.value;
    }
  }
  return nullptr;
}

namespace {

// Shared walk for the const and mutable lookups.
template <class Entries>
auto find_in(Entries& root, KeyPath const& path) noexcept
    -> decltype(find_member(root, std::string())) {
  // The return type follows the const-ness of Entries through find_member's overloads, so one body
  // serves both lookups. A path must start with a name because the root is a table. An index on a
  // non-sequence, an index past the end, or a name on a non-table ends the walk with nullptr.
  if (path.empty() || path.front().is_index) {
    return nullptr;
  }
  auto current = find_member(root, path.front().name);
  for (std::size_t i = 1; current && i < path.size(); ++i) {
    KeySegment const& step = path[i];
    if (step.is_index) {
      current = (current->kind == ValueKind::sequence && step.index < current->sequence.size())
                    ? &current->sequence[step.index]
                    : nullptr;
    } else {
      current =
          current->kind == ValueKind::table ? find_member(current->table, step.name) : nullptr;
    }
  }
  return current;
}

} // namespace

Value const* find_value(std::vector<TableEntry> const& root, KeyPath const& path) noexcept {
  return find_in(root, path);
}

InsertProblem insert_value(std::vector<TableEntry>& root, KeyPath const& path, Value value,
                           bool replace) {
  // Same rule as find_in: the root is a table, so the first step must be a name.
  if (path.empty() || path.front().is_index) {
    return {"a key must start with a name"};
  }
  // Walk to the container of the last step, creating what is missing.
  std::vector<TableEntry>* table = &root; // the container when the next step is a name
  std::vector<Value>* sequence = nullptr; // the container when the next step is an index
  // Walks every step but the last. Exactly one of table and sequence is non-null, chosen by
  // whether the next step is an index. The first step is a name, so sequence is set before any
  // index step uses it.
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    KeySegment const& step = path[i];
    bool const next_is_index = path[i + 1].is_index;
    Value* child = nullptr;
    if (step.is_index) {
      if (step.index > sequence->size()) {
        return {"index " + std::to_string(step.index) + " is beyond the end of '" +
                key_prefix_text(path, i) + "', which has " + std::to_string(sequence->size()) +
                " elements"};
      }
      // An index equal to the size appends a fresh container whose kind the following step
      // decides; new containers take value.where as their location. For path a[0].b on an empty
      // root, "a" becomes a sequence, [0] appends an empty table, and b is stored in it.
      if (step.index == sequence->size()) {
        sequence->push_back(
            Value{next_is_index ? ValueKind::sequence : ValueKind::table, {}, {}, {}, value.where});
      }
      child = &(*sequence)[step.index];
    } else {
      child = find_member(*table, step.name);
      if (!child) {
        table->push_back(
            {step.name,
             Value{
                 next_is_index ? ValueKind::sequence : ValueKind::table, {}, {}, {}, value.where}});
        child = &table->back().value;
      }
    }
    ValueKind const needed = next_is_index ? ValueKind::sequence : ValueKind::table;
    // An existing value of the wrong kind is not converted: with a:1 defined, inserting a.b fails
    // with a message naming a's kind and the kind needed.
    if (child->kind != needed) {
      return {"'" + key_prefix_text(path, i + 1) + "' is a " + kind_name(child->kind) + ", not a " +
              kind_name(needed)};
    }
    table = next_is_index ? nullptr : &child->table;
    sequence = next_is_index ? &child->sequence : nullptr;
  }

  KeySegment const& last = path.back();
  if (last.is_index) {
    if (last.index > sequence->size()) {
      return {"index " + std::to_string(last.index) + " is beyond the end of '" +
              key_prefix_text(path, path.size() - 1) + "', which has " +
              std::to_string(sequence->size()) + " elements"};
    }
    // Appending just past the end needs no replace; overwriting an existing element does.
    if (last.index == sequence->size()) {
      sequence->push_back(std::move(value));
    } else if (replace) {
      (*sequence)[last.index] = std::move(value);
    } else {
      return {"'" + key_prefix_text(path, path.size()) + "' already exists"};
    }
    return {};
  }
  if (Value* existing = find_member(*table, last.name)) {
    if (!replace) {
      return {"'" + key_prefix_text(path, path.size()) + "' already exists"};
    }
    *existing = std::move(value);
  } else {
    table->push_back({last.name, std::move(value)});
  }
  return {};
}

bool erase_value(std::vector<TableEntry>& root, KeyPath const& path) {
  if (path.empty() || path.front().is_index) {
    return false;
  }
  // The parent is found from all steps but the last; an empty parent path means the member sits
  // directly in root. A one-step path ends in a name, so the index branch below runs only after a
  // parent was found.
  KeyPath const parent_path(path.begin(), path.end() - 1);
  Value* parent = nullptr;
  if (!parent_path.empty()) {
    parent = find_in(root, parent_path);
    if (!parent) {
      return false;
    }
  }
  KeySegment const& last = path.back();
  if (last.is_index) {
    if (parent->kind != ValueKind::sequence || last.index >= parent->sequence.size()) {
      return false;
    }
    // Erasing shifts the later elements down by one, so their indices change.
    parent->sequence.erase(parent->sequence.begin() + static_cast<std::ptrdiff_t>(last.index));
    return true;
  }
  std::vector<TableEntry>* table = parent ? &parent->table : &root;
  if (parent && parent->kind != ValueKind::table) {
    return false;
  }
  auto const found = std::find_if(table->begin(), table->end(),
                                  [&](TableEntry const& entry) { return entry.name == last.name; });
  if (found == table->end()) {
    return false;
  }
  table->erase(found);
  return true;
}

// Counts container levels: an atom is 0, and each table or sequence adds one above its deepest
// child, so {a:1,b:[2,3]} gives 2.
int nesting_depth(Value const& value) noexcept {
  int deepest = 0;
  if (value.kind == ValueKind::table) {
    for (TableEntry const& entry : value.table) {
      deepest = std::max(deepest, nesting_depth(entry.value));
    }
    return deepest + 1;
  }
  if (value.kind == ValueKind::sequence) {
    for (Value const& element : value.sequence) {
      deepest = std::max(deepest, nesting_depth(element));
    }
    return deepest + 1;
  }
  return 0;
}

// Counts every node, containers included, so {a:1,b:[2,3]} gives 5: the table, a, b and b's two
// elements. Both member lists are walked whatever the kind.
std::size_t value_count(Value const& value) noexcept {
  std::size_t count = 1;
  for (TableEntry const& entry : value.table) {
    count += value_count(entry.value);
  }
  for (Value const& element : value.sequence) {
    count += value_count(element);
  }
  return count;
}

} // namespace fhicl::detail
