#pragma once

// Products of the event-file tests: one class of every stored shape, the values a job puts for
// event n, and a comparison written member by member without the class registry.

#include "TH2F.h"
#include "TVector3.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/Ptr.h"
#include "canvas/Persistency/Common/PtrVector.h"
#include "canvas/Utilities/TypeName.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace arttest {

/// A simple record (what jsroot decodes in the tests).
struct Record {
  int a = 0;
  float b = 0;
  std::string name;
  friend bool operator==(const Record&, const Record&) = default;
};

/// A class key of a map.
struct Key {
  std::uint16_t plane = 0;
  std::uint16_t cell = 0;
  friend bool operator==(const Key&, const Key&) = default;
  friend bool operator<(const Key& x, const Key& y) {
    return x.plane != y.plane ? x.plane < y.plane : x.cell < y.cell;
  }
};

enum class Mode : int { kOff = 0, kFast = 3, kSlow = -2 };

/// A polymorphic base with a protected member.
class Base {
public:
  virtual ~Base() = default;
  int Id() const { return fId; }
  void SetId(int id) { fId = id; }

protected:
  int fId = 0;
  friend struct BaseAccess;
};

/// Reaches Base's protected member for its dictionary.
struct BaseAccess : Base {
  static constexpr auto Id() { return &BaseAccess::fId; }
};

/// Every shape at once.
struct Shapes : Base {
  Shapes() = default;
  Shapes(const Shapes& other);
  Shapes& operator=(const Shapes&) = delete;
  ~Shapes() override;

  Mode mode = Mode::kOff;
  bool flag = false;
  double corners[2][2] = {};
  Record nested;
  std::vector<std::vector<float>> grid;
  std::map<Key, Record> byKey;
  std::pair<int, double> span;
  std::vector<Record*> owned; // owned; nulls allowed
  TH2F* histogram = nullptr;  // owned; may be null
  TVector3 where;
  art::Ptr<Record> best;
  art::PtrVector<Record> hits;
  std::vector<art::Ptr<Record>> list;
};

inline Shapes::Shapes(const Shapes& other)
    : Base(other), mode(other.mode), flag(other.flag), nested(other.nested), grid(other.grid),
      byKey(other.byKey), span(other.span), where(other.where), best(other.best), hits(other.hits),
      list(other.list) {
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      corners[i][j] = other.corners[i][j];
  for (const Record* record : other.owned)
    owned.push_back(record ? new Record(*record) : nullptr);
  if (other.histogram != nullptr) {
    histogram = static_cast<TH2F*>(other.histogram->Clone());
    histogram->SetDirectory(nullptr);
  }
}

inline Shapes::~Shapes() {
  for (Record* record : owned)
    delete record;
  delete histogram;
}

/// A product whose dictionary asks for compression level 9.
struct Packed {
  double values[4] = {};
  friend bool operator==(const Packed&, const Packed&) = default;
};

/// The records put for event n.
inline std::vector<Record> MakeRecords(unsigned n) {
  std::vector<Record> records;
  for (unsigned i = 0; i < 2 + n % 3; ++i) {
    records.push_back({static_cast<int>(10 * n + i), 0.5f * static_cast<float>(i),
                       "r" + std::to_string(n) + "_" + std::to_string(i)});
  }
  return records;
}

/// The Shapes put for event n; `ptr(key)` makes a Ptr to record `key` of that event.
inline void FillShapes(Shapes& shapes, unsigned n,
                       const std::function<art::Ptr<Record>(std::size_t)>& ptr) {
  const auto records = MakeRecords(n);
  shapes.SetId(-static_cast<int>(n));
  shapes.mode = n % 2 == 0 ? Mode::kFast : Mode::kSlow;
  shapes.flag = n % 2 == 1;
  shapes.corners[0][1] = 1.5 * n;
  shapes.corners[1][0] = -2.0;
  shapes.nested = {static_cast<int>(n), 2.5f, std::string(n == 2 ? 300 : 3, 'z')};
  shapes.grid = {{1.0f, static_cast<float>(n)}, {}, {3.0f}};
  shapes.byKey = {{{1, 2}, {1, 1.0f, "one"}}, {{static_cast<std::uint16_t>(n), 0}, {}}};
  shapes.span = {static_cast<int>(n) - 5, 0.25};
  shapes.owned = {new Record{7, 7.0f, "seven"}, nullptr};
  if (n % 2 == 1) {
    shapes.histogram = new TH2F("occupancy", "hits", 4, 0.0, 4.0, 3, 0.0, 3.0);
    shapes.histogram->SetDirectory(nullptr);
    shapes.histogram->Fill(1.5, 2.5, static_cast<double>(n));
  }
  shapes.where = TVector3(n, -1.0, 1e-3);
  shapes.best = ptr(records.size() - 1);
  for (std::size_t key = 0; key < records.size(); key += 2)
    shapes.hits.push_back(ptr(key));
  shapes.list = {ptr(0), art::Ptr<Record>(), ptr(1)};
}

/// The Packed values put for event n.
inline std::vector<Packed> MakePacked(unsigned n) {
  std::vector<Packed> packed(50);
  for (std::size_t i = 0; i < packed.size(); ++i)
    packed[i].values[i % 4] = n + 0.125 * i;
  return packed;
}

/// Empty when x and y hold the same values, else the first member that differs. Ptrs are
/// compared by ProductID and key.
inline std::string Difference(const Shapes& x, const Shapes& y) {
  if (x.Id() != y.Id())
    return "fId";
  if (x.mode != y.mode)
    return "mode";
  if (x.flag != y.flag)
    return "flag";
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      if (x.corners[i][j] != y.corners[i][j])
        return "corners";
  if (!(x.nested == y.nested))
    return "nested";
  if (x.grid != y.grid)
    return "grid";
  if (x.byKey != y.byKey)
    return "byKey";
  if (x.span != y.span)
    return "span";
  if (x.owned.size() != y.owned.size())
    return "owned size";
  for (std::size_t i = 0; i < x.owned.size(); ++i) {
    if ((x.owned[i] == nullptr) != (y.owned[i] == nullptr))
      return "owned null";
    if (x.owned[i] != nullptr && !(*x.owned[i] == *y.owned[i]))
      return "owned value";
  }
  if ((x.histogram == nullptr) != (y.histogram == nullptr))
    return "histogram null";
  if (x.histogram != nullptr) {
    if (std::string(x.histogram->GetName()) != y.histogram->GetName())
      return "histogram name";
    for (int bx = 0; bx <= 5; ++bx)
      for (int by = 0; by <= 4; ++by)
        if (x.histogram->GetBinContent(bx, by) != y.histogram->GetBinContent(bx, by))
          return "histogram contents";
  }
  if (x.where != y.where)
    return "where";
  if (!(x.best == y.best))
    return "best";
  if (!(x.hits == y.hits))
    return "hits";
  if (x.list != y.list)
    return "list";
  return "";
}

} // namespace arttest

ART_DECLARE_TYPE_NAME(arttest::Record);
ART_DECLARE_TYPE_NAME(arttest::Shapes);
ART_DECLARE_TYPE_NAME(arttest::Packed);
