/*
 * Checks how parse_document_string and parse_document_file read FHiCL text. Most tests compare the
 * parsed result through its to_string text. Other tests cover the kinds values get and the errors
 * reported for bad input, which must carry the kind, category and "origin:line:column: " prefix.
 * One table replays inputs from a reference implementation and expects the same result or a
 * refusal. Further tests check the limits on nesting depth, on reference expansion and on #include
 * chains. The IncludeTest fixture points FHICL_FILE_PATH at two scratch folders for the duration
 * of each test, and each test writes its files before parsing.
 */
#include "fhiclcpp/exception.h"
#include "fhiclcpp/parse.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Expected documents are written as to_string() text: members in definition order, strings
// double-quoted, numbers as written, sequences "[a,b]", tables "{a:1 b:2}".
struct ValidCase {
  // name only labels a failing case; expected is compared with to_string of the parsed document.
  char const* name;
  std::string text;
  std::string expected;
};

// Cases worth knowing: an empty or comments-only document gives an empty set, and numbers keep
// their written spelling. Single-quoted text is literal, so its backslashes appear escaped in the
// output. A token that starts like a number but is not a complete number is a bare string. A
// redefinition keeps the first position, as "a:3 b:2" shows. @local copies a value as it stands at
// that point, so later changes to the source do not reach the copy.
TEST(Parse, ValidDocumentsGiveTheValuesTheLanguageDefines) {
  std::vector<ValidCase> const cases{
      {"empty", "", ""},
      {"only comments", "# one\n  // two\n\t# three", ""},
      {"atoms", "i: 1 f: 2.5 s: \"x\" t: true u: false n: @nil b: bare",
       "i:1 f:2.5 s:\"x\" t:true u:false n:@nil b:\"bare\""},
      {"number forms kept as written",
       "a: [1e-3, .5, 5., +3, -0x1f, 0b101, 0o17, 2.5E+4, infinity, -infinity]",
       "a:[1e-3,.5,5.,+3,-0x1f,0b101,0o17,2.5E+4,infinity,-infinity]"},
      {"double-quoted escapes", "b: \"q\\\"\\\\\\t\\x41\"", "b:\"q\\\"\\\\\\tA\""},
      {"single-quoted strings are literal",
       R"(a: 'abcd\s\n' b: '$\d+^' c: '\t\n' d: 'say "hi" # not a comment')",
       R"(a:"abcd\\s\\n" b:"$\\d+^" c:"\\t\\n" d:"say \"hi\" # not a comment")"},
      {"unquoted strings may start with a digit",
       "a: 3a4B5c b: 0123Aa_ c: _123Aa_ d: infinityx e: nil_ f: 0x g: 1e5x",
       "a:\"3a4B5c\" b:\"0123Aa_\" c:\"_123Aa_\" d:\"infinityx\" e:\"nil_\" f:\"0x\" g:\"1e5x\""},
      {"comment markers inside strings", "a: \"x # y // z\"", "a:\"x # y // z\""},
      {"trailing comments", "a: 1 # c\nb: 2 // d\nc: 3#e", "a:1 b:2 c:3"},
      {"not an include", "a: 1 #include \"nothing.fcl\"\n#includes are not here\nb: 2", "a:1 b:2"},
      {"nested", "t: { a: [1, [2, 3], {x: y}] e: {} s: [] }",
       "t:{a:[1,[2,3],{x:\"y\"}] e:{} s:[]}"},
      {"free layout", "t:{a:1\nb\n:\n2}s:[\n1\n,\n2\n]", "t:{a:1 b:2} s:[1,2]"},
      {"later definition wins", "a: 1 b: 2 a: 3", "a:3 b:2"},
      {"whole table replaced", "a: {x: 1 y: 2} a: {z: 3}", "a:{z:3}"},
      {"member added by dotted name", "a: { x: 1 } a.y: 2", "a:{x:1 y:2}"},
      {"member overridden by dotted name",
       "physics: { producers: { track: { MinHits: 5 Seed: 1 } } }\n"
       "physics.producers.track.MinHits: 3",
       "physics:{producers:{track:{MinHits:3 Seed:1}}}"},
      {"indexed override inside a sequence of tables",
       "a: { b: [{c: 1}, {c: 2}, {c: 3 d: 4}] }\na.b[2].c: 5", "a:{b:[{c:1},{c:2},{c:5 d:4}]}"},
      {"element replaced and appended", "s: [1, 2]\ns[0]: 7\ns[2]: 9", "s:[7,2,9]"},
      {"dotted name creates missing tables", "x.y.z: 1", "x:{y:{z:1}}"},
      {"prolog is not part of the document",
       "BEGIN_PROLOG\np: 5\nq: {r: 1}\nEND_PROLOG\na: @local::p", "a:5"},
      {"local copies nested values",
       "BEGIN_PROLOG\nm: {k: {v: [1, 2]}}\nEND_PROLOG\na: @local::m.k.v b: @local::m.k",
       "a:[1,2] b:{v:[1,2]}"},
      {"local copy is independent", "a: {x: 1}\nb: @local::a\nb.x: 2", "a:{x:1} b:{x:2}"},
      {"local sees the value at that point", "a: 1\nb: @local::a\na: 2", "a:2 b:1"},
      {"local of an indexed element", "s: [10, {v: 20}]\na: @local::s[1].v\nb: @local::s[0]",
       "s:[10,{v:20}] a:20 b:10"},
      {"document shadows prolog", "BEGIN_PROLOG\nx: 1\nEND_PROLOG\nx: 2\ny: @local::x", "x:2 y:2"},
      {"prolog table reachable until the document defines its name",
       "BEGIN_PROLOG\ntab1: {a: 1 b: 2}\nEND_PROLOG\nx: @local::tab1.b\ntab1: {a: 3}\ny: "
       "@local::tab1.a",
       "x:2 tab1:{a:3} y:3"},
      {"two prologs",
       "BEGIN_PROLOG\nx: 1\nEND_PROLOG\nBEGIN_PROLOG\ny: @local::x\nEND_PROLOG\nz: @local::y",
       "z:1"},
      {"table splice",
       "BEGIN_PROLOG\nd: {a: 1 b: 2}\nEND_PROLOG\nt: { b: 0 c: 3 @table::d }\nu: { @table::d b: 9 "
       "}",
       "t:{b:2 c:3 a:1} u:{a:1 b:9}"},
      {"table splice at top level", "BEGIN_PROLOG\nd: {a: 1}\nEND_PROLOG\n@table::d\nb: 2",
       "a:1 b:2"},
      {"sequence splice",
       "BEGIN_PROLOG\nl: [2, 3]\nEND_PROLOG\ns: [1, @sequence::l, 4, @sequence::l]",
       "s:[1,2,3,4,2,3]"},
      {"only @nil is nil", "a: nil b: @nil c: [nil, @nil] d: \"@nil\"",
       "a:\"nil\" b:@nil c:[\"nil\",@nil] d:\"@nil\""},
      {"erase", "a: 1 b: 2 c: {d: 1 e: 2}\na: @erase\nc.d: @erase\nzz: @erase", "b:2 c:{e:2}"},
      {"erase inside a table", "t: { x: 1 y: 2 x: @erase }", "t:{y:2}"},
      {"keywords as names", "true: 1 nil: 2", "true:1 nil:2"},
      {"carriage returns", "a: 1\r\nb: [1,\r\n2]\r\n", "a:1 b:[1,2]"},
  };
  // Catching cet::exception turns any thrown error into a failure that names the case, and the
  // loop continues with the remaining cases.
  for (ValidCase const& c : cases) {
    try {
      EXPECT_EQ(fhicl::parse_document_string(c.text).to_string(), c.expected) << c.name;
    } catch (cet::exception const& error) {
      ADD_FAILURE() << c.name << ": " << error.what();
    }
  }
}

