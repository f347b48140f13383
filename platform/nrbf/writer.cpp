// Writes object graphs as the framework's formatter does, down to the order
// of records and the numbering of objects, so that its output and ours are
// byte for byte the same for the same graph.

#include "platform/nrbf/format.h"
#include "platform/nrbf/nrbf.h"

#include <algorithm>
#include <map>
#include <bit>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace Nrbf {
namespace {

using namespace Detail;
using Reflect::ClassInfo;
using Reflect::Kind;
using Reflect::TypeInfo;

// Turns one object graph into a binary record stream in a single forward pass, appending to the
// caller's byte vector. Run writes the header and the root, then drains a queue: Member and
// Pointer write a reference to a collection or class object and queue its record, while strings,
// enums and value types go out in place. All ids come from one counter, so the order of NewId,
// ExistingId and ValueTypeId calls is part of the output, and moving one changes later ids. The
// Write functions at the end check the root, turn a WriteError into a message and cut the output
// back on failure.
static_assert(std::endian::native == std::endian::little, "the format is little-endian");

// Thrown from any depth of the writer to abandon the whole graph; Write catches it and hands the
// message to its caller.
struct WriteError {
    std::string message;
};

// Left uninitialised in arrays on purpose: filled before use.
struct MemberType {
    // This alone decides how TypeInfos and the value loops go on: primitive is read only for
    // Primitive and PrimitiveArray, names only for SystemClass and Class.
    BinaryType type;
    PrimitiveType primitive;
    const TypeNames* names;
};

// List writes the list object itself and Items its backing array; likewise Dictionary writes the
// object and Pairs its entries. EmptyArray and Comparer have no source object.
enum class Job : std::uint8_t { Object, List, Array, Dictionary, Items, EmptyArray, Comparer, Pairs };

struct Pending {
    const void* object;
    // What this describes depends on the job: the object's own type for most, the list type for
    // Items, the element type for EmptyArray and the key type for Comparer.
    const TypeInfo* type;
    std::int32_t id;
    Job job;
};

// These names go into the class record in this order, and the values must follow in the same
// order, so WriteList, WriteDictionary and WritePairs have to change together with them.
constexpr std::string_view ListMembers[] = {"_items", "_size", "_version"};
constexpr std::string_view DictionaryMembers[] = {"Version", "Comparer", "HashSize", "KeyValuePairs"};
constexpr std::string_view PairMembers[] = {"key", "value"};
constexpr std::string_view EnumMembers[] = {"value__"};

class GraphWriter {
public:
    GraphWriter(const Settings& settings, std::vector<std::uint8_t>& out) : settings_(settings), out_(out) {}

