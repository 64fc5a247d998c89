#pragma once

#include "detail/SourceReader.h"

#include <cstddef>
#include <string>
#include <vector>

namespace fhicl::detail {

/// Kinds of FHiCL tokens.
enum class TokenKind {
  end,           ///< end of the document
  open_brace,    ///< {
  close_brace,   ///< }
  open_bracket,  ///< [
  close_bracket, ///< ]
  colon,         ///< :
  comma,         ///< ,
  name,          ///< identifier, possibly dotted/indexed: a, a.b[2].c
  number,        ///< number literal as written (true/false/infinity come as names)
  string,        ///< string: "double-quoted" (escapes decoded), 'single-quoted' (taken
                 ///< literally) or unquoted starting with a digit ("3a4B5c")
  reference,     ///< @local::, @table::, @sequence::; text holds the key after "::"
  erase,         ///< @erase
  nil            ///< @nil
};

/// One token and where it starts.
struct Token {
  TokenKind kind = TokenKind::end;
  std::string text;
  std::string reference_kind; ///< "local", "table" or "sequence" for references
  std::size_t line = 0;       ///< index into the source lines
  std::size_t column = 0;     ///< 1-based byte column
};

/// Splits expanded FHiCL lines into tokens, skipping white space and comments (# and //).
/// Throws a "Parse error" naming file, line and column for a character or literal it cannot read.
class Lexer {
public:
  explicit Lexer(std::vector<SourceLine> const& lines) : lines_(lines) {}

  /// The next token (TokenKind::end at the end, repeatedly).
  Token next();

  /// "file:line:column" of a token.
  std::string position(Token const& token) const;
  /// Throws a parse error located at `token`.
  [[noreturn]] void fail(Token const& token, std::string const& message) const;

private:
  [[noreturn]] void fail_here(std::size_t column, std::string const& message) const;
  void read_string(Token& token);
  void read_literal_string(Token& token);
  void read_reference(Token& token);
  void read_name(Token& token);
  void read_number_token(Token& token);

  std::vector<SourceLine> const& lines_;
  std::size_t line_ = 0;
  std::size_t offset_ = 0; // 0-based byte offset in the current line
};

} // namespace fhicl::detail
