#pragma once

#include "detail/KeyPath.h"
#include "detail/Lexer.h"
#include "detail/SourceReader.h"
#include "fhiclcpp/ParameterSet.h"

#include <cstddef>
#include <vector>

namespace fhicl::detail {

/// Turns the tokens of an expanded FHiCL document into a parameter set.
///
/// The parser keeps an explicit stack of open tables and sequences (no recursion), so a deep
/// document costs heap, not stack; nesting beyond max_nesting_depth is refused. Definitions at
/// the top level go to the prolog (between BEGIN_PROLOG and END_PROLOG) or to the document;
/// references (@local::, @table::, @sequence::) look a name up in the document when the document
/// defines its first part, else in the prolog, as they stand at the point of the reference.
class Parser {
public:
  /// Parses the given lines (see SourceReader).
  explicit Parser(std::vector<SourceLine> lines);
  Parser(Parser const&) = delete;
  Parser& operator=(Parser const&) = delete;

  /// The document's definitions, without the prolog. Throws "Parse error" on bad input.
  ParameterSet parse();

  /// Largest number of values that references may copy into one document.
  static constexpr std::size_t max_copied_values = 1'000'000;

private:
  /// An open table or sequence.
  struct Frame {
    bool is_table = true;
    bool is_top = false;
    int depth = 0;                 ///< brackets enclosing this frame's members
    std::vector<TableEntry> table; ///< members of a nested table
    std::vector<Value> sequence;   ///< elements of a sequence
    bool after_element = false;    ///< sequence: an element was just read
    bool after_comma = false;      ///< sequence: a ',' was just read
    KeyPath pending;               ///< table: the name whose value a child frame is reading
    Token pending_token;           ///< table: the token of that name
    Token opening;                 ///< the '{' or '[' that opened the frame
    SourceLocation where;          ///< where the frame's value counts as defined
  };

  bool table_step(Token const& token);
  void sequence_step(Token const& token);
  void begin_child(Token const& opening, bool is_table, int depth, SourceLocation where);
  void finish_frame();
  void define(Frame& frame, KeyPath const& path, Value value, Token const& name_token);
  std::vector<TableEntry>& table_of(Frame& frame);
  Value atom_or_reference(Token const& token, int depth);
  Value const& resolve(Token const& reference, int depth);
  void check_depth(Token const& token, int depth) const;
  SourceLocation location_of(Token const& token) const;

  std::vector<SourceLine> lines_;
  Lexer lexer_;
  std::vector<TableEntry> prolog_;
  std::vector<TableEntry> document_;
  bool in_prolog_ = false;
  bool document_started_ = false;
  Token prolog_start_;
  std::size_t copied_values_ = 0;
  std::vector<Frame> stack_;
};

} // namespace fhicl::detail