    void Run(const void* root, const ClassInfo& cls) {
        out_.reserve(out_.size() + 512);
        Byte(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
        Int32(1);
        Int32(-1);
        // The header names the root as id 1 before any id is handed out. That holds because
        // counter_ starts at 1 and the NewId call below is the first one.
        Int32(1);
        Int32(0);
        const std::int32_t rootId = NewId();
        // Entering the root under its identity lets a pointer back to it become a reference to id
        // 1 instead of a second copy.
        objects_.emplace(IdentityOf(&cls, root), rootId);
        WriteObjectRecord(root, cls, rootId);
        // Jobs append further jobs while they run, so the size is read again on each turn. First
        // in, first out is also what fixes the order of records and ids.
        for (std::size_t i = 0; i < queue_.size(); ++i) {
            // A copy, not a reference: WriteJob may push to queue_ and reallocate it while the job
            // is still in use.
            const Pending job = queue_[i];
            WriteJob(job);
        }
        Byte(static_cast<std::uint8_t>(RecordType::MessageEnd));
    }

private:
    // ---- object numbering, as the framework's writer hands ids out ----

    // Every lookup of an object costs a number, except a repeated lookup
    // of the object asked for last.
    std::int32_t NewId() {
        const std::int32_t id = counter_++;
        // A new object counts as the last one asked for, so writing the same string twice in a row
        // costs one number, not two.
        previous_ = id;
        return id;
    }
    // Returns the id unchanged but may use up a number. With ids 1 to 3 given out, looking up 2
    // moves the counter from 4 to 5; looking up 2 again is free, and the next new object gets 5,
    // leaving 4 unused.
    std::int32_t ExistingId(std::int32_t id) {
        if (id == previous_) return id;
        ++counter_;
        previous_ = id;
        return id;
    }
    // Value types draw from the same counter but carry the negated number: at counter 5 the id is
    // -5 and the next object gets 6. previous_ stays as it was, since nothing refers back to these
    // ids.
    std::int32_t ValueTypeId() { return -(counter_++); }

    // One object can be reached through pointers to different base parts with different addresses.
    // The dynamic_cast to void yields the start of the complete object, so they all meet in one
    // objects_ entry. Pointer computes the same key.
    static const void* IdentityOf(const ClassInfo* cls, const void* p) {
        if (cls && cls->isObject) {
            auto* object = static_cast<const Reflect::Object*>(cls->toObject(const_cast<void*>(p)));
            return dynamic_cast<const void*>(object);
        }
        return p;
    }

    // ---- raw output ----

    void Byte(std::uint8_t v) { out_.push_back(v); }
    // Most writes are a few bytes; growing by doubling keeps them cheap.
    void Raw(const void* p, std::size_t n) {
        const std::size_t size = out_.size();
        // The vector is grown by hand because reserving just size + n would reallocate on almost
        // every small write.
        if (out_.capacity() - size < n) out_.reserve(std::max(out_.capacity() * 2, size + n + 256));
        out_.resize(size + n);
        std::memcpy(out_.data() + size, p, n);
    }
    // Copies the bytes in memory order, which is the order of the format only because of the
    // little-endian assertion at the top.
    void Int32(std::int32_t v) { Raw(&v, 4); }
    // Callers run this before they narrow a size to 32 bits, so the later casts cannot wrap.
    void Length(std::size_t n) {
        if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            throw WriteError{"a string or array is too long for the format"};
    }
    // The length goes first, seven bits a byte with the low bits first, and the high bit marks
    // that more follow. A length of 300 gives 0xAC, then 0x02. It counts bytes, not characters.
    void Text(std::string_view s) {
        Length(s.size());
        auto n = static_cast<std::uint32_t>(s.size());
        while (n >= 0x80) {
            Byte(static_cast<std::uint8_t>(n | 0x80));
            n >>= 7;
        }
        Byte(static_cast<std::uint8_t>(n));
        Raw(s.data(), s.size());
    }

    // Writes the bare value with no record type or code before it, so the reader must already know
    // the type from the class record, the array record or a preceding type code.
    void Primitive(Kind kind, const void* p) {
        switch (kind) {
            // Written as exactly 1 or 0 rather than copied from memory.
            case Kind::Bool: Byte(*static_cast<const bool*>(p) ? 1 : 0); break;
            case Kind::SByte:
            case Kind::Byte: Raw(p, 1); break;
            case Kind::Int16:
            case Kind::UInt16: Raw(p, 2); break;
            case Kind::Int32:
            case Kind::UInt32:
            case Kind::Single: Raw(p, 4); break;
            case Kind::Int64:
            case Kind::UInt64:
            case Kind::Double: Raw(p, 8); break;
            case Kind::Char: Char(*static_cast<const char16_t*>(p)); break;
            case Kind::Decimal: Text(static_cast<const Sys::Decimal*>(p)->ToString()); break;
            case Kind::DateTime: {
                const auto& d = *static_cast<const Sys::DateTime*>(p);
                // Ticks fill the low 62 bits and Kind the top two; the mask keeps high bits of
                // Ticks from spilling into Kind.
                const std::uint64_t v = (static_cast<std::uint64_t>(d.Ticks) & 0x3FFFFFFFFFFFFFFFull) |
                                        (static_cast<std::uint64_t>(d.Kind) << 62);
                Raw(&v, 8);
                break;
            }
            default: throw WriteError{"not a primitive"};
        }
    }

    void Char(char16_t c) {
        // Half a pair has no UTF-8 form by itself, so the whole write fails instead of producing
        // bytes that cannot be read back.
        if (c >= 0xD800 && c <= 0xDFFF) throw WriteError{"a char holds half of a surrogate pair"};
        if (c < 0x80) {
            Byte(static_cast<std::uint8_t>(c));
        } else if (c < 0x800) {
            Byte(static_cast<std::uint8_t>(0xC0 | (c >> 6)));
            Byte(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
        } else {
            // Three bytes cover the rest of the 16-bit range: 0x20AC becomes 0xE2, 0x82, 0xAC.
            Byte(static_cast<std::uint8_t>(0xE0 | (c >> 12)));
            Byte(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
            Byte(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
        }
    }

    void Reference(std::int32_t id) {
        Byte(static_cast<std::uint8_t>(RecordType::MemberReference));
        Int32(id);
    }
    // Picks the shortest record for a run of nulls: 1 needs one byte, 200 needs two, 300 needs
    // five. Zero writes nothing, so Elements can call it without checking.
    void Nulls(std::size_t n) {
        if (n == 0) return;
        if (n == 1) {
            Byte(static_cast<std::uint8_t>(RecordType::ObjectNull));
        } else if (n < 256) {
            Byte(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256));
            Byte(static_cast<std::uint8_t>(n));
        } else {
            Byte(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple));
            Int32(static_cast<std::int32_t>(n));
        }
    }

    void String(std::string_view s) {
        // Strings are matched by content, not address. The key is a view of the graph's own
        // characters, so the graph must not change until Run returns. The 0 is a placeholder,
        // replaced below once the string is known to be new.
        auto [it, added] = strings_.try_emplace(s, 0);
        if (!added) {
            Reference(ExistingId(it->second));
            return;
        }
        const std::int32_t id = NewId();
        it->second = id;
        Byte(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
        Int32(id);
        Text(s);
    }

    // ---- member types ----

    const TypeNames& Names(const TypeInfo& t) { return NamesOf(t, settings_); }

    // Keeps the address of names, so the TypeNames passed in must outlive the MemberType.
    static MemberType ClassType(const TypeNames& names) {
        return {names.system ? BinaryType::SystemClass : BinaryType::Class, PrimitiveType::None, &names};
    }

    // The type of a member that holds an array of this element.
    MemberType ItemsType(const TypeInfo& element) {
        if (Reflect::IsPrimitive(element.kind)) {
            // Decimal and DateTime arrays are announced under a class name here, although
            // WriteArray still writes their contents as a primitive array record.
            if (element.kind == Kind::Decimal || element.kind == Kind::DateTime)
                return ClassType(ArrayNamesOf(element, settings_));
            return {BinaryType::PrimitiveArray, PrimitiveOf(element.kind), nullptr};
        }
        if (IsStringLike(element)) return {BinaryType::StringArray, PrimitiveType::None, nullptr};
        return ClassType(ArrayNamesOf(element, settings_));
    }

    MemberType DeclaredType(const TypeInfo& t) {
        if (Reflect::IsPrimitive(t.kind)) return {BinaryType::Primitive, PrimitiveOf(t.kind), nullptr};
        if (IsStringLike(t)) return {BinaryType::String, PrimitiveType::None, nullptr};
        if (t.kind == Kind::Array) return ItemsType(*t.element);
        return ClassType(Names(t));
    }

    // The type the framework names for a member: the value's own type where
    // it has one, the declared type for a null.
    MemberType ValueType(const TypeInfo& t, const void* p) {
        // A nullable that holds a primitive is reported as a class, not as Primitive. That sends
        // it through Member, which writes a type code before the value, so an empty and a filled
        // nullable can both stand in the same place.
        if (t.kind == Kind::Nullable && !IsNullableString(t)) {
            const void* v = t.get(p);
            if (!v) return ClassType(Names(t));
            if (Reflect::IsPrimitive(t.element->kind)) return ClassType(Names(*t.element));
            return ValueType(*t.element, v);
        }
        if (t.kind == Kind::Pointer) {
            if (!t.get(p)) return ClassType(Names(*t.element));
            return ClassType(Names(PointeeType(t, p)));
        }
        return DeclaredType(t);
    }

    // Prefers the class of the object actually pointed to and falls back to the declared element
    // type when there is no dynamicClass or it finds nothing.
    static const TypeInfo& PointeeType(const TypeInfo& t, const void* p) {
        if (t.dynamicClass) {
            if (const ClassInfo* dynamic = t.dynamicClass(p)) return dynamic->Type();
        }
        return *t.element;
    }

    // The format wants all the type bytes first and then the extra details of each type in the
    // same order, hence two passes. A string member adds nothing in the second.
    void TypeInfos(const MemberType* types, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) Byte(static_cast<std::uint8_t>(types[i].type));
        for (std::size_t i = 0; i < n; ++i) {
            const MemberType& m = types[i];
            switch (m.type) {
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray: Byte(static_cast<std::uint8_t>(m.primitive)); break;
                case BinaryType::SystemClass: Text(m.names->fullName); break;
                case BinaryType::Class:
                    Text(m.names->fullName);
                    Int32(LibraryId(*m.names));
                    break;
                default: break;
            }
        }
    }

    // The library record of a type's library, written before its first use.
    void LibraryIfNeeded(const TypeNames& type) {
        // System types belong to no library record, so they use up no id here.
        if (type.system) return;
        const std::string& name = LibraryOf(type, settings_);
        // Keyed by library name, so types that share a library share one record and one id.
        if (libraryIds_.count(name)) return;
        const std::int32_t id = NewId();
        libraryIds_.emplace(name, id);
        Byte(static_cast<std::uint8_t>(RecordType::BinaryLibrary));
        Int32(id);
        Text(name);
    }
    // Gives 0 for a library that has no record yet. ObjectHeader and WriteArray therefore call
    // LibraryIfNeeded before they get here.
    std::int32_t LibraryId(const TypeNames& type) const {
        auto it = libraryIds_.find(LibraryOf(type, settings_));
        return it == libraryIds_.end() ? 0 : it->second;
    }

    // The class record, or a reference to the metadata of an earlier object
    // of the same class with the same members.
    template <class NameAt>
    void ObjectHeader(std::int32_t id, const TypeNames& type, std::size_t n, NameAt nameAt, const MemberType* types) {
        // Library records stand on their own and must be out before the first byte of the class
        // record, which refers to them by id. The object's id was drawn earlier, so a library
        // first needed by object 1 gets a higher number.
        LibraryIfNeeded(type);
        for (std::size_t i = 0; i < n; ++i)
            if (types[i].type == BinaryType::Class) LibraryIfNeeded(*types[i].names);
        // Looked up by the address of the TypeNames, so this relies on getting the same object
        // back for the same type on every call.
        auto it = metadata_.find(&type);
        if (it != metadata_.end() && it->second.count == n) {
            Byte(static_cast<std::uint8_t>(RecordType::ClassWithId));
            Int32(id);
            Int32(it->second.id);
            return;
        }
        // The first record of a class stays the one referred to. If an empty dictionary with 3
        // members comes first, later ones of that type with 4 members are written in full each
        // time, and later empty ones still refer back to the first.
        if (it == metadata_.end()) metadata_.emplace(&type, Metadata{id, n});
        Byte(static_cast<std::uint8_t>(type.system ? RecordType::SystemClassWithMembersAndTypes
                                                   : RecordType::ClassWithMembersAndTypes));
        Int32(id);
        Text(type.fullName);
        Int32(static_cast<std::int32_t>(n));
        for (std::size_t i = 0; i < n; ++i) Text(nameAt(i));
        TypeInfos(types, n);
        if (!type.system) Int32(LibraryId(type));
    }

    // ---- values ----

    void Member(const TypeInfo& t, const void* p) {
        switch (t.kind) {
            case Kind::String: String(*static_cast<const std::string*>(p)); return;
            case Kind::Nullable: {
                const void* v = t.get(p);
                if (!v) {
                    Nulls(1);
                } else if (IsNullableString(t)) {
                    String(*static_cast<const std::string*>(v));
                } else if (Reflect::IsPrimitive(t.element->kind)) {
                    // The class record gave only a class name for this member, so the value
                    // carries its own type code.
                    Byte(static_cast<std::uint8_t>(RecordType::MemberPrimitiveTyped));
                    Byte(static_cast<std::uint8_t>(PrimitiveOf(t.element->kind)));
                    Primitive(t.element->kind, v);
                } else {
                    Member(*t.element, v);
                }
                return;
            }
            case Kind::Enum: {
                // An enum becomes a small value-type object with the single member value__,
                // followed at once by its underlying number.
                const std::int32_t id = ValueTypeId();
                const MemberType type{BinaryType::Primitive, PrimitiveOf(t.element->kind), nullptr};
                ObjectHeader(id, Names(t), 1, [](std::size_t i) { return EnumMembers[i]; }, &type);
                Primitive(t.element->kind, p);
                return;
            }
            case Kind::Object: {
                const ClassInfo& cls = *t.Class();
                if (cls.valueType) {
                    // Value types nest in place by recursion, inside the record of their owner.
                    WriteObjectRecord(p, cls, ValueTypeId());
                } else {
                    const std::int32_t id = NewId();
                    Reference(id);
                    // The queue keeps a bare pointer into the graph, so the object must stay where
                    // it is until its job has run.
                    queue_.push_back({p, &t, id, Job::Object});
                }
                return;
            }
            case Kind::Pointer: Pointer(t, p); return;
            case Kind::List:
            case Kind::Array:
            case Kind::Dictionary: {
                const std::int32_t id = NewId();
                Reference(id);
                queue_.push_back({p, &t, id, JobOf(t.kind)});
                return;
            }
            default: Primitive(t.kind, p); return;
        }
    }

    // Also the check on what a shared pointer may lead to: strings, primitives, enums and other
    // kinds end in the exception.
    static Job JobOf(Kind kind) {
        switch (kind) {
            case Kind::Object: return Job::Object;
            case Kind::List: return Job::List;
            case Kind::Array: return Job::Array;
            case Kind::Dictionary: return Job::Dictionary;
            default: throw WriteError{"a shared pointer to a value that is not an object or a collection"};
        }
    }

    // The one place where sharing between pointers is found. The identity is entered before the
    // target's content is written, so a cycle ends in a reference: if the root points to B and B
    // points back, the second pointer writes a reference to id 1.
    void Pointer(const TypeInfo& t, const void* p) {
        const void* target = t.get(p);
        if (!target) {
            Nulls(1);
            return;
        }
        const TypeInfo& type = PointeeType(t, p);
        const void* object = target;
        const void* identity = target;
        if (t.element->kind == Kind::Object && t.element->Class()->isObject) {
            auto* base = static_cast<Reflect::Object*>(t.element->Class()->toObject(const_cast<void*>(target)));
            identity = dynamic_cast<const void*>(base);
            // The layout belongs to the dynamic class, so the address must be converted to that
            // class too; the target itself may point at a base part of it.
            object = type.Class()->fromObject(base);
        }
        auto [it, added] = objects_.try_emplace(identity, 0);
        if (!added) {
            Reference(ExistingId(it->second));
            return;
        }
        const Job job = JobOf(type.kind);
        const std::int32_t id = NewId();
        it->second = id;
        Reference(id);
        queue_.push_back({object, &type, id, job});
    }

    static bool IsNull(const TypeInfo& t, const void* p) {
        return (t.kind == Kind::Pointer || t.kind == Kind::Nullable) && !t.get(p);
    }

    // ---- records ----

    void WriteJob(const Pending& job) {
        switch (job.job) {
            case Job::Object: WriteObjectRecord(job.object, *job.type->Class(), job.id); break;
            case Job::List: WriteList(job.object, *job.type, job.id); break;
            case Job::Array:
            // Both cases work because size and at come from the container's own type, be it an
            // array or a list.
            case Job::Items: WriteArray(job.id, *job.type->element, job.object, job.type); break;
            // Here job.type is already the element type, and the null container makes WriteArray
            // write a length of 0.
            case Job::EmptyArray: WriteArray(job.id, *job.type, nullptr, nullptr); break;
            case Job::Dictionary: WriteDictionary(job.object, *job.type, job.id); break;
            case Job::Comparer: {
                const TypeNames& names = ComparerNamesOf(*job.type, settings_);
                // A comparer has no members, so neither the name callback nor the null types
                // pointer is ever used.
                ObjectHeader(job.id, names, 0, [](std::size_t) { return std::string_view{}; }, nullptr);
                break;
            }
            case Job::Pairs: WritePairs(job.object, *job.type, job.id); break;
        }
    }

    void WriteObjectRecord(const void* p, const ClassInfo& cls, std::int32_t id) {
        const ClassLayout& layout = LayoutOf(cls);
        void* levels[16];
        // Level 0 is the object itself and each step to a base takes one more slot, so 16 slots
        // allow at most 15 steps.
        if (layout.toBase.size() >= std::size(levels)) throw WriteError{"class hierarchy too deep: " + cls.fullName};
        levels[0] = const_cast<void*>(p);
        for (std::size_t i = 0; i < layout.toBase.size(); ++i) levels[i + 1] = layout.toBase[i](levels[i]);
        // Takes the level addresses, so it has to follow the loop that fills them.
        layout.Measure(levels);

        const std::size_t n = layout.fields.size();
        // Classes of up to 48 fields need no heap allocation here; larger ones switch to the
        // vector.
        MemberType local[48];
        std::vector<MemberType> heap;
        MemberType* types = local;
        if (n > std::size(local)) {
            heap.resize(n);
            types = heap.data();
        }
        for (std::size_t i = 0; i < n; ++i) {
            const WireField& w = layout.fields[i];
            // All types are worked out before any value is written, because the class record lists
            // them ahead of the values. They depend on the current values, such as the dynamic
            // class behind a pointer.
            types[i] = ValueType(*w.type, layout.Address(w, levels[w.level]));
        }
        ObjectHeader(id, Names(cls.Type()), n, [&](std::size_t i) { return std::string_view(layout.fields[i].name); },
                     types);
        for (std::size_t i = 0; i < n; ++i) {
            const WireField& w = layout.fields[i];
            const TypeInfo& t = *w.type;
            const void* value = layout.Address(w, levels[w.level]);
            // The test is on the announced type, not on t.kind, so that the value takes the form
            // the class record promised.
            if (types[i].type == BinaryType::Primitive)
                Primitive(t.kind, value);
            else
                Member(t, value);
        }
    }

    void WriteList(const void* p, const TypeInfo& t, std::int32_t id) {
        const TypeInfo& element = *t.element;
        const std::size_t n = t.size(p);
        Length(n);
        const MemberType types[3] = {ItemsType(element),
                                     {BinaryType::Primitive, PrimitiveType::Int32, nullptr},
                                     {BinaryType::Primitive, PrimitiveType::Int32, nullptr}};
        ObjectHeader(id, Names(t), 3, [](std::size_t i) { return ListMembers[i]; }, types);
        if (n == 0) {
            // Every empty list of one element type shares one empty array.
            const TypeNames& arrayNames = ArrayNamesOf(element, settings_);
            // Two empty lists of the same element type: the first draws an id and queues the empty
            // array, the second only refers to it.
            auto [it, added] = emptyArrays_.try_emplace(&arrayNames, 0);
            if (!added) {
                Reference(ExistingId(it->second));
            } else {
                it->second = NewId();
                Reference(it->second);
                queue_.push_back({nullptr, &element, it->second, Job::EmptyArray});
            }
        } else {
            // Drawn after ObjectHeader, which may itself use up numbers for libraries; swapping
            // the two would change the ids.
            const std::int32_t items = NewId();
            Reference(items);
            queue_.push_back({p, &t, items, Job::Items});
        }
        // _size and then _version, which is always written as 0.
        Int32(static_cast<std::int32_t>(n));
        Int32(0);
    }

    // The elements of an array of strings or objects, runs of nulls folded.
    template <class At>
    void Elements(const TypeInfo& element, std::size_t n, const At& at) {
        std::size_t nulls = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const void* e = at(i);
            if (IsNull(element, e)) {
                ++nulls;
                continue;
            }
            // The run has to go out before the next element to keep positions right; the call
            // after the loop covers nulls at the end.
            Nulls(nulls);
            nulls = 0;
            Member(element, e);
        }
        Nulls(nulls);
    }

    void WriteArray(std::int32_t id, const TypeInfo& element, const void* container, const TypeInfo* containerType) {
        const std::size_t n = container ? containerType->size(container) : 0;
        Length(n);
        // Never called for an empty array, where container and containerType may both be null.
        auto at = [&](std::size_t i) -> const void* { return containerType->at(const_cast<void*>(container), i); };
        if (Reflect::IsPrimitive(element.kind)) {
            Byte(static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive));
            Int32(id);
            Int32(static_cast<std::int32_t>(n));
            const PrimitiveType code = PrimitiveOf(element.kind);
            Byte(static_cast<std::uint8_t>(code));
            const int size = PrimitiveSize(code);
            // The block copy needs the elements to lie side by side in memory from at(0) on. Bool
            // is left out so that each value becomes 0 or 1, DateTime because Ticks and Kind have
            // to be packed; kinds without a positive size also go one at a time.
            if (n > 0 && size > 0 && element.kind != Kind::Bool && element.kind != Kind::DateTime) {
                Raw(at(0), n * static_cast<std::size_t>(size));
            } else {
                for (std::size_t i = 0; i < n; ++i) Primitive(element.kind, at(i));
            }
            return;
        }
        if (IsStringLike(element)) {
            Byte(static_cast<std::uint8_t>(RecordType::ArraySingleString));
            Int32(id);
            Int32(static_cast<std::int32_t>(n));
            Elements(element, n, at);
            return;
        }
        // The array names its declared element type; each object in it brings its own class with
        // its own record.
        const MemberType type = DeclaredType(element);
        // Must come before the record type byte, since a library record cannot stand inside the
        // array record.
        if (type.type == BinaryType::Class) LibraryIfNeeded(*type.names);
        Byte(static_cast<std::uint8_t>(RecordType::BinaryArray));
        Int32(id);
        Byte(0);  // single-dimensional
        Int32(1);
        Int32(static_cast<std::int32_t>(n));
        TypeInfos(&type, 1);
        Elements(element, n, at);
    }

