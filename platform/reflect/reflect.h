#pragma once
// One field list per record class, written once beside the class. The
// binary serialiser, the JSON binder, the traffic log and the
// create-by-full-name registry all read it.
//
//   class LoginCommand : public ICommand {
//   public:
//       std::string Nickname;
//   private:
//       int tries = 0;
//       REFLECT(LoginCommand, "LoginCommand", FIELD(Nickname), PRIVATE(tries))
//   };
//
//   REFLECT_DEFINE(LoginCommand)   // once, in a source file
//
// REFLECT goes last in the class body (it leaves the access at public). The
// fields are listed in declaration order. Full names are the framework's:
// namespaces joined by '.', nested classes by '+'. The game's folders keep
// their REFLECT_DEFINE lists in reflected.cpp.

#include "platform/reflect/sys_types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Reflect {

struct ClassInfo;
struct EnumInfo;
struct TypeInfo;

// Base of every class that can be created by name or held polymorphically.
class Object {
public:
    virtual ~Object() = default;
    virtual const ClassInfo& GetClass() const = 0;
};

enum class Kind : std::uint8_t {
    Bool, Char, SByte, Byte, Int16, UInt16, Int32, UInt32, Int64, UInt64, Single, Double,
    Decimal, DateTime, String,
    Enum,        // EnumInfo; value read and written as int64
    Object,      // a record held by value; ClassInfo
    Pointer,     // std::shared_ptr<T>; element is T
    List,        // std::vector<T>
    Array,       // Sys::Array<T>
    Dictionary,  // Sys::Dictionary<K, V>; key and element (value)
    Nullable,    // std::optional<T>
};

bool IsPrimitive(Kind kind);

struct TypeInfo {
    Kind kind;
    // Framework name: "System.Int32", a class or enumeration's full name,
    // and for generic containers the name of the container alone.
    std::string_view name;
    const TypeInfo* element = nullptr;
    const TypeInfo* key = nullptr;
    const ClassInfo* (*classInfo)() = nullptr;  // Object (and Pointer through element)
    const EnumInfo* (*enumInfo)() = nullptr;

    // Every type can be made and dropped, so containers can build elements.
    void* (*create)() = nullptr;
    void (*destroy)(void*) = nullptr;

    // List and Array.
    std::size_t (*size)(const void*) = nullptr;
    void* (*at)(void*, std::size_t) = nullptr;
    void (*resize)(void*, std::size_t) = nullptr;

    // Dictionary: entries in order; insert moves from a key and a value made
    // with the key and element types; false for a duplicate key.
    const void* (*keyAt)(const void*, std::size_t) = nullptr;
    const void* (*valueAt)(const void*, std::size_t) = nullptr;
    bool (*insert)(void*, void* key, void* value) = nullptr;
    void (*clear)(void*) = nullptr;

    // Nullable and Pointer: the held value or null; emplace makes a default one.
    const void* (*get)(const void*) = nullptr;
    void* (*emplace)(void*) = nullptr;
    void (*reset)(void*) = nullptr;

    // Pointer only: the shared owner (for shared references), and assignment
    // of another owner of the same declared type.
    std::shared_ptr<void> (*share)(const void*) = nullptr;
    void (*assign)(void*, std::shared_ptr<void>) = nullptr;
    // Pointer to an Object-derived class: the dynamic class of the held
    // object, and assignment of an object created by name (false when it is
    // not of the declared type).
    const ClassInfo* (*dynamicClass)(const void*) = nullptr;
    bool (*assignObject)(void*, std::shared_ptr<Object>) = nullptr;

    // Enum.
    std::int64_t (*getEnum)(const void*) = nullptr;
    void (*setEnum)(void*, std::int64_t) = nullptr;

    const ClassInfo* Class() const { return classInfo ? classInfo() : nullptr; }
    const EnumInfo* Enum() const { return enumInfo ? enumInfo() : nullptr; }
};

