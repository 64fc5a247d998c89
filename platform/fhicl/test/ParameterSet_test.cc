/*
 * Exercises fhicl::ParameterSet retrieval, insertion, erasure, text output and identity, mostly on
 * sets built by parse_document_string. The largest test pushes one table of rows through attempt,
 * and attempt turns either the typed value or the fhicl::exception category into a string. The
 * show overloads print that value, so values of every type and every error compare as plain text.
 * Round-trip tests parse the output of to_string or to_indented_string again and require a set
 * equal to the one written. The identity tests tie equality and id() to the canonical text, which
 * sorts members.
 */
#include "fhiclcpp/ParameterSet.h"
#include "fhiclcpp/exception.h"
#include "fhiclcpp/parse.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---- printing of retrieved values, so that one table covers every type ----------------------

std::string show(bool value) {
  // Prints FHiCL's own literals rather than 1 and 0, so bool rows read like the document they came
  // from.
  return value ? "true" : "false";
}
// Printed without quotes, so get<std::string> of str5 and get<int> of i5 both print 5; the getter
// type in each row is what tells them apart.
std::string show(std::string const& value) {
  return value;
}
// bool is also integral, but the non-template show(bool) is an exact match and wins overload
// resolution over this template, so true still prints as "true".
template <class T>
requires std::is_integral_v<T> std::string show(T value) {
  return std::to_string(value);
}
template <class T>
requires std::is_floating_point_v<T> std::string show(T value) {
  // std::to_chars with no format argument writes the shortest text that reads back to the same
  // value. So 0.001 prints as "0.001", 1e39 prints as "1e+39", 5.0 prints as "5" and infinity
  // prints as "inf", and these are the forms the table expects.
  char buffer[64];
  auto const result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}
// Declared ahead of their definitions because show_range and the pair overload call show on
// element types. For std containers, argument-dependent lookup searches only namespace std, so
// without these declarations a nested vector<vector<int>> or pair<int, vector<...>> element would
// find no overload.
template <class T> std::string show(std::vector<T> const& values);
template <class T, std::size_t N> std::string show(std::array<T, N> const& values);
template <class A, class B> std::string show(std::pair<A, B> const& values) {
  return "[" + show(values.first) + "," + show(values.second) + "]";
}
// A comma goes in front of every element except the first, detected by text still holding only the
// opening bracket. For {1,2,3} the text goes "[" → "[1" → "[1,2" → "[1,2,3]"; an empty range gives
// "[]".
template <class Range> std::string show_range(Range const& values) {
  std::string text = "[";
  for (auto const& value : values) {
    text += (text.size() > 1 ? "," : "") + show(value);
  }
  return text + "]";
}
template <class T> std::string show(std::vector<T> const& values) {
  return show_range(values);
}
template <class T, std::size_t N> std::string show(std::array<T, N> const& values) {
  return show_range(values);
}

// The value get<T>(key) returns, printed, or "error: <category>".
template <class T> std::string attempt(fhicl::ParameterSet const& set, std::string const& key) {
  try {
    return show(set.get<T>(key));
  } catch (fhicl::exception const& error) {
    return "error: " + error.category();
  }
}

// One row of the conversion table: the key to look up and the getter to use. The type text only
// labels a failing row, and expected holds either the printed value or an "error: <category>"
// string.
struct ConversionCase {
  char const* key;
  std::string (*get)(fhicl::ParameterSet const&, std::string const&);
  char const* type;
  std::string expected;
};

// Each key holds one literal chosen for a boundary case: exact-valued decimals, numbers just
// inside and just outside integer limits, out-of-range and underflowing exponents, non-numeric
// atoms, @nil, and sequences of uniform, mixed and nested elements.
char const* const conversion_document = R"(
i5: 5
neg: -3
hex: 0x1F
octal: 0o17
binary: 0b101
one_point_zero: 1.0
two_e3: 2e3
frac: 1.5
str5: "5"
flag: true
tab: { x: 1 }
big: 3000000000
minus_one: -1
neg_zero: -0
u32max: 4294967295
u32over: 4294967296
u64max: 18446744073709551615
u64over: 18446744073709551616
i64min: -9223372036854775808
i64over: 9223372036854775808
exp19: 1e19
hexmax: 0xFFFFFFFFFFFFFFFF
inf: infinity
ninf: -infinity
milli: 1e-3
huge: 1e400
tiny: 1e-400
f_over: 1e39
bare: word
nothing: @nil
seq: [1, 2, 3]
mixed: [1, "x"]
nested: [[1], [2, 3]]
pair: [1, "a"]
)";

