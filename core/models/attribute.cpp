/*
 * Builds an attribute either from a full definition or from a bare code and value, logging each
 * one built.
 */
#include "core/models/attribute.h"

#include "platform/log/log.h"

namespace Models {

Attribute::Attribute(const Definitions::Attribute& definition, int value, std::string name, std::string hint)
    : Name(std::move(name)),
      Fixed(definition.Fixed),
      Hint(std::move(hint)),
      Code(definition.Key),
      Type(definition.Type),
      Value(value),
      MaxValue(definition.MaxValue) {
    // Reads the member, because the parameter was moved from above.
    Log::Info("{} {} {}", Name, static_cast<int>(Code), value);
}

// MaxValue stays 0 here, so Get never caps.
Attribute::Attribute(Definitions::AttributeCode code, int value) : Code(code), Value(value) {
    Log::Info("{} {}", static_cast<int>(code), value);
}

}  // namespace Models