    void WriteDictionary(const void* p, const TypeInfo& t, std::int32_t id) {
        const std::size_t n = t.size(p);
        Length(n);
        const TypeNames& comparer = ComparerNamesOf(*t.key, settings_);
        const MemberType types[4] = {{BinaryType::Primitive, PrimitiveType::Int32, nullptr},
                                     ClassType(comparer),
                                     {BinaryType::Primitive, PrimitiveType::Int32, nullptr},
                                     ClassType(PairArrayNamesOf(t, settings_))};
        // An empty dictionary leaves out KeyValuePairs altogether; types still has four entries,
        // but only the first three are read.
        ObjectHeader(id, Names(t), n ? 4 : 3, [](std::size_t i) { return DictionaryMembers[i]; }, types);
        Int32(static_cast<std::int32_t>(n));  // one version step per addition
        // Dictionaries whose key types give the same comparer names share one comparer object,
        // which is queued once.
        auto [it, added] = comparers_.try_emplace(&comparer, 0);
        if (!added) {
            Reference(ExistingId(it->second));
        } else {
            it->second = NewId();
            Reference(it->second);
            queue_.push_back({nullptr, t.key, it->second, Job::Comparer});
        }
        Int32(DictionaryHashSize(n));
        if (n) {
            const std::int32_t pairs = NewId();
            Reference(pairs);
            queue_.push_back({p, &t, pairs, Job::Pairs});
        }
    }