// Quoting changes the kind: "5" is not a number and "true" is not a bool. Bare nil is the string
// "nil", while @nil is an atom that has_key finds but that cannot be read as a string.
TEST(Parse, ValuesHaveTheirKinds) {
  fhicl::ParameterSet const set = fhicl::parse_document_string(
      "n: 5 s: \"5\" b: true bs: \"true\" bare: five t: {} q: [] z: @nil bn: nil");
  EXPECT_EQ(set.get<int>("n"), 5);
  EXPECT_THROW(set.get<int>("s"), fhicl::exception);
  EXPECT_TRUE(set.get<bool>("b"));
  EXPECT_THROW(set.get<bool>("bs"), fhicl::exception);
  EXPECT_EQ(set.get<std::string>("bare"), "five");
  EXPECT_TRUE(set.is_key_to_table("t"));
  EXPECT_TRUE(set.is_key_to_sequence("q"));
  EXPECT_TRUE(set.is_key_to_atom("z"));
  EXPECT_TRUE(set.has_key("z"));
  EXPECT_THROW(set.get<std::string>("z"), fhicl::exception);
  EXPECT_EQ(set.get<std::string>("bn"), "nil");
}

struct InvalidCase {
  // line and column are where the error is reported, counted from 1, and fragment must appear
  // somewhere in the message.
  std::string text;
  int line;
  int column;
  std::string fragment; // part of the message
};