// The rows pin the conversion rules. An integer getter accepts 1.0 and 2e3 because their values
// are whole, but it reports 1.5 as a type mismatch rather than truncating it. A number that is too
// large, or infinity, gives out of range for the integer type. -0 reads as unsigned 0, while -1 is
// out of range. 1e19 and the all-ones hex value fit unsigned long but not long long. 1e400 is out
// of range for double, while 1e-400 reads as 0.
TEST(ParameterSetGet, ConversionTable) {
  // Parsed once into a const set, so no row can change what a later row reads.
  fhicl::ParameterSet const set = fhicl::parse_document_string(conversion_document);
  // These strings are the category() texts of fhicl::exception with the "error: " prefix that
  // attempt adds. Mismatch means the value has the wrong kind; out of range means it has the right
  // kind but does not fit the type.
  std::string const mismatch = "error: Type mismatch";
  std::string const range = "error: Number out of range";
  std::string const missing = "error: Cant find key";
  // get<std::string> returns numbers as written (1e-3 stays "1e-3", 0x1F stays "0x1F") and also
  // accepts true and bare words. A mixed sequence therefore reads as vector<string> but not as
  // vector<int>. A std::array needs exactly as many elements as its size, and a pair needs exactly
  // two. Indexes past the end report a missing key, while malformed keys report an invalid key.
  std::vector<ConversionCase> const cases{
      // integers
      {"i5", &attempt<int>, "int", "5"},
      {"neg", &attempt<int>, "int", "-3"},
      {"hex", &attempt<int>, "int", "31"},
      {"octal", &attempt<int>, "int", "15"},
      {"binary", &attempt<int>, "int", "5"},
      {"one_point_zero", &attempt<int>, "int", "1"},
      {"two_e3", &attempt<long>, "long", "2000"},
      {"frac", &attempt<int>, "int", mismatch},
      {"str5", &attempt<int>, "int", mismatch},
      {"flag", &attempt<int>, "int", mismatch},
      {"tab", &attempt<int>, "int", mismatch},
      {"seq", &attempt<int>, "int", mismatch},
      {"nothing", &attempt<int>, "int", mismatch},
      {"big", &attempt<int>, "int", range},
      {"big", &attempt<long long>, "long long", "3000000000"},
      {"inf", &attempt<int>, "int", range},
      {"i64min", &attempt<long long>, "long long", "-9223372036854775808"},
      {"i64over", &attempt<long long>, "long long", range},
      {"exp19", &attempt<long long>, "long long", range},
      {"hexmax", &attempt<long long>, "long long", range},
      {"minus_one", &attempt<unsigned>, "unsigned", range},
      {"neg_zero", &attempt<unsigned>, "unsigned", "0"},
      {"frac", &attempt<unsigned>, "unsigned", mismatch},
      {"u32max", &attempt<unsigned>, "unsigned", "4294967295"},
      {"u32over", &attempt<unsigned>, "unsigned", range},
      {"u64max", &attempt<unsigned long>, "unsigned long", "18446744073709551615"},
      {"u64over", &attempt<unsigned long>, "unsigned long", range},
      {"exp19", &attempt<unsigned long>, "unsigned long", "10000000000000000000"},
      {"hexmax", &attempt<unsigned long>, "unsigned long", "18446744073709551615"},
      // floating point
      {"i5", &attempt<double>, "double", "5"},
      {"milli", &attempt<double>, "double", "0.001"},
      {"hex", &attempt<double>, "double", "31"},
      {"inf", &attempt<double>, "double", "inf"},
      {"ninf", &attempt<double>, "double", "-inf"},
      {"huge", &attempt<double>, "double", range},
      {"tiny", &attempt<double>, "double", "0"},
      {"f_over", &attempt<float>, "float", range},
      {"f_over", &attempt<double>, "double", "1e+39"},
      {"frac", &attempt<float>, "float", "1.5"},
      {"str5", &attempt<double>, "double", mismatch},
      {"bare", &attempt<double>, "double", mismatch},
      {"flag", &attempt<double>, "double", mismatch},
      // booleans
      {"flag", &attempt<bool>, "bool", "true"},
      {"i5", &attempt<bool>, "bool", mismatch},
      {"bare", &attempt<bool>, "bool", mismatch},
      // strings: numbers as written
      {"milli", &attempt<std::string>, "string", "1e-3"},
      {"hex", &attempt<std::string>, "string", "0x1F"},
      {"flag", &attempt<std::string>, "string", "true"},
      {"bare", &attempt<std::string>, "string", "word"},
      {"str5", &attempt<std::string>, "string", "5"},
      {"tab", &attempt<std::string>, "string", mismatch},
      {"nothing", &attempt<std::string>, "string", mismatch},
      {"seq", &attempt<std::string>, "string", mismatch},
      // containers
      {"seq", &attempt<std::vector<int>>, "vector<int>", "[1,2,3]"},
      {"seq", &attempt<std::vector<double>>, "vector<double>", "[1,2,3]"},
      {"mixed", &attempt<std::vector<int>>, "vector<int>", mismatch},
      {"mixed", &attempt<std::vector<std::string>>, "vector<string>", "[1,x]"},
      {"nested", &attempt<std::vector<std::vector<int>>>, "vector<vector<int>>", "[[1],[2,3]]"},
      {"nested", &attempt<std::vector<int>>, "vector<int>", mismatch},
      {"i5", &attempt<std::vector<int>>, "vector<int>", mismatch},
      {"seq", &attempt<std::array<int, 3>>, "array<int,3>", "[1,2,3]"},
      {"seq", &attempt<std::array<int, 2>>, "array<int,2>", mismatch},
      {"pair", &attempt<std::pair<int, std::string>>, "pair<int,string>", "[1,a]"},
      {"seq", &attempt<std::pair<int, int>>, "pair<int,int>", mismatch},
      {"nested", &attempt<std::vector<std::array<int, 1>>>, "vector<array<int,1>>", mismatch},
      // keys
      {"seq[2]", &attempt<int>, "int", "3"},
      {"nested[1][0]", &attempt<int>, "int", "2"},
      {"tab.x", &attempt<int>, "int", "1"},
      {"absent", &attempt<int>, "int", missing},
      {"seq[3]", &attempt<int>, "int", missing},
      {"i5.x", &attempt<int>, "int", missing},
      {"tab[0]", &attempt<int>, "int", missing},
      {"a..b", &attempt<int>, "int", "error: Invalid key"},
      {"", &attempt<int>, "int", "error: Invalid key"},
      {"seq[x]", &attempt<int>, "int", "error: Invalid key"},
  };
  // EXPECT_EQ rather than ASSERT_EQ, so every row is checked and reported even after one fails.
  // The streamed text names the getter and key of the failing row.
  for (ConversionCase const& c : cases) {
    EXPECT_EQ(c.get(set, c.key), c.expected) << "get<" << c.type << ">(\"" << c.key << "\")";
  }
}