    // The count needs no check here, because WriteDictionary passed it through Length before
    // queueing this job.
    void WritePairs(const void* p, const TypeInfo& t, std::int32_t id) {
        const TypeNames& pair = PairNamesOf(t, settings_);
        const std::size_t n = t.size(p);
        Byte(static_cast<std::uint8_t>(RecordType::BinaryArray));
        Int32(id);
        Byte(0);
        Int32(1);
        Int32(static_cast<std::int32_t>(n));
        const MemberType arrayType = ClassType(pair);
        TypeInfos(&arrayType, 1);
        for (std::size_t i = 0; i < n; ++i) {
            const void* key = t.keyAt(p, i);
            const void* value = t.valueAt(p, i);
            // Worked out anew for each pair, since keys and values may be null or of differing
            // dynamic classes.
            const MemberType types[2] = {ValueType(*t.key, key), ValueType(*t.element, value)};
            // Each pair is a value type written in place under a negative id. The first carries
            // the full class record, and later ones just refer to it.
            ObjectHeader(ValueTypeId(), pair, 2, [](std::size_t k) { return PairMembers[k]; }, types);
            if (types[0].type == BinaryType::Primitive)
                Primitive(t.key->kind, key);
            else
                Member(*t.key, key);
            if (types[1].type == BinaryType::Primitive)
                Primitive(t.element->kind, value);
            else
                Member(*t.element, value);
        }
    }

