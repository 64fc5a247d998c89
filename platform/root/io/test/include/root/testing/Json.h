/*
 * A small recursive-descent JSON parser for tests. Parse hands one offset, `at`, by reference to
 * ParseValue, which dispatches on the first character to the object, array, string, literal and
 * number branches. Each helper moves `at` past what it consumed, and Parse then accepts only
 * whitespace after the top-level value. Values sit in a variant, with arrays and objects held
 * through shared_ptr, and every typed accessor goes through Get, which throws when the variant
 * holds another kind. Objects are std::map, so members are kept sorted by key.
 */
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace root::testing {

/// A parsed JSON value (for reading jsroot_dump output in tests): null, bool, number, string,
/// array or object. Accessors throw std::runtime_error naming what was expected.
class Json {
public:
  using Array = std::vector<Json>;
  using Object = std::map<std::string, Json>;

  /// Parses `text`; throws std::runtime_error with the offset of a syntax error.
  static Json Parse(const std::string& text) {
    std::size_t at = 0;
    Json value = ParseValue(text, at);
    SkipSpace(text, at);
    // For "1 x", the value ends at offset 1 and whitespace is skipped to offset 2, so the error
    // reports offset 2.
    if (at != text.size())
      throw std::runtime_error("JSON: trailing text at offset " + std::to_string(at));
    return value;
  }

  bool IsNull() const { return std::holds_alternative<std::monostate>(fValue); }
  bool IsObject() const { return std::holds_alternative<std::shared_ptr<Object>>(fValue); }
  double Number() const { return Get<double>("number"); }
  bool Bool() const { return Get<bool>("bool"); }
  const std::string& String() const { return Get<std::string>("string"); }
  const Array& Elements() const { return *Get<std::shared_ptr<Array>>("array"); }
  const Object& Members() const { return *Get<std::shared_ptr<Object>>("object"); }
  /// Object member `key`; throws when missing.
  const Json& operator[](const std::string& key) const {
    const Object& members = Members();
    auto found = members.find(key);
    if (found == members.end())
      throw std::runtime_error("JSON: no member " + key);
    return found->second;
  }
  /// Array element `index`; throws when out of range.
  const Json& operator[](std::size_t index) const { return Elements().at(index); }
  // Returns false for a value that is not an object, instead of throwing the way Members would.
  bool Has(const std::string& key) const { return IsObject() && Members().count(key) != 0; }
  /// Equal values: same kind, and arrays and objects equal element by element.
  friend bool operator==(const Json& a, const Json& b) {
    // Comparing the alternative index first means that, for example, the number 1 and true are
    // never equal.
    if (a.fValue.index() != b.fValue.index())
      return false;
    // Arrays and objects compare by content, because the fallback comparison would compare only
    // the shared_ptr addresses.
    if (const auto* array = std::get_if<std::shared_ptr<Array>>(&a.fValue))
      return **array == b.Elements();
    if (const auto* object = std::get_if<std::shared_ptr<Object>>(&a.fValue))
      return **object == b.Members();
    // Covers the remaining alternatives; two nulls compare equal because monostate always does.
    return a.fValue == b.fValue;
  }
  /// An array of numbers as doubles.
  std::vector<double> Numbers() const {
    // Throws from Number as soon as one element is not a number.
    std::vector<double> values;
    for (const Json& element : Elements())
      values.push_back(element.Number());
    return values;
  }

private:
  template <class T> const T& Get(const char* what) const {
    if (const T* value = std::get_if<T>(&fValue))
      return *value;
    throw std::runtime_error(std::string("JSON: value is not a ") + what);
  }

  // Skips only space, newline, carriage return and tab.
  static void SkipSpace(const std::string& text, std::size_t& at) {
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t'))
      ++at;
  }
  // Skips whitespace first, so a separator may have spaces before it.
  static void Expect(const std::string& text, std::size_t& at, char c) {
    SkipSpace(text, at);
    if (at >= text.size() || text[at] != c)
      throw std::runtime_error(std::string("JSON: expected '") + c + "' at offset " +
                               std::to_string(at));
    ++at;
  }
  static std::string ParseString(const std::string& text, std::size_t& at) {
    Expect(text, at, '"');
    std::string out;
    // An escaped quote is consumed by the escape branch and does not end the loop; if the text
    // runs out, the Expect below throws.
    while (at < text.size() && text[at] != '"') {
      char c = text[at++];
      if (c == '\\' && at < text.size()) {
        const char escaped = text[at++];
        switch (escaped) {
        case 'n':
          c = '\n';
          break;
        case 't':
          c = '\t';
          break;
        case 'r':
          c = '\r';
          break;
        case 'b':
          c = '\b';
          break;
        case 'f':
          c = '\f';
          break;
        case 'u': {
          const unsigned code =
              static_cast<unsigned>(std::strtoul(text.substr(at, 4).c_str(), nullptr, 16));
          at += 4;
          c = static_cast<char>(code < 0x80 ? code : '?');
          break;
        }
        default:
          c = escaped;
        }
      }
      out.push_back(c);
    }
    Expect(text, at, '"');
    return out;
  }
  static Json ParseValue(const std::string& text, std::size_t& at) {
    SkipSpace(text, at);
    if (at >= text.size())
      throw std::runtime_error("JSON: unexpected end");
    Json value;
    const char c = text[at];
    if (c == '{') {
      auto members = std::make_shared<Object>();
      ++at;
      SkipSpace(text, at);
      if (at < text.size() && text[at] == '}') {
        ++at;
      } else {
        while (true) {
          std::string key = ParseString(text, at);
          Expect(text, at, ':');
          (*members)[key] = ParseValue(text, at);
          SkipSpace(text, at);
          // After a comma another member is required, so {"a":1,} fails in ParseString when it
          // expects '"'.
          if (at < text.size() && text[at] == ',') {
            ++at;
            continue;
          }
          Expect(text, at, '}');
          break;
        }
      }
      value.fValue = members;
    } else if (c == '[') {
      auto elements = std::make_shared<Array>();
      ++at;
      SkipSpace(text, at);
      if (at < text.size() && text[at] == ']') {
        ++at;
      } else {
        while (true) {
          elements->push_back(ParseValue(text, at));
          SkipSpace(text, at);
          if (at < text.size() && text[at] == ',') {
            ++at;
            continue;
          }
          Expect(text, at, ']');
          break;
        }
      }
      value.fValue = elements;
    } else if (c == '"') {
      value.fValue = ParseString(text, at);
    } else if (text.compare(at, 4, "true") == 0) {
      at += 4;
      value.fValue = true;
    } else if (text.compare(at, 5, "false") == 0) {
      at += 5;
      value.fValue = false;
    } else if (text.compare(at, 4, "null") == 0) {
      at += 4;
    } else {
      char* end = nullptr;
      // strtod reads the longest number prefix it can; when it consumes nothing, no value starts
      // here.
      const double number = std::strtod(text.c_str() + at, &end);
      if (end == text.c_str() + at)
        throw std::runtime_error("JSON: bad value at offset " + std::to_string(at));
      // For "-2.5]", this leaves `at` on the ']' after reading -2.5.
      at = static_cast<std::size_t>(end - text.c_str());
      value.fValue = number;
    }
    return value;
  }

  std::variant<std::monostate, bool, double, std::string, std::shared_ptr<Array>,
               std::shared_ptr<Object>>
      fValue;
};

} // namespace root::testing
