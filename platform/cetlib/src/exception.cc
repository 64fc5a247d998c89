/*
 * Implements the chained exception. Each exception owns its category, a string stream holding its
 * message, and a flat list of causes copied out of any exception it wraps. A message grows by
 * streaming through append, which clears the cached text. what() rebuilds the nested BEGIN/END
 * text when needed and keeps it in a mutable cache, while explain_self formats it afresh on every
 * call. A copy duplicates the stream's text and format flags; a move leaves a null stream, which
 * stream() replaces on next use.
 */
#include "cetlib_except/exception.h"

#include <ostream>

namespace cet {

namespace {

// Writes `text` line by line, each line prefixed by `indent`; a final newline is not doubled.
void append_indented(std::string& out, std::string const& text, std::string const& indent) {
  std::size_t start = 0;
  // Empty text adds nothing. Text "a\nb\n" gives two lines: after the last newline, start equals
  // text.size() and the loop stops, so there is no empty third line.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    out += indent;
    out.append(text, start, end - start);
    out += '\n';
    start = end + 1;
  }
}

} // namespace

exception::exception(std::string category)
    : category_(std::move(category)), message_(std::make_unique<std::ostringstream>()) {}

exception::exception(std::string category, std::string const& message)
    : exception(std::move(category)) {
  *message_ << message;
}

exception::exception(std::string category, std::string const& message, exception const& cause)
    : exception(std::move(category), message) {
  // The wrapped exception's own category and message come first, then its own causes, which keeps
  // the order immediate-first and innermost-last.
  causes_.push_back({cause.category_, cause.message()});
  causes_.insert(causes_.end(), cause.causes_.begin(), cause.causes_.end());
}

exception::exception(exception const& other)
    : std::exception(other), category_(other.category_),
      message_(std::make_unique<std::ostringstream>()), causes_(other.causes_) {
  // copyfmt carries flags such as hex. seekp is needed because str() puts the write position at
  // the start, where later appends would overwrite the copied text.
  message_->copyfmt(*other.message_);
  message_->str(other.message_->str());
  message_->seekp(0, std::ios_base::end);
}

// The defaulted move leaves other.message_ null, which is why stream() and message() test for
// null.
exception::exception(exception&& other) noexcept = default;

exception& exception::operator=(exception const& other) {
  if (this != &other) {
    // Building the copy first means that a throwing copy leaves *this unchanged; only the noexcept
    // move then alters it.
    exception copy(other);
    *this = std::move(copy);
  }
  return *this;
}

exception& exception::operator=(exception&& other) noexcept = default;

exception::~exception() = default;

std::ostream& exception::stream() {
  // A moved-from exception gets a fresh stream so it stays usable.
  if (!message_) {
    message_ = std::make_unique<std::ostringstream>();
  }
  return *message_;
}

void exception::invalidate_text() noexcept {
  // An empty cache means the text is not built yet, and what() rebuilds it.
  text_.clear();
}

void exception::append(std::ostream& (*manipulator)(std::ostream&)) {
  stream() << manipulator;
  invalidate_text();
}

void exception::append(std::ios_base& (*manipulator)(std::ios_base&)) {
  stream() << manipulator;
  invalidate_text();
}

std::string exception::message() const {
  // A moved-from exception has no stream and reads as an empty message.
  return message_ ? message_->str() : std::string();
}

std::string exception::format() const {
  std::string out;
  std::string indent;
  std::vector<Cause> chain;
  // The chain is this exception followed by its flat causes, and each entry is indented two spaces
  // deeper than the one before.
  chain.push_back({category_, message()});
  chain.insert(chain.end(), causes_.begin(), causes_.end());
  for (Cause const& level : chain) {
    out += indent + "---- " + level.category + " BEGIN\n";
    append_indented(out, level.message, indent + "  ");
    indent += "  ";
  }
  // END lines go innermost first, and each drops two spaces of indent. With one cause the BEGIN
  // lines sit at 0 and 2 spaces, and the END lines at 2 and then 0.
  for (auto level = chain.rbegin(); level != chain.rend(); ++level) {
    indent.resize(indent.size() - 2);
    out += indent + "---- " + level->category + " END\n";
  }
  return out;
}

char const* exception::what() const noexcept {
  try {
    // format always yields at least a BEGIN and an END line, so an empty cache reliably means the
    // text is not built.
    if (text_.empty()) {
      text_ = format();
    }
    return text_.c_str();
  } catch (...) {
    // If building the text throws, for example on allocation failure, the category alone is
    // returned, which keeps what() noexcept.
    return category_.c_str();
  }
}

std::string exception::explain_self() const {
  return format();
}

std::string const& exception::category() const noexcept {
  return category_;
}

std::vector<std::string> exception::history() const {
  std::vector<std::string> categories{category_};
  for (Cause const& cause : causes_) {
    categories.push_back(cause.category);
  }
  return categories;
}

std::string const& exception::root_cause() const noexcept {
  // Causes are stored innermost last, so back() holds the root cause.
  return causes_.empty() ? category_ : causes_.back().category;
}

std::ostream& operator<<(std::ostream& out, exception const& error) {
  return out << error.explain_self();
}

} // namespace cet