enum class Access : std::uint8_t { Public, Private };

struct FieldInfo {
    std::string_view name;        // the member's name as the game names it
    std::string serialName;       // on the binary wire: "<Name>k__BackingField" for properties
    const TypeInfo* (*typeFn)();
    Access access = Access::Public;
    bool constant = false;        // a constant: listed, never serialised
    bool property = false;        // an automatic property
    void* (*address)(void* object) = nullptr;

    const TypeInfo& Type() const { return *typeFn(); }
    void* Get(void* object) const { return address(object); }
    const void* Get(const void* object) const { return address(const_cast<void*>(object)); }
};

struct ClassInfo {
    std::string fullName;
    const ClassInfo* (*baseFn)() = nullptr;
    void* (*toBase)(void*) = nullptr;  // this class's object to its base part
    std::vector<FieldInfo> fields;     // own fields, in declaration order
    bool valueType = false;            // a framework struct rather than a class
    // A framework generic ("System.ValueTuple`3"): its type arguments, which
    // its name on the wire carries in double brackets.
    std::vector<const TypeInfo& (*)()> genericArguments;
    bool isObject = false;             // derives from Reflect::Object
    const TypeInfo* (*typeFn)() = nullptr;
    std::shared_ptr<Object> (*createShared)() = nullptr;  // Object-derived only
    void* (*toObject)(void*) = nullptr;   // T* to Object* (Object-derived only)
    void* (*fromObject)(Object*) = nullptr;  // Object* to T* or null
    // What one object takes before its strings and containers.
    std::size_t size = 0;
    // Marks the class inherits from a base declaring
    // `static constexpr std::uint32_t ReflectTags`, so a reader can tell
    // what kind of class a name stands for without making one.
    std::uint32_t tags = 0;

    const ClassInfo* Base() const { return baseFn ? baseFn() : nullptr; }
    const TypeInfo& Type() const { return *typeFn(); }
    std::string_view ShortName() const;
    // Namespace part of the full name ("Managers" of "Managers.Players").
    std::string_view Namespace() const;
    // Own and inherited fields, base fields first, each with the object
    // address it applies to.
    const FieldInfo* FindField(std::string_view name) const;
    bool IsA(const ClassInfo& other) const;
};

struct EnumInfo {
    std::string fullName;
    Kind underlying;
    std::vector<std::pair<std::string, std::int64_t>> values;  // declaration order

    std::optional<std::int64_t> ValueOf(std::string_view name) const;
    std::optional<std::int64_t> ValueOfIgnoreCase(std::string_view name) const;
    std::string_view NameOf(std::int64_t value) const;  // "" when none
};

// The registry of classes by full name.
bool Register(const ClassInfo& info);
const ClassInfo* FindClass(std::string_view fullName);
std::vector<const ClassInfo*> AllClasses();
// A new default-constructed object of the named class, or null.
std::shared_ptr<Object> Create(std::string_view fullName);

template <class T>
const TypeInfo& TypeOf();

// ---- implementation details ----

