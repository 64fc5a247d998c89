#pragma once

#include <concepts>
#include <exception>
#include <iosfwd>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace cet {

/// An exception with a category, a message built by streaming, and an optional chain of causes.
///
/// `what()` and `explain_self()` return the full text, one block per exception, outermost first,
/// each cause nested two spaces deeper than the exception that wraps it:
///
///     ---- <category> BEGIN
///       <message line 1>
///       <message line 2>
///       ---- <cause category> BEGIN
///         <cause message>
///       ---- <cause category> END
///     ---- <category> END
///
/// Every line ends with a newline. A message that ends with a newline gets no second one; an
/// empty message contributes no line.
class exception : public std::exception {
public:
  /// An exception of the given category with an empty message.
  explicit exception(std::string category);
  /// An exception of the given category whose message starts with `message`.
  exception(std::string category, std::string const& message);
  /// An exception that wraps `cause`: its text, and the causes it wraps, follow this one's.
  exception(std::string category, std::string const& message, exception const& cause);

  /// Copies category, message (with its stream format flags) and causes.
  exception(exception const& other);
  /// Moves; the moved-from exception may still be streamed into, read or destroyed.
  exception(exception&& other) noexcept;
  /// Copy assignment, as the copy constructor.
  exception& operator=(exception const& other);
  /// Move assignment, as the move constructor.
  exception& operator=(exception&& other) noexcept;
  ~exception() override;

  /// Full text (see the class comment); never throws (falls back to the category alone).
  char const* what() const noexcept override;
  /// Full text, as `what()`.
  std::string explain_self() const;
  /// This exception's category.
  std::string const& category() const noexcept;
  /// This exception's own message, without category and causes.
  std::string message() const;
  /// Categories from this exception down to the innermost cause.
  std::vector<std::string> history() const;
  /// Category of the innermost cause (this exception's own when it wraps none).
  std::string const& root_cause() const noexcept;

  /// Appends a value to the message, formatted as by an std::ostream (manipulators persist).
  template <class T> void append(T const& value) {
    stream() << value;
    invalidate_text();
  }
  /// Applies an ostream manipulator such as std::endl or std::hex to the message stream.
  void append(std::ostream& (*manipulator)(std::ostream&));
  void append(std::ios_base& (*manipulator)(std::ios_base&));

private:
  /// Category and message of one wrapped cause.
  struct Cause {
    std::string category;
    std::string message;
  };

  std::ostream& stream();
  void invalidate_text() noexcept;
  std::string format() const;

  std::string category_;
  std::unique_ptr<std::ostringstream> message_;
  std::vector<Cause> causes_; // immediate cause first, innermost last
  mutable std::string text_;  // cache of the full text for what()
};

/// Streams a value into any cet::exception (or derived), lvalue or temporary, and returns it
/// with its own type, so `throw cet::exception("Cat") << "text " << 5;` throws a cet::exception
/// and a derived type stays that type.
template <class E, class T>
requires std::derived_from<std::remove_cvref_t<E>, exception> &&
    (!std::is_const_v<std::remove_reference_t<E>>)std::remove_reference_t<E>&
    operator<<(E&& target, T const& value) {
  target.append(value);
  return target;
}

/// Applies an ostream manipulator (std::endl, std::hex, ...) to an exception's message.
template <class E>
requires std::derived_from<std::remove_cvref_t<E>, exception> &&
    (!std::is_const_v<std::remove_reference_t<E>>)std::remove_reference_t<E>&
    operator<<(E&& target, std::ostream& (*manipulator)(std::ostream&)) {
  target.append(manipulator);
  return target;
}

/// Applies an ios_base manipulator (std::hex, std::fixed, ...) to an exception's message.
template <class E>
requires std::derived_from<std::remove_cvref_t<E>, exception> &&
    (!std::is_const_v<std::remove_reference_t<E>>)std::remove_reference_t<E>&
    operator<<(E&& target, std::ios_base& (*manipulator)(std::ios_base&)) {
  target.append(manipulator);
  return target;
}

/// Writes the full text of an exception to a stream.
std::ostream& operator<<(std::ostream& out, exception const& error);

} // namespace cet
