/*
 * Turns the expanded source lines into tokens one call at a time, keeping the current line index
 * and byte offset between calls to next. next skips blanks and comment lines and emits punctuation
 * directly. It hands strings, references, names and numbers to a reader that moves offset_ past
 * what it consumed. Names and references are scanned with scan_key and re-parsed with parse_key,
 * and number text is judged by read_number. Every error throws a parse error positioned as
 * file:line:column.
 */
#include "detail/Lexer.h"

#include "detail/KeyPath.h"
#include "detail/NumberLiteral.h"
#include "fhiclcpp/exception.h"

#include <algorithm>

namespace fhicl::detail {

namespace {

// Letters are included so that hexadecimal digits, exponents and unquoted strings like "3a4B5c"
// are read whole before being judged.
bool is_number_char(char c) noexcept {
  return is_identifier_char(c) || c == '.' || c == '+' || c == '-';
}

// Gives the value of a hexadecimal digit in either case, or -1 so that \x can reject anything
// else.
int hex_value(char c) noexcept {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// End of the longest key starting at `start`: identifier ( '.' identifier | '[' digits ']' )*.
std::size_t scan_key(std::string const& text, std::size_t start) noexcept {
  std::size_t position = start;
  if (position >= text.size() || !is_identifier_start(text[position])) {
    return position;
  }
  while (position < text.size() && is_identifier_char(text[position])) {
    ++position;
  }
  while (position < text.size()) {
    // A '.' counts only when an identifier follows it, and a '[' only when digits and ']' follow
    // it; otherwise the key ends before it, so "a.b[x]" ends at the '['.
    if (text[position] == '.' && position + 1 < text.size() &&
        is_identifier_start(text[position + 1])) {
      position += 2;
      while (position < text.size() && is_identifier_char(text[position])) {
        ++position;
      }
    } else if (text[position] == '[') {
      std::size_t digits_end = position + 1;
      while (digits_end < text.size() && text[digits_end] >= '0' && text[digits_end] <= '9') {
        ++digits_end;
      }
      if (digits_end == position + 1 || digits_end >= text.size() || text[digits_end] != ']') {
        return position;
      }
      position = digits_end + 1;
    } else {
      return position;
    }
  }
  return position;
}

// A key scanned by scan_key must not run on into '.' or '['; the text up to the next delimiter
// shows what was wrong.
std::size_t malformed_key_end(std::string const& text, std::size_t end) noexcept {
  // npos means the key ended cleanly. For "a.1b", scan_key stops at the '.', and the loop below
  // runs to the end so that the message shows all of "a.1b".
  if (end >= text.size() || (text[end] != '.' && text[end] != '[')) {
    return std::string::npos;
  }
  while (end < text.size() && (is_identifier_char(text[end]) || text[end] == '.' ||
                               text[end] == '[' || text[end] == ']')) {
    ++end;
  }
  return end;
}

// Quotes a printable ASCII character and shows any other byte as two uppercase hex digits, for
// example "byte 0x80".
std::string printable(char c) {
  auto const byte = static_cast<unsigned char>(c);
  if (byte >= 0x20 && byte < 0x7f) {
    return std::string("'") + c + "'";
  }
  static char const digits[] = "0123456789ABCDEF";
  return std::string("byte 0x") + digits[byte >> 4] + digits[byte & 0xf];
}

} // namespace

std::string Lexer::position(Token const& token) const {
  if (token.line >= lines_.size()) {
    if (lines_.empty()) {
      return "<empty document>:1:1";
    }
    SourceLine const& last = lines_.back();
    return *last.file + ":" + std::to_string(last.number) + ":" +
           std::to_string(last.text.size() + 1);
  }
  SourceLine const& line = lines_[token.line];
  return *line.file + ":" + std::to_string(line.number) + ":" + std::to_string(token.column);
}

void Lexer::fail(Token const& token, std::string const& message) const {
  throw fhicl::exception(error::parse_error) << position(token) << ": " << message;
}

void Lexer::fail_here(std::size_t column, std::string const& message) const {
  Token here;
  here.line = line_;
  here.column = column;
  fail(here, message);
}

Token Lexer::next() {
  // Skip white space, line ends and comments.
  while (line_ < lines_.size()) {
    std::string const& text = lines_[line_].text;
    while (offset_ < text.size() &&
           (text[offset_] == ' ' || text[offset_] == '\t' || text[offset_] == '\r' ||
            text[offset_] == '\f' || text[offset_] == '\v')) {
      ++offset_;
    }
    // A comment is recognised only where a token could start, never inside a quoted string. The
    // rest of its line is then dropped and scanning resumes on the next line.
    bool const comment =
        offset_ < text.size() &&
        (text[offset_] == '#' ||
         (text[offset_] == '/' && offset_ + 1 < text.size() && text[offset_ + 1] == '/'));
    if (offset_ < text.size() && !comment) {
      break;
    }
    ++line_;
    offset_ = 0;
  }
  Token token;
  token.line = line_;
  // Columns are 1-based. At the end of input the token carries line_ == lines_.size(), which both
  // position and Parser::location_of handle.
  token.column = offset_ + 1;
  if (line_ >= lines_.size()) {
    token.kind = TokenKind::end;
    return token;
  }
  std::string const& text = lines_[line_].text;
  char const c = text[offset_];
  switch (c) {
  case '{':
    token.kind = TokenKind::open_brace;
    ++offset_;
    return token;
  case '}':
    token.kind = TokenKind::close_brace;
    ++offset_;
    return token;
  case '[':
    token.kind = TokenKind::open_bracket;
    ++offset_;
    return token;
  case ']':
    token.kind = TokenKind::close_bracket;
    ++offset_;
    return token;
  case ',':
    token.kind = TokenKind::comma;
    ++offset_;
    return token;
  case ':':
    token.kind = TokenKind::colon;
    ++offset_;
    return token;
  case '"':
    read_string(token);
    return token;
  case '\'':
    read_literal_string(token);
    return token;
  case '@':
    read_reference(token);
    return token;
  case '(':
    // fail_here never returns, so this case does not fall into default.
    fail_here(offset_ + 1, "complex numbers such as '(1, 2.5)' are not supported");
  default:
    break;
  }
  if (is_identifier_start(c)) {
    read_name(token);
  } else if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') {
    read_number_token(token);
  } else {
    fail_here(offset_ + 1, "unexpected character " + printable(c));
  }
  return token;
}

void Lexer::read_literal_string(Token& token) {
  std::string const& text = lines_[line_].text;
  // Single-quoted text has no escapes: everything up to the next quote on the same line is taken
  // as is, and offset_ moves past the closing quote.
  std::size_t const close = text.find('\'', offset_ + 1);
  if (close == std::string::npos) {
    fail(token, "unterminated string (strings end on the line where they start)");
  }
  token.kind = TokenKind::string;
  token.text = text.substr(offset_ + 1, close - offset_ - 1);
  offset_ = close + 1;
}

void Lexer::read_string(Token& token) {
  std::string const& text = lines_[line_].text;
  token.kind = TokenKind::string;
  ++offset_;
  // Each pass consumes one plain character or one escape. Reaching the line's end before the
  // closing quote fails.
  while (true) {
    if (offset_ >= text.size()) {
      fail(token, "unterminated string (strings end on the line where they start)");
    }
    char const c = text[offset_];
    if (c == '"') {
      ++offset_;
      return;
    }
    if (c != '\\') {
      token.text += c;
      ++offset_;
      continue;
    }
    if (offset_ + 1 >= text.size()) {
      fail(token, "unterminated string (strings end on the line where they start)");
    }
    char const escaped = text[offset_ + 1];
    switch (escaped) {
    case 'n':
      token.text += '\n';
      break;
    case 't':
      token.text += '\t';
      break;
    case 'r':
      token.text += '\r';
      break;
    case '\\':
      token.text += '\\';
      break;
    case '"':
      token.text += '"';
      break;
    case '\'':
      token.text += '\'';
      break;
    case 'x': {
      // For \xHH, two hex digits must follow the x: \x4A gives 4 * 16 + 10 = 74. offset_ moves two
      // extra places here, so the whole escape advances four.
      int const high = offset_ + 2 < text.size() ? hex_value(text[offset_ + 2]) : -1;
      int const low = offset_ + 3 < text.size() ? hex_value(text[offset_ + 3]) : -1;
      if (high < 0 || low < 0) {
        fail_here(offset_ + 1, "\\x must be followed by two hexadecimal digits");
      }
      token.text += static_cast<char>(high * 16 + low);
      offset_ += 2;
      break;
    }
    default:
      fail_here(offset_ + 1, "unknown escape sequence \\" + std::string(1, escaped));
    }
    offset_ += 2;
  }
}

void Lexer::read_reference(Token& token) {
  std::string const& text = lines_[line_].text;
  // The word after '@' decides the form: erase and nil stand alone, while local, table and
  // sequence need '::' and a key.
  std::size_t const start = ++offset_;
  while (offset_ < text.size() && is_identifier_char(text[offset_])) {
    ++offset_;
  }
  std::string const word = text.substr(start, offset_ - start);
  if (word == "erase" || word == "nil") {
    token.kind = word == "erase" ? TokenKind::erase : TokenKind::nil;
    return;
  }
  if (word == "protect_ignore" || word == "protect_error") {
    fail(token, "protection markers such as '@" + word + "' are not supported");
  }
  if (word == "id") {
    fail(token, "'@id::' references (parameter-set ids) are not supported");
  }
  if (word != "local" && word != "table" && word != "sequence") {
    fail(token,
         "unknown '@" + word + "' (expected @local::, @table::, @sequence::, @nil or @erase)");
  }
  if (text.compare(offset_, 2, "::") != 0) {
    fail(token, "'@" + word + "' must be followed by '::' and a name");
  }
  offset_ += 2;
  std::size_t const key_start = offset_;
  offset_ = scan_key(text, key_start);
  // A key that scan_key stopped at a stray '.' or '[' is reported with its malformed tail, and an
  // empty key after '::' fails too.
  std::size_t const bad_end = malformed_key_end(text, offset_);
  if (offset_ == key_start || bad_end != std::string::npos) {
    std::size_t const end = bad_end != std::string::npos ? bad_end : offset_;
    fail_here(key_start + 1, "'" + text.substr(key_start, end - key_start) +
                                 "' is not a valid name after '@" + word + "::'");
  }
  token.kind = TokenKind::reference;
  token.reference_kind = word;
  token.text = text.substr(key_start, offset_ - key_start);
  // scan_key has already checked the syntax, so parse_key fails here only when an index overflows
  // std::size_t.
  if (!parse_key(token.text)) {
    fail_here(key_start + 1, "'" + token.text + "' is not a valid name (index too large)");
  }
}

void Lexer::read_name(Token& token) {
  std::string const& text = lines_[line_].text;
  std::size_t const start = offset_;
  // Names use the same key syntax as references, so "a.b[2]" is a single name token. A key that
  // runs into a stray '.' or '[' is rejected with its whole bad text.
  offset_ = scan_key(text, start);
  if (std::size_t const bad_end = malformed_key_end(text, offset_); bad_end != std::string::npos) {
    fail(token, "'" + text.substr(start, bad_end - start) + "' is not a valid name");
  }
  token.kind = TokenKind::name;
  token.text = text.substr(start, offset_ - start);
  if (!parse_key(token.text)) {
    fail(token, "'" + token.text + "' is not a valid name (index too large)");
  }
}

void Lexer::read_number_token(Token& token) {
  std::string const& text = lines_[line_].text;
  std::size_t const start = offset_;
  while (offset_ < text.size() && is_number_char(text[offset_])) {
    // A sign is part of a number only at its start or right after an exponent letter.
    char const c = text[offset_];
    // "1e-3" keeps its '-', while "1-2" stops before it and yields "1" and then "-2". A
    // hexadecimal 'e' is a digit, so "0x1e+5" stops at the '+'.
    if ((c == '+' || c == '-') && offset_ > start) {
      char const before = text[offset_ - 1];
      bool const after_exponent = (before == 'e' || before == 'E') &&
                                  text.compare(start, 2, "0x") != 0 &&
                                  text.compare(start, 2, "0X") != 0;
      if (!after_exponent) {
        break;
      }
    }
    ++offset_;
  }
  token.kind = TokenKind::number;
  token.text = text.substr(start, offset_ - start);
  if (::fhicl::detail::read_number(token.text)) {
    return;
  }
  // Letters, digits and underscores that do not form a number ("3a4B5c") are an unquoted string.
  if (std::all_of(token.text.begin(), token.text.end(), is_identifier_char)) {
    token.kind = TokenKind::string;
    return;
  }
  // Anything else, such as "1.2.3", is rejected.
  fail(token, "'" + token.text + "' is not a valid number");
}

} // namespace fhicl::detail