namespace Detail {

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type { using Element = T; };
template <class T> struct IsArray : std::false_type {};
template <class T> struct IsArray<Sys::Array<T>> : std::true_type { using Element = T; };
template <class T> struct IsDictionary : std::false_type {};
template <class K, class V> struct IsDictionary<Sys::Dictionary<K, V>> : std::true_type { using Key = K; using Value = V; };
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type { using Element = T; };
template <class T> struct IsShared : std::false_type {};
template <class T> struct IsShared<std::shared_ptr<T>> : std::true_type { using Element = T; };

template <class T>
concept Reflected = requires { T::StaticClass(); };

// A class deriving from std::vector<E> that declares
// `using ReflectAsList = std::vector<E>;` is described as that list.
template <class T>
concept ListLike = requires { typename T::ReflectAsList; } && std::is_base_of_v<typename T::ReflectAsList, T>;

template <class T, bool = ListLike<T>> struct ListElement { using Element = void; };
template <class T> struct ListElement<T, true> { using Element = typename IsVector<typename T::ReflectAsList>::Element; };

template <class T>
concept ReflectedEnum = std::is_enum_v<T> && requires(T* p) { ReflectEnum(p); };

template <class T>
constexpr Kind KindOfInteger() {
    if constexpr (std::is_same_v<T, bool>) return Kind::Bool;
    else if constexpr (std::is_same_v<T, char16_t>) return Kind::Char;
    else if constexpr (std::is_signed_v<T> && sizeof(T) == 1) return Kind::SByte;
    else if constexpr (sizeof(T) == 1) return Kind::Byte;
    else if constexpr (std::is_signed_v<T> && sizeof(T) == 2) return Kind::Int16;
    else if constexpr (sizeof(T) == 2) return Kind::UInt16;
    else if constexpr (std::is_signed_v<T> && sizeof(T) == 4) return Kind::Int32;
    else if constexpr (sizeof(T) == 4) return Kind::UInt32;
    else if constexpr (std::is_signed_v<T>) return Kind::Int64;
    else return Kind::UInt64;
}

std::string_view PrimitiveName(Kind kind);

template <class T> void* Create() { return new T(); }
template <class T> void Destroy(void* p) { delete static_cast<T*>(p); }

template <class T>
TypeInfo MakeType() {
    TypeInfo t{};
    t.create = &Create<T>;
    t.destroy = &Destroy<T>;
    if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T>) {
        t.kind = KindOfInteger<T>();
        t.name = PrimitiveName(t.kind);
    } else if constexpr (std::is_same_v<T, float>) {
        t.kind = Kind::Single;
        t.name = PrimitiveName(t.kind);
    } else if constexpr (std::is_same_v<T, double>) {
        t.kind = Kind::Double;
        t.name = PrimitiveName(t.kind);
    } else if constexpr (std::is_same_v<T, Sys::Decimal>) {
        t.kind = Kind::Decimal;
        t.name = PrimitiveName(t.kind);
    } else if constexpr (std::is_same_v<T, Sys::DateTime>) {
        t.kind = Kind::DateTime;
        t.name = PrimitiveName(t.kind);
    } else if constexpr (std::is_same_v<T, std::string>) {
        t.kind = Kind::String;
        t.name = PrimitiveName(t.kind);
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(ReflectedEnum<T>, "enumeration without REFLECT_ENUM");
        t.kind = Kind::Enum;
        t.enumInfo = [] { return &ReflectEnum(static_cast<T*>(nullptr)); };
        t.name = t.enumInfo()->fullName;
        t.element = &TypeOf<std::underlying_type_t<T>>();
        t.getEnum = [](const void* p) {
            return static_cast<std::int64_t>(static_cast<std::underlying_type_t<T>>(*static_cast<const T*>(p)));
        };
        t.setEnum = [](void* p, std::int64_t v) {
            *static_cast<T*>(p) = static_cast<T>(static_cast<std::underlying_type_t<T>>(v));
        };
    } else if constexpr (IsArray<T>::value || IsVector<T>::value || ListLike<T>) {
        using E = typename std::conditional_t<
            IsArray<T>::value, IsArray<T>, std::conditional_t<IsVector<T>::value, IsVector<T>, ListElement<T>>>::Element;
        t.kind = IsArray<T>::value ? Kind::Array : Kind::List;
        t.name = IsArray<T>::value ? "System.Array" : "System.Collections.Generic.List`1";
        t.element = &TypeOf<E>();
        t.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
        t.resize = [](void* p, std::size_t n) { static_cast<T*>(p)->resize(n); };
        if constexpr (std::is_same_v<E, bool>) {
            // vector<bool> has no element addresses; bool lists are kept as
            // Sys::Array<char>-like storage by callers that need them.
            static_assert(!std::is_same_v<E, bool>, "use std::vector<char> or Sys::Array<std::uint8_t> for flags");
        } else {
            t.at = [](void* p, std::size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
        }
    } else if constexpr (IsDictionary<T>::value) {
        using K = typename IsDictionary<T>::Key;
        using V = typename IsDictionary<T>::Value;
        t.kind = Kind::Dictionary;
        t.name = "System.Collections.Generic.Dictionary`2";
        t.key = &TypeOf<K>();
        t.element = &TypeOf<V>();
        t.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
        t.keyAt = [](const void* p, std::size_t i) -> const void* { return &static_cast<const T*>(p)->At(i).first; };
        t.valueAt = [](const void* p, std::size_t i) -> const void* { return &static_cast<const T*>(p)->At(i).second; };
        t.insert = [](void* p, void* k, void* v) {
            return static_cast<T*>(p)->Add(std::move(*static_cast<K*>(k)), std::move(*static_cast<V*>(v)));
        };
        t.clear = [](void* p) { static_cast<T*>(p)->Clear(); };
    } else if constexpr (IsOptional<T>::value) {
        using E = typename IsOptional<T>::Element;
        t.kind = Kind::Nullable;
        t.name = "System.Nullable`1";
        t.element = &TypeOf<E>();
        t.get = [](const void* p) -> const void* {
            auto& o = *static_cast<const T*>(p);
            return o ? &*o : nullptr;
        };
        t.emplace = [](void* p) -> void* { return &static_cast<T*>(p)->emplace(); };
        t.reset = [](void* p) { static_cast<T*>(p)->reset(); };
    } else if constexpr (IsShared<T>::value) {
        using E = typename IsShared<T>::Element;
        t.kind = Kind::Pointer;
        t.element = &TypeOf<E>();
        t.name = t.element->name;
        t.get = [](const void* p) -> const void* { return static_cast<const T*>(p)->get(); };
        t.emplace = [](void* p) -> void* {
            if constexpr (std::is_abstract_v<E>) {
                return nullptr;
            } else {
                auto& sp = *static_cast<T*>(p);
                sp = std::make_shared<E>();
                return sp.get();
            }
        };
        t.reset = [](void* p) { static_cast<T*>(p)->reset(); };
        t.share = [](const void* p) -> std::shared_ptr<void> {
            return std::static_pointer_cast<void>(*static_cast<const T*>(p));
        };
        t.assign = [](void* p, std::shared_ptr<void> v) { *static_cast<T*>(p) = std::static_pointer_cast<E>(v); };
        if constexpr (std::is_base_of_v<Object, E>) {
            t.dynamicClass = [](const void* p) -> const ClassInfo* {
                auto& sp = *static_cast<const T*>(p);
                return sp ? &sp->GetClass() : nullptr;
            };
            t.assignObject = [](void* p, std::shared_ptr<Object> o) {
                auto cast = std::dynamic_pointer_cast<E>(o);
                if (!cast && o) return false;
                *static_cast<T*>(p) = std::move(cast);
                return true;
            };
        }
    } else {
        static_assert(Reflected<T>, "type without a field list (REFLECT)");
        t.kind = Kind::Object;
        t.classInfo = [] { return &T::StaticClass(); };
        t.name = T::StaticClass().fullName;
    }
    return t;
}

template <class C, auto Ptr>
void* FieldAddress(void* object) {
    return &(static_cast<C*>(object)->*Ptr);
}

template <class C, auto Ptr>
void* StaticAddress(void*) {
    return const_cast<void*>(static_cast<const void*>(Ptr));
}

template <class T> struct StaticTraits;
template <class T> struct StaticTraits<T*> { using Type = std::remove_const_t<T>; };
template <class T> struct MemberTraits;
template <class C, class M> struct MemberTraits<M C::*> { using Type = M; };

// Out of line, so a field costs its list no string code of its own.
std::string SerialName(std::string_view name, bool property);

template <class C, auto Ptr>
FieldInfo MakeField(std::string_view name, Access access, bool property) {
    using M = typename MemberTraits<decltype(Ptr)>::Type;
    FieldInfo f;
    f.name = name;
    f.serialName = SerialName(name, property);
    f.typeFn = [] { return &TypeOf<M>(); };
    f.access = access;
    f.property = property;
    f.address = &FieldAddress<C, Ptr>;
    return f;
}

template <class C, auto Ptr>
FieldInfo MakeConstant(std::string_view name) {
    using M = typename StaticTraits<decltype(Ptr)>::Type;
    FieldInfo f;
    f.name = name;
    f.serialName = std::string(name);
    f.typeFn = [] { return &TypeOf<M>(); };
    f.constant = true;
    f.address = &StaticAddress<C, Ptr>;
    return f;
}

template <class T>
ClassInfo MakeClass(std::string_view fullName, bool valueType, std::vector<FieldInfo> fields) {
    ClassInfo c;
    c.fullName = std::string(fullName);
    c.fields = std::move(fields);
    c.valueType = valueType;
    c.typeFn = [] { return &TypeOf<T>(); };
    c.size = sizeof(T);
    if constexpr (requires { T::ReflectTags; }) c.tags = T::ReflectTags;
    if constexpr (std::is_base_of_v<Object, T>) {
        c.isObject = true;
        c.toObject = [](void* p) -> void* { return static_cast<Object*>(static_cast<T*>(p)); };
        c.fromObject = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            c.createShared = []() -> std::shared_ptr<Object> { return std::make_shared<T>(); };
        }
    }
    return c;
}