// Members are separated by whitespace alone, with no commas. A table read with get<ParameterSet>
// can be queried in turn, and a sequence of tables comes back as vector<ParameterSet> in document
// order.
TEST(ParameterSetGet, NestedSetsAndSequencesOfSets) {
  fhicl::ParameterSet const set =
      fhicl::parse_document_string("mod: { cuts: [{lo: 1 hi: 2}, {lo: 3 hi: 4}] name: \"k\" }");
  auto const module = set.get<fhicl::ParameterSet>("mod");
  EXPECT_EQ(module.get<std::string>("name"), "k");
  auto const cuts = module.get<std::vector<fhicl::ParameterSet>>("cuts");
  ASSERT_EQ(cuts.size(), 2u);
  EXPECT_EQ(cuts[1].get<int>("lo"), 3);
  EXPECT_EQ(cuts[0].get<int>("hi"), 2);
}

TEST(ParameterSetGet, ErrorsNameTheKeyAndWhereItWasDefined) {
  fhicl::ParameterSet const set =
      fhicl::parse_document_string("a: 1\nb: \"text\"\nc: [1,\n 2.5]\nt: { x: 1 }", "cfg.fcl");
  // action must throw, and every fragment must appear somewhere in the message. The fragments may
  // appear in any order.
  struct Case {
    std::function<void()> action;
    std::vector<std::string> fragments;
  };
  std::vector<Case> const cases{
      {[&] { (void)set.get<int>("b"); }, {"key 'b'", "cfg.fcl:2", "string \"text\""}},
      {[&] { (void)set.get<std::vector<int>>("c"); }, {"key 'c[1]'", "cfg.fcl:4", "number 2.5"}},
      {[&] { (void)set.get<unsigned char>("zz"); }, {"key 'zz'", "not found"}},
      {[&] { (void)set.get<fhicl::ParameterSet>("a"); }, {"key 'a'", "cfg.fcl:1", "table"}},
      {[&] { (void)set.get<fhicl::ParameterSet>("t").get<int>("MinHits"); },
       {"key 'MinHits' not found in the table defined at cfg.fcl:5"}},
  };
  for (Case const& c : cases) {
    try {
      c.action();
      // Reached only when action returns normally, which counts as a failure because every case
      // expects an exception.
      ADD_FAILURE() << "no error";
    } catch (fhicl::exception const& error) {
      for (std::string const& fragment : c.fragments) {
        // A substring search keeps the checks independent of the exact wording around each
        // fragment.
        EXPECT_NE(error.message().find(fragment), std::string::npos)
            << fragment << " not in: " << error.message();
      }
    }
  }
}

