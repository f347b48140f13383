#pragma once
// One element of a list of flags (List<bool> on the wire). std::vector<bool>
// packs its bits and has no element addresses, which field lists need, so
// flag lists are std::vector<Models::Flag>: a bool with an address of its own,
// described to the field lists as bool.

#include "platform/reflect/reflect.h"

#include <type_traits>

namespace Models {

struct Flag {
    bool value = false;

    Flag() = default;
    Flag(bool v) : value(v) {}  // NOLINT: a flag reads and writes as a bool
    operator bool() const { return value; }
};

static_assert(std::is_standard_layout_v<Flag> && sizeof(Flag) == sizeof(bool),
              "the field lists read a Flag through its bool");

}  // namespace Models

template <>
inline const Reflect::TypeInfo& Reflect::TypeOf<Models::Flag>() {
    static const TypeInfo info = [] {
        TypeInfo t = Detail::MakeType<bool>();
        t.create = &Detail::Create<Models::Flag>;
        t.destroy = &Detail::Destroy<Models::Flag>;
        return t;
    }();
    return info;
}