template <class T, class Base>
ClassInfo MakeDerived(std::string_view fullName, bool valueType, std::vector<FieldInfo> fields) {
    ClassInfo c = MakeClass<T>(fullName, valueType, std::move(fields));
    c.baseFn = [] { return &Base::StaticClass(); };
    c.toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
    return c;
}

template <class T, class... Args>
ClassInfo MakeGeneric(std::string_view fullName, bool valueType, std::vector<FieldInfo> fields) {
    ClassInfo c = MakeClass<T>(fullName, valueType, std::move(fields));
    c.genericArguments = {&TypeOf<Args>...};
    return c;
}

EnumInfo MakeEnum(std::string_view fullName, Kind underlying, std::string_view declaration);

}  // namespace Detail

template <class T>
const TypeInfo& TypeOf() {
    static const TypeInfo info = Detail::MakeType<T>();
    return info;
}

}  // namespace Reflect

// The class body only declares StaticClass(); the field list sits in a
// member template that nothing instantiates but REFLECT_DEFINE, so a header
// with a field list costs its includers no code and no initialiser.
#define REFLECT_DETAIL_BODY(Class, MAKE)                                                    \
public:                                                                                     \
    static const ::Reflect::ClassInfo& StaticClass();                                       \
    const ::Reflect::ClassInfo& GetClass() const { return StaticClass(); }                  \
    template <class ReflectT = Class>                                                       \
    static ::Reflect::ClassInfo ReflectMake() {                                             \
        using ReflectSelf = ReflectT;                                                       \
        return MAKE;                                                                        \
    }

