/*
 * Out-of-line helpers that format and throw framework exceptions. They cover Ptrs into products,
 * empty Handles, invalid association queries, products a source puts without declaring, and a
 * missing FileBlock. Each one builds a message from the identifying type, label, key, index or
 * size it is given and throws an art::Exception of one fixed error category. None of them returns.
 */
#include "art/Framework/IO/Sources/Source.h"
#include "art/Framework/IO/Sources/put_product_in_principal.h"
#include "art/Framework/Principal/Handle.h"
#include "canvas/Persistency/Common/EDProduct.h"
#include "canvas/Persistency/Common/FindManyP.h"
#include "canvas/Persistency/Common/Ptr.h"
#include "canvas/Utilities/Exception.h"

namespace art::detail {

// requested.name() is the implementation-defined type_info name, so the element type can appear in
// a compiler-specific, possibly mangled spelling.
void throwNoElementAccess(std::string const& productType, std::type_info const& requested) {
  throw Exception(errors::ProductDoesNotSupportPtr)
      << "A Ptr to an element of type " << requested.name()
      << " cannot refer into a product of type " << productType
      << " (only std::vector products of that element type support Ptrs)\n";
}

// Prints both the offending key and the element count of the product, so the reader can compare
// them directly.
void throwKeyOutOfRange(std::string const& productType, std::size_t key, std::size_t size) {
  throw Exception(errors::InvalidReference)
      << "A Ptr with key " << key << " refers past the end of a product of type " << productType
      << " holding " << size << " elements\n";
}

// why is inserted as a C string after the product id and key, so callers must pass a non-null,
// terminated text.
void throwUnresolvablePtr(std::string const& elementType, ProductID id, std::size_t key,
                          char const* why) {
  throw Exception(errors::InvalidReference)
      << "Cannot dereference art::Ptr<" << elementType << "> (product id " << id.value() << ", key "
      << key << "): " << why << "\n";
}

// Uses the null-pointer category, not an invalid-reference one: the handle holds no product at
// all, as opposed to a Ptr whose product or key cannot be resolved.
void throwEmptyHandle(std::string const& typeName) {
  throw Exception(errors::NullPointerError) << "Attempt to dereference an empty art::Handle<"
                                            << typeName << "> (it was never filled by a lookup)\n";
}

// why is appended as given, with no newline added, so it must end its own line.
void throwInvalidQuery(char const* queryName, std::string const& why) {
  throw Exception(errors::LogicError)
      << "Use of an invalid " << queryName << " (its association was not found):\n"
      << why;
}

// Uses the same logic-error category as an invalid query. The message gives the query's name, the
// index asked for and the size.
void throwQueryIndex(char const* queryName, std::size_t index, std::size_t size) {
  throw Exception(errors::LogicError)
      << queryName << " index " << index << " is past the end (size " << size << ")\n";
}

} // namespace art::detail

namespace art::detail {

// A product put without a matching reconstitutes<> declaration is a registration failure. It is
// identified by type, module label and instance.
void throwUndeclaredSourceProduct(std::string const& typeName, std::string const& moduleLabel,
                                  std::string const& instance) {
  throw Exception(errors::ProductRegistrationFailure)
      << "The source put a product it did not declare (reconstitutes<>): type " << typeName
      << ", module label \"" << moduleLabel << "\", instance \"" << instance << "\"\n";
}

// A null product pointer gets its own category, separate from the undeclared case, with the same
// three identifying fields.
void throwNullSourceProduct(std::string const& typeName, std::string const& moduleLabel,
                            std::string const& instance) {
  throw Exception(errors::NullPointerError)
      << "The source put a null pointer as product of type " << typeName << ", module label \""
      << moduleLabel << "\", instance \"" << instance << "\"\n";
}

} // namespace art::detail

namespace art::detail {

// Same message as the check that EventProcessor's event loop makes inline on the block that
// readFile returns.
void throwNoFileBlock() {
  throw Exception(errors::LogicError)
      << "detail_::readFile() failed to return a valid FileBlock object\n";
}

} // namespace art::detail
