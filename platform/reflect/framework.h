#pragma once
// Framework generic structs that records carry, under the framework's own
// names: each is a declaration of its members and its type arguments; the
// serialiser derives the assembly-qualified name from them.

#include "platform/reflect/reflect.h"

namespace Sys {

template <class... T>
struct ValueTuple;

template <class T1, class T2>
struct ValueTuple<T1, T2> {
    T1 Item1{};
    T2 Item2{};
    bool operator==(const ValueTuple&) const = default;
    REFLECT_GENERIC_STRUCT(ValueTuple, "System.ValueTuple`2", (T1, T2), FIELD(Item1), FIELD(Item2))
};
template <class T1, class T2>
REFLECT_DEFINE_TEMPLATE(ValueTuple<T1, T2>)

template <class T1, class T2, class T3>
struct ValueTuple<T1, T2, T3> {
    T1 Item1{};
    T2 Item2{};
    T3 Item3{};
    bool operator==(const ValueTuple&) const = default;
    REFLECT_GENERIC_STRUCT(ValueTuple, "System.ValueTuple`3", (T1, T2, T3), FIELD(Item1), FIELD(Item2), FIELD(Item3))
};
template <class T1, class T2, class T3>
REFLECT_DEFINE_TEMPLATE(ValueTuple<T1, T2, T3>)

}  // namespace Sys