// A class (reference type on the wire).
#define REFLECT(Class, FullName, ...) \
    REFLECT_DETAIL_BODY(Class, ::Reflect::Detail::MakeClass<ReflectSelf>(FullName, false, {__VA_ARGS__}))

// A framework struct (value type on the wire).
#define REFLECT_STRUCT(Class, FullName, ...) \
    REFLECT_DETAIL_BODY(Class, ::Reflect::Detail::MakeClass<ReflectSelf>(FullName, true, {__VA_ARGS__}))

#define REFLECT_DETAIL_UNPAREN(...) __VA_ARGS__

// A framework generic struct, given by its generic name and its type
// arguments in parentheses:
//   REFLECT_GENERIC_STRUCT(ValueTuple, "System.ValueTuple`2", (A, B), FIELD(Item1), FIELD(Item2))
#define REFLECT_GENERIC_STRUCT(Class, FullName, Arguments, ...)                                    \
    REFLECT_DETAIL_BODY(Class, (::Reflect::Detail::MakeGeneric<ReflectSelf, REFLECT_DETAIL_UNPAREN Arguments>( \
                                   FullName, true, {__VA_ARGS__})))

// A class whose base has a field list of its own.
#define REFLECT_DERIVED(Class, Base, FullName, ...) \
    REFLECT_DETAIL_BODY(Class, (::Reflect::Detail::MakeDerived<ReflectSelf, Base>(FullName, false, {__VA_ARGS__})))

