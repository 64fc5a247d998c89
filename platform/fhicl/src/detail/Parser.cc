/*
 * Builds a ParameterSet from the token stream using an explicit stack of frames. parse pulls one
 * token at a time and hands it to table_step or sequence_step according to the innermost frame. An
 * opening brace or bracket pushes a child frame; its closing token pops it and stores the finished
 * value in the parent, either under the pending name or as the next element. Top-level definitions
 * go to prolog_ inside BEGIN_PROLOG and END_PROLOG and to document_ otherwise. References read
 * both, but only document_ becomes the result. Nesting depth and the total number of values copied
 * by references are bounded.
 */
#include "detail/Parser.h"

#include "detail/Tree.h"
#include "fhiclcpp/parse.h"

#include <utility>

namespace fhicl::detail {

Parser::Parser(std::vector<SourceLine> lines) : lines_(std::move(lines)), lexer_(lines_) {}

ParameterSet Parser::parse() {
  // The top frame is never popped, because a '}' there is an error, so finish_frame always finds a
  // parent.
  Frame top;
  top.is_top = true;
  stack_.push_back(std::move(top));
  while (true) {
    Token const token = lexer_.next();
    if (stack_.back().is_table) {
      // Only the top frame's end token returns true; an end inside a child frame fails instead.
      if (table_step(token)) {
        break;
      }
    } else {
      sequence_step(token);
    }
  }
  if (in_prolog_) {
    lexer_.fail(prolog_start_, "BEGIN_PROLOG without a matching END_PROLOG");
  }
  return ParameterSet::from_entries(std::move(document_));
}

SourceLocation Parser::location_of(Token const& token) const {
  // The end token's line is past the last source line, so it gets an empty location.
  if (token.line >= lines_.size()) {
    return {};
  }
  return {lines_[token.line].file, lines_[token.line].number};
}

void Parser::check_depth(Token const& token, int depth) const {
  if (depth > max_nesting_depth) {
    lexer_.fail(token, "nesting deeper than " + std::to_string(max_nesting_depth) + " levels");
  }
}

std::vector<TableEntry>& Parser::table_of(Frame& frame) {
  // Nested tables keep their own members, while the top frame writes to prolog_ or document_
  // depending on whether a prolog is open.
  if (!frame.is_top) {
    return frame.table;
  }
  return in_prolog_ ? prolog_ : document_;
}

bool Parser::table_step(Token const& token) {
  Frame& frame = stack_.back();
  switch (token.kind) {
  case TokenKind::end:
    if (frame.is_top) {
      return true;
    }
    lexer_.fail(token, "unexpected end of document: '{' at " + lexer_.position(frame.opening) +
                           " is not closed");
  case TokenKind::close_brace:
    if (frame.is_top) {
      lexer_.fail(token, "'}' without a matching '{'");
    }
    finish_frame();
    return false;
  case TokenKind::reference: {
    // Among a table's members only @table:: may stand alone. Each spliced member is defined as if
    // written by name, so a clash is reported at this reference.
    if (token.reference_kind != "table") {
      lexer_.fail(token, "'@" + token.reference_kind + "::' must be the value of a name ('name: @" +
                             token.reference_kind + "::" + token.text + "')");
    }
    Value const& spliced = resolve(token, frame.depth);
    if (spliced.kind != ValueKind::table) {
      lexer_.fail(token, "@table::" + token.text + " names a " + kind_name(spliced.kind) +
                             ", not a table");
    }
    std::vector<TableEntry> const members = spliced.table; // copy: defining may change the source
    for (TableEntry const& member : members) {
      define(frame, KeyPath{{false, member.name, 0}}, member.value, token);
    }
    // A top-level splice outside a prolog counts as a definition, so a later BEGIN_PROLOG is
    // rejected.
    if (frame.is_top && !in_prolog_) {
      document_started_ = true;
    }
    return false;
  }
  case TokenKind::name:
    break;
  default:
    lexer_.fail(token, "expected a name, '}' or @table::");
  }

  // The prolog markers are recognised only as top-level names. Prologs must precede every
  // definition outside them, though several prologs may follow one another.
  if (frame.is_top && token.text == "BEGIN_PROLOG") {
    if (in_prolog_) {
      lexer_.fail(token, "BEGIN_PROLOG inside a prolog");
    }
    if (document_started_) {
      lexer_.fail(token,
                  "BEGIN_PROLOG after the document's first definition (prologs must come first)");
    }
    in_prolog_ = true;
    prolog_start_ = token;
    return false;
  }
  if (frame.is_top && token.text == "END_PROLOG") {
    if (!in_prolog_) {
      lexer_.fail(token, "END_PROLOG without BEGIN_PROLOG");
    }
    in_prolog_ = false;
    return false;
  }
  if (!frame.is_top && (token.text == "BEGIN_PROLOG" || token.text == "END_PROLOG")) {
    lexer_.fail(token, token.text + " is only allowed at the top level");
  }

  KeyPath path = *parse_key(token.text);
  if (uses_reserved_name(path)) {
    lexer_.fail(token, "'" + token.text + "': BEGIN_PROLOG and END_PROLOG cannot be used as names");
  }
  Token const colon = lexer_.next();
  if (colon.kind != TokenKind::colon) {
    lexer_.fail(colon, "expected ':' after '" + token.text + "'");
  }
  // This is marked before the value is read, so even "x: @erase" at the top counts as a document
  // definition.
  if (frame.is_top && !in_prolog_) {
    document_started_ = true;
  }
  Token const value_token = lexer_.next();
  // A dotted name nests its value one level per extra segment: "a.b.c:" in a frame at depth d puts
  // the value at depth d + 2.
  int const value_depth = frame.depth + static_cast<int>(path.size()) - 1;
  switch (value_token.kind) {
  case TokenKind::open_brace:
  case TokenKind::open_bracket:
    // The name and its token wait in the parent until finish_frame closes the child and defines
    // the finished value under them.
    frame.pending = std::move(path);
    frame.pending_token = token;
    begin_child(value_token, value_token.kind == TokenKind::open_brace, value_depth + 1,
                location_of(token));
    return false;
  case TokenKind::erase:
    erase_value(table_of(frame), path);
    return false;
  default: {
    Value value = atom_or_reference(value_token, value_depth);
    // A value copied through @local:: already carries the location of its original definition,
    // which is kept; other values take the location of the name.
    if (value.where.line == 0) {
      value.where = location_of(token);
    }
    define(frame, path, std::move(value), token);
    return false;
  }
  }
}

void Parser::sequence_step(Token const& token) {
  Frame& frame = stack_.back();
  if (token.kind == TokenKind::end) {
    lexer_.fail(token, "unexpected end of document: '[' at " + lexer_.position(frame.opening) +
                           " is not closed");
  }
  if (token.kind == TokenKind::close_bracket) {
    // A comma followed by ']' is a trailing comma, as in "[1,]", which is rejected.
    if (frame.after_comma) {
      lexer_.fail(token, "expected a value after ','");
    }
    finish_frame();
    return;
  }
  // After each element only ',' or ']' may follow, so "[1 2]" fails here.
  if (frame.after_element) {
    if (token.kind != TokenKind::comma) {
      lexer_.fail(token, "expected ',' or ']' in the sequence opened at " +
                             lexer_.position(frame.opening));
    }
    frame.after_element = false;
    frame.after_comma = true;
    return;
  }
  frame.after_comma = false;
  switch (token.kind) {
  case TokenKind::open_brace:
  case TokenKind::open_bracket:
    begin_child(token, token.kind == TokenKind::open_brace, frame.depth + 1, location_of(token));
    return;
  case TokenKind::reference:
    // @sequence:: adds the referenced elements one by one instead of nesting them. A @local::
    // reference falls through and is read as a single value.
    if (token.reference_kind == "sequence") {
      Value const& spliced = resolve(token, frame.depth);
      if (spliced.kind != ValueKind::sequence) {
        lexer_.fail(token, "@sequence::" + token.text + " names a " + kind_name(spliced.kind) +
                               ", not a sequence");
      }
      std::vector<Value> const elements = spliced.sequence;
      frame.sequence.insert(frame.sequence.end(), elements.begin(), elements.end());
      frame.after_element = true;
      return;
    }
    break;
  case TokenKind::comma:
    lexer_.fail(token, "expected a value before ','");
  default:
    break;
  }
  Value value = atom_or_reference(token, frame.depth);
  if (value.where.line == 0) {
    value.where = location_of(token);
  }
  frame.sequence.push_back(std::move(value));
  frame.after_element = true;
}

void Parser::begin_child(Token const& opening, bool is_table, int depth, SourceLocation where) {
  check_depth(opening, depth);
  Frame child;
  child.is_table = is_table;
  child.depth = depth;
  child.opening = opening;
  child.where = std::move(where);
  stack_.push_back(std::move(child));
}

void Parser::finish_frame() {
  Frame child = std::move(stack_.back());
  stack_.pop_back();
  Value value;
  value.kind = child.is_table ? ValueKind::table : ValueKind::sequence;
  value.table = std::move(child.table);
  value.sequence = std::move(child.sequence);
  value.where = std::move(child.where);
  Frame& parent = stack_.back();
  if (parent.is_table) {
    // The pending name was stored when the child opened and is moved out here, since the parent
    // may open another child afterwards.
    KeyPath const path = std::move(parent.pending);
    define(parent, path, std::move(value), parent.pending_token);
  } else {
    parent.sequence.push_back(std::move(value));
    parent.after_element = true;
  }
}

void Parser::define(Frame& frame, KeyPath const& path, Value value, Token const& name_token) {
  // The depth check covers the whole value, nested levels included, because define also receives
  // spliced and referenced values that never passed through begin_child.
  check_depth(name_token, frame.depth + static_cast<int>(path.size()) - 1 + nesting_depth(value));
  InsertProblem const problem = insert_value(table_of(frame), path, std::move(value), true);
  if (problem) {
    lexer_.fail(name_token, "cannot define '" + key_prefix_text(path, path.size()) +
                                "': " + problem.description);
  }
}

Value const& Parser::resolve(Token const& reference, int depth) {
  KeyPath const path = *parse_key(reference.text);
  // A name the document defines hides the prolog's value of that name, members included.
  bool const shadowed = find_member(document_, path.front().name) != nullptr;
  // Only the first segment decides where to look: if the document defines 'a', then "a.b" is
  // looked up in document_ even when only the prolog has a.b, and the hint below names that case.
  Value const* found = find_value(shadowed ? document_ : prolog_, path);
  if (!found) {
    std::string hint;
    if (shadowed && find_value(prolog_, path)) {
      hint = " (the document's '" + path.front().name + "' hides the prolog's)";
    }
    lexer_.fail(reference, "@" + reference.reference_kind + "::" + reference.text + ": '" +
                               reference.text + "' is not defined before this point" + hint);
  }
  // A spliced table or sequence contributes its members one level up.
  int const added_depth = nesting_depth(*found) - (reference.reference_kind == "local" ? 0 : 1);
  check_depth(reference, depth + added_depth);
  // The count accumulates over every reference in the parse, so many small copies reach the limit
  // just as one large copy does.
  copied_values_ += value_count(*found);
  if (copied_values_ > max_copied_values) {
    lexer_.fail(reference, "references copy more than " + std::to_string(max_copied_values) +
                               " values into the document");
  }
  return *found;
}

Value Parser::atom_or_reference(Token const& token, int depth) {
  Value value;
  switch (token.kind) {
  case TokenKind::number:
    value.kind = ValueKind::number;
    value.atom = token.text;
    return value;
  case TokenKind::string:
    value.kind = ValueKind::string;
    value.atom = token.text;
    return value;
  case TokenKind::nil:
    return value;
  case TokenKind::name:
    // Bare true, false and infinity get their kinds here. The atom keeps the text as written, and
    // number text is not converted at this step.
    if (token.text == "true" || token.text == "false") {
      value.kind = ValueKind::boolean;
    } else if (token.text == "infinity") {
      value.kind = ValueKind::number;
    } else if (token.text.find_first_of(".[") != std::string::npos) {
      lexer_.fail(token,
                  "unquoted string '" + token.text + "' must be a plain identifier; quote it");
    } else {
      value.kind = ValueKind::string;
    }
    value.atom = token.text;
    return value;
  case TokenKind::reference:
    if (token.reference_kind == "local") {
      return resolve(token, depth);
    }
    if (token.reference_kind == "table") {
      lexer_.fail(token, "@table:: can only stand among a table's members");
    }
    lexer_.fail(token, "@sequence:: can only stand among a sequence's elements");
  case TokenKind::erase:
    lexer_.fail(token, "@erase can only be the value of a name");
  case TokenKind::end:
    lexer_.fail(token, "unexpected end of document: expected a value");
  default:
    // Punctuation such as ':' or '}' where a value belongs ends up here.
    lexer_.fail(token, "expected a value");
  }
}

} // namespace fhicl::detail