// An unclosed bracket is reported at the end of the input and names where it was opened.
// Unsupported syntax such as protection markers, @id:: and complex numbers gets its own message
// rather than a generic one. Once the document defines tab1, the prolog's tab1 can no longer be
// reached, not even for members the new table lacks. A non-ASCII byte is reported by its hex
// value.
TEST(Parse, SyntaxErrorsNameLineAndColumn) {
  std::vector<InvalidCase> const cases{
      {"a 1", 1, 3, "expected ':'"},
      {"a: {b: 1", 1, 9, "'{' at <string>:1:4 is not closed"},
      {"a: [1,\n 2", 2, 3, "'[' at <string>:1:4 is not closed"},
      {"a: [1, 2,]", 1, 10, "expected a value after ','"},
      {"a: [1 2]", 1, 7, "expected ',' or ']'"},
      {"a: [,1]", 1, 5, "expected a value before ','"},
      {"a:", 1, 3, "expected a value"},
      {"a: \"abc", 1, 4, "unterminated string"},
      {"a: \"x\\q\"", 1, 6, "unknown escape"},
      {"a: \"\\x4\"", 1, 5, "two hexadecimal digits"},
      {"a: 1.2.3", 1, 4, "not a valid number"},
      {"a: 12a.b", 1, 4, "not a valid number"},
      {"a: -0x", 1, 4, "not a valid number"},
      {"a: 9...", 1, 4, "not a valid number"},
      {"a: 'abc", 1, 4, "unterminated string"},
      {"BEGIN_PROLOG\ntab1: {a: 1 b: 2}\nEND_PROLOG\ntab1: {a: 3}\nx: @local::tab1.b", 5, 4,
       "'tab1.b' is not defined before this point (the document's 'tab1' hides the prolog's)"},
      {"x @protect_ignore: 29", 1, 3,
       "protection markers such as '@protect_ignore' are not supported"},
      {"a: { x @protect_error: 29 }", 1, 8,
       "protection markers such as '@protect_error' are not supported"},
      {"a: @id::0001020304050607080910111213141516171819", 1, 4,
       "'@id::' references (parameter-set ids) are not supported"},
      {"a: [1, (1, 2.3)]", 1, 8, "complex numbers such as '(1, 2.5)' are not supported"},
      {"a: 1\nb: $", 2, 4, "unexpected character '$'"},
      {"}", 1, 1, "without a matching '{'"},
      {"a: 1 2", 1, 6, "expected a name"},
      {"a: \"x\" \"y\"", 1, 8, "expected a name"},
      {"a: 1,\nb: 2", 1, 5, "expected a name"},
      {"\xC3\xA9: 1", 1, 1, "unexpected character byte 0xC3"},
      {"a: }", 1, 4, "expected a value"},
      {"a: 1\n  b: @local::nope", 2, 6, "'nope' is not defined"},
      {"a: 1\nb: @local::a.x", 2, 4, "'a.x' is not defined"},
      {"a: @table::x", 1, 4, "@table:: can only stand among a table's members"},
      {"l: [1]\na: @sequence::l", 2, 4, "@sequence:: can only stand among a sequence's elements"},
      {"a: {x: 1}\nt: [@table::a]", 2, 5, "@table:: can only stand among a table's members"},
      {"a: [1]\nt: { @table::a }", 2, 6, "names a sequence, not a table"},
      {"a: {x: 1}\nt: [@sequence::a]", 2, 5, "names a table, not a sequence"},
      {"a: [@erase]", 1, 5, "@erase can only be the value of a name"},
      {"a: @foo::x", 1, 4, "unknown '@foo'"},
      {"a: @local:x", 1, 4, "must be followed by '::'"},
      {"a: @local::x..y", 1, 12, "not a valid name"},
      {"a: b.c", 1, 4, "must be a plain identifier"},
      {"a..b: 1", 1, 1, "not a valid name"},
      {"[0]: 1", 1, 1, "expected a name"},
      {"a[99999999999999999999]: 1", 1, 1, "index too large"},
      {"a: 1\nb: @local::a[99999999999999999999]", 2, 12, "index too large"},
      {"a: 1\nBEGIN_PROLOG\nEND_PROLOG", 2, 1, "prologs must come first"},
      {"BEGIN_PROLOG\na: 1", 1, 1, "without a matching END_PROLOG"},
      {"BEGIN_PROLOG\nBEGIN_PROLOG", 2, 1, "inside a prolog"},
      {"END_PROLOG", 1, 1, "without BEGIN_PROLOG"},
      {"t: { BEGIN_PROLOG }", 1, 6, "only allowed at the top level"},
      {"t: { x.END_PROLOG: 1 }", 1, 6, "cannot be used as names"},
      {"t.BEGIN_PROLOG: 1", 1, 1, "cannot be used as names"},
      {"a: 1\na.b: 2", 2, 1, "'a' is a number, not a table"},
      {"a: [1]\na[3]: 2", 2, 1, "index 3 is beyond the end of 'a'"},
      {"a: {x: 1}\na[0]: 2", 2, 1, "'a' is a table, not a sequence"},
      {"a: @id::x", 1, 4, "not supported"},
      {"a: @identity::x", 1, 4, "unknown '@identity'"},
      {"#include bad.fcl", 1, 10, "double-quoted file name"},
      {"#include \"x.fcl\" extra", 1, 18, "unexpected text after #include"},
      {"  #include \"\"", 1, 12, "empty file name"},
  };
  for (InvalidCase const& c : cases) {
    try {
      fhicl::parse_document_string(c.text);
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (fhicl::exception const& error) {
      // Every syntax error must have the parse_error kind and the "Parse error" category, whatever
      // the message.
      EXPECT_EQ(error.kind(), fhicl::error::parse_error) << c.text;
      EXPECT_EQ(error.category(), "Parse error");
      std::string const position =
          "<string>:" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": ";
      // rfind with a start position of 0 can only match at the start of the message, so this
      // checks that the message begins with the position prefix.
      EXPECT_EQ(error.message().rfind(position, 0), 0u) << c.text << "\n got: " << error.message();
      EXPECT_NE(error.message().find(c.fragment), std::string::npos)
          << c.text << "\n got: " << error.message();
    }
  }
}

// Inputs of the reference implementation's own tests (fhicl-cpp, github.com/art-framework-suite/
// fhicl-cpp: fhiclcpp/test/parse_value_string_test.cc and parse_document_test.cc), with the
// values that implementation gives them, written as to_string() text; "" marks an input it
// refuses. Numbers are left out where the reference rewrites them (1234567 -> 1.234567e6): this
// library keeps numbers as written.
struct ReferenceCase {
  // An empty expected marks an input that must be refused; any other value is the to_string text
  // the input must give.
  std::string text;
  std::string expected;
};

// Accepted rows include splices of nested prolog tables and erasure inside a prolog and in the
// document. Refused rows include a document that starts with a brace, an undefined @local,
// splicing a string as a table or as a sequence, a prolog after document content, and a missing
// colon.
TEST(Parse, InputsOfTheReferenceImplementationReadAlike) {
  std::vector<ReferenceCase> const values{
      {"x: @nil", "x:@nil"},
      {"x: nil", "x:\"nil\""},
      {"x: nil_", "x:\"nil_\""},
      {"x: infinity", "x:infinity"},
      {"x: -infinity", "x:-infinity"},
      {"x: infinityx", "x:\"infinityx\""},
      {"x: Hello", "x:\"Hello\""},
      {"x: _123Aa_", "x:\"_123Aa_\""},
      {"x: 3a4B5c", "x:\"3a4B5c\""},
      {"x: 0123Aa_", "x:\"0123Aa_\""},
      {"x: \"Hi, there!\"", "x:\"Hi, there!\""},
      {"x: 'Hi, there!'", "x:\"Hi, there!\""},
      {R"(x: "\t\n")", R"(x:"\t\n")"},
      {R"(x: '\t\n')", R"(x:"\\t\\n")"},
      {R"(x: "Hi, \"Tom\"")", R"(x:"Hi, \"Tom\"")"},
      {"x: \"@Nil\"", "x:\"@Nil\""},
      {"x: [ hello,\nthere\t]", "x:[\"hello\",\"there\"]"},
      {"x: [ ]", "x:[]"},
      {"x: {a : 1.2 b: hello}", "x:{a:1.2 b:\"hello\"}"},
      {"x: {a : 3 b: 7 a: @erase}", "x:{b:7}"},
      {"x: X...", ""},
      {"x: 9...", ""},
      {R"(x: $\d+^)", ""},
      {"a : @nil\nb : nil\nc : \"@nil\"\nd : \"nil\"", "a:@nil b:\"nil\" c:\"@nil\" d:\"nil\""},
      {"BEGIN_PROLOG\n  a: 1\n  t: { a : 11\n       b : 12\n     }\nEND_PROLOG\na   : 2\nt.a : "
       "@local::t.b\n",
       "a:2 t:{a:12}"},
      {"BEGIN_PROLOG\nA: { B: { x: foo } }\nEND_PROLOG\nmodules: {\n   A: {\n      @table::A\n"
       "      B:{ @table::A.B x:bar }\n   }\n}\n",
       "modules:{A:{B:{x:\"bar\"}}}"},
      {"BEGIN_PROLOG\nfred: [ three, four, five ]\nEND_PROLOG\nbill: [ one, two, @sequence::fred, "
       "six ]\n"
       "charlie: @local::fred\nethel: [ @sequence::fred, six ]\n",
       "bill:[\"one\",\"two\",\"three\",\"four\",\"five\",\"six\"] "
       "charlie:[\"three\",\"four\",\"five\"] "
       "ethel:[\"three\",\"four\",\"five\",\"six\"]"},
      {"BEGIN_PROLOG\nx: 27\nz: 43\nz: @erase\nEND_PROLOG\na: 27\nb: { x: 7 y: 12 }\nc: { x: 7 y: "
       "12 x: @erase }\n"
       "a: @erase\nb.x: @erase\n",
       "b:{y:12} c:{y:12}"},
      {"{ x.a : 1\n  x.b : 2\n}\n", ""},
      {"x: @local::dead\n", ""},
      {"BEGIN_PROLOG\nbad: John\nEND_PROLOG\n@table::bad\n", ""},
      {"BEGIN_PROLOG\nbad: John\nEND_PROLOG\nf: [ @sequence::bad ]\n", ""},
      {"BEGIN_PROLOG\n  a: 1\nEND_PROLOG\nd: 27\nBEGIN_PROLOG\n c: 47\nEND_PROLOG\n", ""},
      {"x : 26\na 36\n", ""},
  };
  for (ReferenceCase const& c : values) {
    try {
      // Checked in both directions: an accepted input must produce the expected text and must not
      // be a row marked for refusal.
      std::string const got = fhicl::parse_document_string(c.text).to_string();
      EXPECT_EQ(got, c.expected) << c.text;
      EXPECT_FALSE(c.expected.empty()) << "the reference refuses: " << c.text;
    } catch (fhicl::exception const& error) {
      // A thrown fhicl::exception is correct only for rows marked with an empty expected string.
      EXPECT_TRUE(c.expected.empty()) << c.text << ": " << error.what();
    }
  }
}

TEST(Parse, OriginNamesTheDocumentInErrors) {
  try {
    fhicl::parse_document_string("a: 1\nb: [", "job.fcl");
    ADD_FAILURE() << "no error";
  } catch (fhicl::exception const& error) {
    EXPECT_EQ(error.message().rfind("job.fcl:2:5: ", 0), 0u) << error.message();
  }
}

// Returns depth opening brackets followed by as many closing ones; for depth 3 that is "a:
// [[[]]]".
std::string nested_sequences(int depth) {
  return "a: " + std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']');
}