#define REFLECT_DETAIL_CAT2(a, b) a##b
#define REFLECT_DETAIL_CAT(a, b) REFLECT_DETAIL_CAT2(a, b)

// Defines StaticClass() of a class with a field list and registers it by
// its full name at start-up; once per class in a source file, at a
// namespace scope that encloses the class (the C++ name, not the full name).
#define REFLECT_DEFINE(Class)                                                               \
    const ::Reflect::ClassInfo& Class::StaticClass() {                                      \
        static const ::Reflect::ClassInfo info = Class::ReflectMake<>();                    \
        return info;                                                                        \
    }                                                                                       \
    namespace {                                                                             \
    [[maybe_unused]] const bool REFLECT_DETAIL_CAT(reflectRegistered_, __COUNTER__) =       \
        ::Reflect::Register(Class::StaticClass());                                          \
    }

// The same for a class template, in its header right after the class and
// behind the same template head:
//   template <class T>
//   REFLECT_DEFINE_TEMPLATE(Responce<T>)
// Specialisations are not registered by name (they would share one).
#define REFLECT_DEFINE_TEMPLATE(...)                                                        \
    const ::Reflect::ClassInfo& __VA_ARGS__::StaticClass() {                                \
        static const ::Reflect::ClassInfo info = __VA_ARGS__::template ReflectMake<>();     \
        return info;                                                                        \
    }

#define FIELD(name) ::Reflect::Detail::MakeField<ReflectSelf, &ReflectSelf::name>(#name, ::Reflect::Access::Public, false)
#define PRIVATE(name) ::Reflect::Detail::MakeField<ReflectSelf, &ReflectSelf::name>(#name, ::Reflect::Access::Private, false)
// An automatic property: travels as "<name>k__BackingField".
#define PROPERTY(name) ::Reflect::Detail::MakeField<ReflectSelf, &ReflectSelf::name>(#name, ::Reflect::Access::Public, true)
#define CONSTANT(name) ::Reflect::Detail::MakeConstant<ReflectSelf, &ReflectSelf::name>(#name)

// Declares a scoped enumeration with its framework name; the enumerators
// may carry explicit values ("A = 5").
#define REFLECT_ENUM(Name, Underlying, FullName, ...)                                          \
    enum class Name : Underlying { __VA_ARGS__ };                                              \
    inline const ::Reflect::EnumInfo& ReflectEnum(Name*) {                                     \
        static const ::Reflect::EnumInfo info = ::Reflect::Detail::MakeEnum(                   \
            FullName, ::Reflect::Detail::KindOfInteger<Underlying>(), #__VA_ARGS__);           \
        return info;                                                                           \
    }

// The same inside a class body (found through the enclosing class).
#define REFLECT_NESTED_ENUM(Name, Underlying, FullName, ...)                                   \
    enum class Name : Underlying { __VA_ARGS__ };                                              \
    friend const ::Reflect::EnumInfo& ReflectEnum(Name*) {                                     \
        static const ::Reflect::EnumInfo info = ::Reflect::Detail::MakeEnum(                   \
            FullName, ::Reflect::Detail::KindOfInteger<Underlying>(), #__VA_ARGS__);           \
        return info;                                                                           \
    }