    struct Metadata {
        // The id of the object whose record holds the full description, which may be negative for
        // a value type.
        std::int32_t id;
        std::size_t count;
    };

    const Settings& settings_;
    std::vector<std::uint8_t>& out_;
    std::int32_t counter_ = 1;
    // 0 matches no id, because numbering starts at 1.
    std::int32_t previous_ = 0;
    std::map<std::string, std::int32_t> libraryIds_;
    std::vector<Pending> queue_;
    // Only objects reached through pointers and the root are entered here, keyed by identity
    // address.
    std::unordered_map<const void*, std::int32_t> objects_;
    std::unordered_map<std::string_view, std::int32_t> strings_;
    std::unordered_map<const TypeNames*, std::int32_t> emptyArrays_;
    std::unordered_map<const TypeNames*, std::int32_t> comparers_;
    std::unordered_map<const TypeNames*, Metadata> metadata_;
};

}  // namespace

bool Write(const void* root, const Reflect::ClassInfo& cls, std::vector<std::uint8_t>& out, std::string& error,
           const Settings& settings) {
    // Output is appended, so this marks where to cut back to; what the caller had in the vector
    // before stays intact on failure.
    const std::size_t start = out.size();
    // The root is written under a positive id that the header refers to, while value types get
    // negative ones.
    if (cls.valueType) {
        error = "the root of a graph must be a class, not " + cls.fullName;
        return false;
    }
    try {
        GraphWriter writer(settings, out);
        writer.Run(root, cls);
        return true;
    } catch (const WriteError& e) {
        error = e.message;
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    }
    // Drops the partial stream after an exception; shrinking allocates nothing, so it works after
    // running out of memory too.
    out.resize(start);
    return false;
}

// Takes the class from the object itself, then converts the base reference to the address that
// class's layout expects. Without that conversion no layout can be applied, so it fails before
// anything is written.
bool Write(const Reflect::Object& root, std::vector<std::uint8_t>& out, std::string& error, const Settings& settings) {
    const Reflect::ClassInfo& cls = root.GetClass();
    void* p = cls.fromObject ? cls.fromObject(const_cast<Reflect::Object*>(&root)) : nullptr;
    if (!p) {
        error = "class " + cls.fullName + " has no field list of its own";
        return false;
    }
    return Write(p, cls, out, error, settings);
}

}  // namespace Nrbf