// A default applies only when the key is absent. A present value of the wrong kind still throws
// rather than quietly falling back to the default.
TEST(ParameterSetGet, DefaultsAndGetIfPresent) {
  fhicl::ParameterSet const set = fhicl::parse_document_string("n: 4 s: \"x\"");
  EXPECT_EQ(set.get<int>("n", 9), 4);
  EXPECT_EQ(set.get<int>("absent", 9), 9);
  EXPECT_EQ(set.get<std::vector<int>>("absent", {1, 2}), (std::vector<int>{1, 2}));
  EXPECT_THROW(set.get<int>("s", 9), fhicl::exception); // present but not a number

  // The sentinel -1 shows that get_if_present leaves its output untouched when it returns false.
  int value = -1;
  EXPECT_FALSE(set.get_if_present("absent", value));
  EXPECT_EQ(value, -1);
  EXPECT_TRUE(set.get_if_present("n", value));
  EXPECT_EQ(value, 4);
  // A kind mismatch throws here as well, rather than returning false.
  EXPECT_THROW(set.get_if_present("s", value), fhicl::exception);
}

// z is defined twice, yet get_names lists it once and in the position of its first definition, so
// redefinition keeps the slot. get_pset_names lists only the table members, including the empty
// one. m[0] shows that the kind queries also accept indexed keys.
TEST(ParameterSetNames, DefinitionOrderAndKinds) {
  fhicl::ParameterSet const set = fhicl::parse_document_string("z: 1 a: {} m: [1] b: {x: 1} z: 3");
  EXPECT_EQ(set.get_names(), (std::vector<std::string>{"z", "a", "m", "b"}));
  EXPECT_EQ(set.get_pset_names(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(set.is_key_to_table("b"));
  EXPECT_FALSE(set.is_key_to_table("m"));
  EXPECT_TRUE(set.is_key_to_sequence("m"));
  EXPECT_TRUE(set.is_key_to_atom("m[0]"));
  EXPECT_FALSE(set.has_key("b.y"));
  EXPECT_FALSE(set.is_empty());
  EXPECT_TRUE(fhicl::ParameterSet().is_empty());
  EXPECT_TRUE(set.get<fhicl::ParameterSet>("a").is_empty());
}

// put refuses to overwrite an existing key, while put_or_replace overwrites it and keeps its
// position. A dotted key creates the missing intermediate tables. An index equal to the sequence
// size appends, but a larger index throws cant_insert.
TEST(ParameterSetPut, PutReplaceAndErase) {
  fhicl::ParameterSet set;
  set.put("a", 1);
  EXPECT_THROW(set.put("a", 2), fhicl::exception);
  set.put_or_replace("a", 2);
  EXPECT_EQ(set.get<int>("a"), 2);

  // Both t and t.u are created here as tables, which is why erasing t.u later leaves t present but
  // empty.
  set.put("t.u.v", std::string("s"));
  EXPECT_TRUE(set.is_key_to_table("t.u"));
  EXPECT_EQ(set.get<std::string>("t.u.v"), "s");

  set.put("seq", std::vector<int>{1, 2});
  // seq has two elements, so index 2 equals its size and appends a third element.
  set.put("seq[2]", 3);
  EXPECT_EQ(set.get<std::vector<int>>("seq"), (std::vector<int>{1, 2, 3}));
  set.put_or_replace("seq[0]", 7);
  EXPECT_EQ(set.get<std::vector<int>>("seq"), (std::vector<int>{7, 2, 3}));
  try {
    // seq now has three elements; index 5 would leave a gap, so put refuses it.
    set.put("seq[5]", 1);
    ADD_FAILURE() << "no error";
  } catch (fhicl::exception const& error) {
    EXPECT_EQ(error.kind(), fhicl::error::cant_insert);
  }
  EXPECT_THROW(set.put("a.x", 1), fhicl::exception);          // a is a number
  EXPECT_THROW(set.put("bad key", 1), fhicl::exception);      // not a key
  EXPECT_THROW(set.put("t.END_PROLOG", 1), fhicl::exception); // could not be written back

  // Erasing an element shifts the later ones down, so [7,2,3] becomes [2,3].
  EXPECT_TRUE(set.erase("seq[0]"));
  EXPECT_EQ(set.get<std::vector<int>>("seq"), (std::vector<int>{2, 3}));
  EXPECT_TRUE(set.erase("t.u"));
  EXPECT_TRUE(set.is_key_to_table("t"));
  EXPECT_FALSE(set.has_key("t.u"));
  // A missing name or an index past the end returns false rather than throwing.
  EXPECT_FALSE(set.erase("nope"));
  EXPECT_FALSE(set.erase("seq[9]"));
  // Members appear in insertion order. a keeps its original slot after the replace, and t remains
  // as an empty table after its only member was erased.
  EXPECT_EQ(set.to_string(), "a:2 t:{} seq:[2,3]");
}

// One value of each supported kind is put, written as text and parsed back. The extremes of long
// long, unsigned long and double, the smallest subnormal double, and 0.1 as both double and float
// are included, so the written text must carry enough digits to restore each value exactly.
TEST(ParameterSetPut, EveryTypeReadsBackThroughText) {
  fhicl::ParameterSet inner;
  inner.put("k", -4);
  fhicl::ParameterSet set;
  set.put("b", false);
  set.put("i", -12);
  set.put("u", 4000000000u);
  set.put("ll", std::numeric_limits<long long>::min());
  set.put("ul", std::numeric_limits<unsigned long>::max());
  set.put("d", 0.1);
  set.put("dsmall", 5e-324);
  set.put("dbig", -1.7976931348623157e308);
  set.put("f", 0.1f);
  set.put("inf", std::numeric_limits<double>::infinity());
  // A string literal is accepted and reads back as std::string.
  set.put("s", "literal");
  set.put("pset", inner);
  set.put("psets", std::vector<fhicl::ParameterSet>{inner, inner});
  set.put("arr", std::array<double, 2>{0.5, -2.25});
  set.put("pr", std::pair<std::string, int>{"x", 3});
  set.put("vv", std::vector<std::vector<unsigned>>{{}, {1, 2}});
  set.put("bits", std::vector<bool>{true, false});
  // put refuses a NaN with fhicl::exception.
  EXPECT_THROW(set.put("nan", std::numeric_limits<double>::quiet_NaN()), fhicl::exception);

  // Whole-set equality is checked first; the typed reads after it confirm that each value also
  // reads back as its original C++ type.
  fhicl::ParameterSet const back = fhicl::parse_document_string(set.to_string());
  EXPECT_EQ(back, set);
  EXPECT_FALSE(back.get<bool>("b"));
  EXPECT_EQ(back.get<int>("i"), -12);
  EXPECT_EQ(back.get<unsigned>("u"), 4000000000u);
  EXPECT_EQ(back.get<long long>("ll"), std::numeric_limits<long long>::min());
  EXPECT_EQ(back.get<unsigned long>("ul"), std::numeric_limits<unsigned long>::max());
  EXPECT_EQ(back.get<double>("d"), 0.1);
  EXPECT_EQ(back.get<double>("dsmall"), 5e-324);
  EXPECT_EQ(back.get<double>("dbig"), -1.7976931348623157e308);
  // Compared as float, so the text written for 0.1f must parse back to the same float, not merely
  // to a nearby double.
  EXPECT_EQ(back.get<float>("f"), 0.1f);
  EXPECT_EQ(back.get<double>("inf"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(back.get<std::string>("s"), "literal");
  EXPECT_EQ(back.get<int>("pset.k"), -4);
  EXPECT_EQ(back.get<int>("psets[1].k"), -4);
  EXPECT_EQ((back.get<std::array<double, 2>>("arr")), (std::array<double, 2>{0.5, -2.25}));
  EXPECT_EQ((back.get<std::pair<std::string, int>>("pr")), (std::pair<std::string, int>{"x", 3}));
  EXPECT_EQ(back.get<std::vector<std::vector<unsigned>>>("vv"),
            (std::vector<std::vector<unsigned>>{{}, {1, 2}}));
  EXPECT_EQ(back.get<std::vector<bool>>("bits"), (std::vector<bool>{true, false}));
}

// The string holds all 256 byte values, including NUL, control bytes and bytes above 127, and it
// must come back unchanged from both text forms. The quotes string holds a single quote, a double
// quote, a backslash, comment markers and a reference marker, all of which must be written so that
// the parser reads them as string content.
TEST(ParameterSetText, RoundTripKeepsEveryByteOfStrings) {
  std::string every_byte;
  for (int byte = 0; byte < 256; ++byte) {
    every_byte += static_cast<char>(byte);
  }
  fhicl::ParameterSet set;
  set.put("all", every_byte);
  set.put("quotes", std::string("'\"\\ # // @local::x"));
  set.put("empty", std::string());
  // Each element of the initializer list is parsed on its own, so the compact and the indented
  // writer are checked separately.
  for (std::string const& text : {set.to_string(), set.to_indented_string()}) {
    fhicl::ParameterSet const back = fhicl::parse_document_string(text);
    EXPECT_EQ(back.get<std::string>("all"), every_byte);
    EXPECT_EQ(back.get<std::string>("quotes"), "'\"\\ # // @local::x");
    EXPECT_EQ(back.get<std::string>("empty"), "");
  }
}

// The prolog is dropped from the output, and @table::base splices a and list into trk ahead of
// module_type. The bare word Reco and the trigger entry become quoted strings. Numbers keep their
// written form (-0x10, 1e-3). The expected indented text puts three spaces per level and one
// element per line. Empty sequences and tables stay on one line as [] and {}.
TEST(ParameterSetText, ParsedDocumentsRoundTrip) {
  fhicl::ParameterSet const original = fhicl::parse_document_string(R"(
BEGIN_PROLOG
base: { a: 1 list: [1, 2] }
END_PROLOG
process_name: Reco
physics: {
  producers: { trk: { @table::base module_type: "KalmanTrack" Opt: { x: [] y: {} } } }
  trigger: [ trk ]
}
values: [ -0x10, 1e-3, infinity, @nil, true, "s", [ [ ] ], { } ]
)");
  std::vector<std::string> const texts{original.to_string(), original.to_indented_string()};
  for (std::string const& text : texts) {
    fhicl::ParameterSet const back = fhicl::parse_document_string(text);
    // Parsing either text form must give back a set equal to the original.
    EXPECT_EQ(back, original) << text;
    // Writing the reparsed set again must reproduce the compact text exactly.
    EXPECT_EQ(back.to_string(), original.to_string());
  }
  EXPECT_EQ(original.to_indented_string(), "process_name: \"Reco\"\n"
                                           "physics: {\n"
                                           "   producers: {\n"
                                           "      trk: {\n"
                                           "         a: 1\n"
                                           "         list: [\n"
                                           "            1,\n"
                                           "            2\n"
                                           "         ]\n"
                                           "         module_type: \"KalmanTrack\"\n"
                                           "         Opt: {\n"
                                           "            x: []\n"
                                           "            y: {}\n"
                                           "         }\n"
                                           "      }\n"
                                           "   }\n"
                                           "   trigger: [\n"
                                           "      \"trk\"\n"
                                           "   ]\n"
                                           "}\n"
                                           "values: [\n"
                                           "   -0x10,\n"
                                           "   1e-3,\n"
                                           "   infinity,\n"
                                           "   @nil,\n"
                                           "   true,\n"
                                           "   \"s\",\n"
                                           "   [\n"
                                           "      []\n"
                                           "   ],\n"
                                           "   {}\n"
                                           "]\n");
}

// Equality and id() ignore member order at every depth, as the swapped members c and d show. Every
// pair in the list must differ on both counts: integer against decimal, number or bool or @nil
// against a string, reordered elements, an empty table against an empty sequence, an extra member,
// and a renamed member.
TEST(ParameterSetIdentity, EqualityIgnoresMemberOrderButNotValues) {
  fhicl::ParameterSet const left = fhicl::parse_document_string("a: 1 b: {c: 2 d: 3}");
  fhicl::ParameterSet const right = fhicl::parse_document_string("b: {d: 3 c: 2} a: 1");
  EXPECT_EQ(left, right);
  EXPECT_EQ(left.id(), right.id());

  std::vector<std::pair<char const*, char const*>> const different{
      {"a: 1", "a: 1.0"},        {"a: 1", "a: \"1\""},       {"a: true", "a: \"true\""},
      {"a: @nil", "a: \"nil\""}, {"a: [1, 2]", "a: [2, 1]"}, {"a: {}", "a: []"},
      {"a: 1", "a: 1 b: 2"},     {"a: {b: 1}", "a: {c: 1}"},
  };
  for (auto const& [one, other] : different) {
    fhicl::ParameterSet const first = fhicl::parse_document_string(one);
    fhicl::ParameterSet const second = fhicl::parse_document_string(other);
    EXPECT_NE(first, second) << one << " vs " << other;
    EXPECT_NE(first.id(), second.id()) << one << " vs " << other;
  }
}

// The canonical string is the compact form with members sorted by name at every level, so "b: {d:
// 3 c: 2} a: 1" becomes "a:1 b:{c:2 d:3}". id() is that text's hash written as sixteen lowercase
// hex digits.
TEST(ParameterSetIdentity, IdIsTheFnv1aHashOfTheCanonicalText) {
  // Reference values computed separately (FNV-1a 64 over the canonical text).
  EXPECT_EQ(fhicl::ParameterSet().id(), "cbf29ce484222325");
  EXPECT_EQ(fhicl::parse_document_string("a: 1").id(), "e661e41904a09e69");
  fhicl::ParameterSet const set = fhicl::parse_document_string("b: {d: 3 c: 2} a: 1");
  EXPECT_EQ(set.to_canonical_string(), "a:1 b:{c:2 d:3}");
  EXPECT_EQ(set.id(), "08c9dbc62df2e49d");
}

} // namespace