// A document exactly max_nesting_depth levels deep must parse, and one level more must fail. The
// 200,000-level inputs, closed and unclosed, must also end in the depth error rather than
// exhausting the stack. The unclosed run of "{b:" checks that the limit is hit while opening,
// before the missing closers could be reported.
TEST(Parse, NestingIsCappedWithoutExhaustingTheStack) {
  fhicl::ParameterSet const deepest =
      fhicl::parse_document_string(nested_sequences(fhicl::max_nesting_depth));
  EXPECT_TRUE(deepest.is_key_to_sequence("a"));
  // a[0] is the second sequence level of the deepest accepted document.
  EXPECT_TRUE(deepest.is_key_to_sequence("a" + std::string("[0]")));

  std::vector<std::string> const too_deep{
      nested_sequences(fhicl::max_nesting_depth + 1),
      nested_sequences(200'000),
      [] {
        // Never closed, so only the depth check can stop this input before the end of the text.
        std::string text = "a: ";
        for (int i = 0; i < 200'000; ++i) {
          text += "{b:";
        }
        return text;
      }(),
      // a dotted name creates one table per step
      [] {
        std::string name = "a";
        // The name gets max_nesting_depth + 1 components, and its {} value adds one more level on
        // top.
        for (int i = 0; i < fhicl::max_nesting_depth; ++i) {
          name += ".a";
        }
        return name + ": {}";
      }(),
      // a reference adds the depth of what it copies
      nested_sequences(fhicl::max_nesting_depth) + "\nb: [@local::a]",
      nested_sequences(fhicl::max_nesting_depth) + "\nb: { c: @local::a }",
  };
  for (std::string const& text : too_deep) {
    try {
      fhicl::parse_document_string(text);
      ADD_FAILURE() << "no error for a document of " << text.size() << " bytes";
    } catch (fhicl::exception const& error) {
      EXPECT_EQ(error.kind(), fhicl::error::parse_error);
      // The message states the limit as 1000, so this text must change along with
      // fhicl::max_nesting_depth.
      EXPECT_NE(error.message().find("nesting deeper than 1000"), std::string::npos)
          << error.message();
    }
  }
}

TEST(Parse, ReferencesThatMultiplyAreRefused) {
  // Each line doubles the previous sequence: 2^40 values if expanded.
  std::string text = "s0: [1, 1]\n";
  for (int i = 1; i <= 40; ++i) {
    text += "s" + std::to_string(i) + ": [@sequence::s" + std::to_string(i - 1) + ", @sequence::s" +
            std::to_string(i - 1) + "]\n";
  }
  try {
    fhicl::parse_document_string(text);
    ADD_FAILURE() << "no error";
  } catch (fhicl::exception const& error) {
    EXPECT_NE(error.message().find("references copy more than"), std::string::npos)
        << error.message();
  }
}

// A scratch folder with FHiCL files and FHICL_FILE_PATH pointing into it for one test.
class IncludeTest : public testing::Test {
protected:
  // The process id in the folder name keeps concurrent test processes apart, and remove_all clears
  // anything left by an earlier run that had the same id.
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("fhicl_include_test_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "first");
    fs::create_directories(root_ / "second");
    // The old value is kept so that TearDown can restore the environment exactly as it was.
    if (char const* old = std::getenv("FHICL_FILE_PATH")) {
      saved_path_ = old;
    }
    // first comes before second in the search path, so a file present in both folders is taken
    // from first.
    setenv("FHICL_FILE_PATH",
           ((root_ / "first").string() + "::" + (root_ / "second").string()).c_str(), 1);
  }
  // Restores FHICL_FILE_PATH, or unsets it if it was unset before, so no later test sees this
  // fixture's folders.
  void TearDown() override {
    if (saved_path_) {
      setenv("FHICL_FILE_PATH", saved_path_->c_str(), 1);
    } else {
      unsetenv("FHICL_FILE_PATH");
    }
    fs::remove_all(root_);
  }
  // Creates the parent folders first. The temporary ofstream is destroyed at the end of the
  // statement, which flushes and closes the file before any parse reads it.
  void write(fs::path const& relative, std::string const& text) const {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << text;
  }
  fs::path root_;
  std::optional<std::string> saved_path_;
};

TEST_F(IncludeTest, IncludesAreFoundThroughTheSearchPathInOrder) {
  // Both folders hold a defs.fcl. The result shows first's copy being used: Tol 0.5 is present,
  // and MinHits is 3 only because the dotted override replaces its 4.
  write("first/defs.fcl", "BEGIN_PROLOG\nstd_track: { MinHits: 4 Tol: 0.5 }\nEND_PROLOG\n");
  write("second/defs.fcl", "BEGIN_PROLOG\nstd_track: { MinHits: 99 }\nEND_PROLOG\n");
  write("second/sub/more.fcl", "extra: [1, 2]\n");
  // job.fcl exists only in second, and sub/more.fcl is found relative to the same folder. The
  // include indented with spaces is still recognised.
  write("second/job.fcl", "#include \"defs.fcl\"\n"
                          "physics: { producers: { track: @local::std_track } }\n"
                          "physics.producers.track.MinHits: 3\n"
                          "  #include \"sub/more.fcl\"\n"
                          "last: true\n");
  fhicl::ParameterSet const job = fhicl::parse_document_file("job.fcl");
  EXPECT_EQ(job.to_string(),
            "physics:{producers:{track:{MinHits:3 Tol:0.5}}} extra:[1,2] last:true");
  // get_src_info names the resolved file path and the line within that file, not the line within
  // the including document.
  EXPECT_EQ(job.get_src_info("extra"), (root_ / "second" / "sub/more.fcl").string() + ":1");
  EXPECT_EQ(job.get_src_info("last"), (root_ / "second" / "job.fcl").string() + ":5");
}

TEST_F(IncludeTest, ExplicitPathsBypassTheSearchPath) {
  write("elsewhere/abs.fcl", "a: 1\n");
  // An absolute path in #include is opened directly, without going through the search path.
  write("second/rel.fcl", "#include \"" + (root_ / "elsewhere/abs.fcl").string() + "\"\nb: 2\n");
  EXPECT_EQ(fhicl::parse_document_file((root_ / "second/rel.fcl").string()).to_string(), "a:1 b:2");

  fs::path const saved = fs::current_path();
  // The working directory is changed, and errors are caught into the result string, so that the
  // directory is always restored before any assertion runs.
  fs::current_path(root_ / "elsewhere");
  write("elsewhere/dot.fcl", "#include \"./abs.fcl\"\nc: 3\n");
  std::string dot_result;
  try {
    // A name starting with "./" is resolved against the working directory, as is the "./abs.fcl"
    // inside that file.
    dot_result = fhicl::parse_document_file("./dot.fcl").to_string();
  } catch (cet::exception const& error) {
    dot_result = error.what();
  }
  fs::current_path(saved);
  EXPECT_EQ(dot_result, "a:1 c:3");
  // Without "./" the name goes through the search path, where dot.fcl is not.
  EXPECT_THROW(fhicl::parse_document_file("dot.fcl"), fhicl::exception);

  // Without a search path, plain names are relative to the working directory.
  unsetenv("FHICL_FILE_PATH");
  // With FHICL_FILE_PATH unset, the same plain name now resolves against the working directory.
  fs::current_path(root_ / "elsewhere");
  std::string plain_result;
  try {
    plain_result = fhicl::parse_document_file("dot.fcl").to_string();
  } catch (cet::exception const& error) {
    plain_result = error.what();
  }
  fs::current_path(saved);
  EXPECT_EQ(plain_result, "a:1 c:3");
}

// A parse error inside an included file is reported with that file's resolved path and its own
// line and column. Here the column points at the 2 that lacks a comma before it.
TEST_F(IncludeTest, ErrorsInsideAnIncludedFileNameThatFile) {
  write("first/broken.fcl", "ok: 1\nbad: [1 2]\n");
  write("first/top.fcl", "x: 1\n#include \"broken.fcl\"\n");
  try {
    fhicl::parse_document_file("top.fcl");
    ADD_FAILURE() << "no error";
  } catch (fhicl::exception const& error) {
    EXPECT_EQ(error.kind(), fhicl::error::parse_error);
    std::string const expected = (root_ / "first/broken.fcl").string() + ":2:9: ";
    EXPECT_EQ(error.message().rfind(expected, 0), 0u) << error.message();
  }
}

// A missing #include target gives cant_open_file, and the message quotes the requested name along
// with the including file and line. top.fcl:3 counts the blank line.
TEST_F(IncludeTest, MissingFilesAreReportedWithTheIncludingLine) {
  write("first/top.fcl", "a: 1\n\n#include \"absent.fcl\"\n");
  try {
    fhicl::parse_document_file("top.fcl");
    ADD_FAILURE() << "no error";
  } catch (fhicl::exception const& error) {
    EXPECT_EQ(error.kind(), fhicl::error::cant_open_file);
    EXPECT_NE(error.message().find("'absent.fcl'"), std::string::npos) << error.message();
    EXPECT_NE(error.message().find("top.fcl:3"), std::string::npos) << error.message();
  }
  // The inner catch checks the kind and then rethrows, so EXPECT_THROW still sees the exception
  // and passes.
  EXPECT_THROW(
      {
        try {
          fhicl::parse_document_file("nowhere.fcl");
        } catch (fhicl::exception const& error) {
          EXPECT_EQ(error.kind(), fhicl::error::cant_open_file);
          throw;
        }
      },
      fhicl::exception);
  // Naming a directory must also throw rather than produce an empty set.
  EXPECT_THROW(fhicl::parse_document_file((root_ / "first").string()),
               fhicl::exception); // a directory
}

// A two-file loop and a file that includes itself must both fail with parse_error and the
// "#include cycle" message instead of recursing.
TEST_F(IncludeTest, IncludeCyclesAreRefused) {
  write("first/a.fcl", "a: 1\n#include \"b.fcl\"\n");
  write("first/b.fcl", "b: 1\n#include \"a.fcl\"\n");
  write("first/self.fcl", "#include \"self.fcl\"\n");
  for (char const* name : {"a.fcl", "self.fcl"}) {
    try {
      fhicl::parse_document_file(name);
      ADD_FAILURE() << "no error for " << name;
    } catch (fhicl::exception const& error) {
      EXPECT_EQ(error.kind(), fhicl::error::parse_error);
      EXPECT_NE(error.message().find("#include cycle"), std::string::npos) << error.message();
    }
  }
  // Including the same file twice, one after the other, is not a cycle.
  write("first/twice.fcl", "#include \"b_only.fcl\"\n#include \"b_only.fcl\"\n");
  write("first/b_only.fcl", "b: 2\n");
  // Including the same file twice in a row parses fine, and the second b: 2 just redefines b.
  EXPECT_EQ(fhicl::parse_document_file("twice.fcl").to_string(), "b:2");
}

// A chain of exactly max_include_depth files must parse, with the last file's value reachable. One
// file more must fail with a message that names the limit as 100.
TEST_F(IncludeTest, IncludeChainsAreBounded) {
  // f0 includes f1, ..., each file defines its own name; the last one has no include.
  auto write_chain = [&](int length) {
    for (int i = 0; i < length; ++i) {
      std::string text = "v" + std::to_string(i) + ": " + std::to_string(i) + "\n";
      if (i + 1 < length) {
        text += "#include \"f" + std::to_string(i + 1) + ".fcl\"\n";
      }
      write("first/f" + std::to_string(i) + ".fcl", text);
    }
  };
  write_chain(fhicl::max_include_depth);
  fhicl::ParameterSet const deepest = fhicl::parse_document_file("f0.fcl");
  EXPECT_EQ(deepest.get<int>("v" + std::to_string(fhicl::max_include_depth - 1)),
            fhicl::max_include_depth - 1);

  // Writing the longer chain overwrites every earlier file and gives the old last file an include
  // of the new one.
  write_chain(fhicl::max_include_depth + 1);
  try {
    fhicl::parse_document_file("f0.fcl");
    ADD_FAILURE() << "no error";
  } catch (fhicl::exception const& error) {
    EXPECT_NE(error.message().find("#include chain deeper than 100"), std::string::npos)
        << error.message();
  }
}

// A UTF-8 byte order mark at the start of an included file is skipped, and an empty file adds
// nothing.
TEST_F(IncludeTest, ByteOrderMarkAndEmptyFilesAreAccepted) {
  write("first/bom.fcl", "\xEF\xBB\xBF"
                         "a: 1\n");
  write("first/empty.fcl", "");
  write("first/top.fcl", "#include \"empty.fcl\"\n#include \"bom.fcl\"\nb: 2");
  EXPECT_EQ(fhicl::parse_document_file("top.fcl").to_string(), "a:1 b:2");
}

// parse_document_string resolves #include through FHICL_FILE_PATH too. The included file's prolog
// is usable by @sequence in the string, even though p.fcl is found only in the second folder.
TEST_F(IncludeTest, DocumentStringsMayIncludeFiles) {
  write("second/p.fcl", "BEGIN_PROLOG\nv: [1, 2]\nEND_PROLOG\n");
  EXPECT_EQ(fhicl::parse_document_string("#include \"p.fcl\"\nw: [@sequence::v, 3]").to_string(),
            "w:[1,2,3]");
}

} // namespace
