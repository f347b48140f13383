// Reads a payload in two passes: the parser checks the record structure
// against the limits and keeps every record in flat tables (views into the
// payload, nothing copied); the binder then walks the declared types from
// the root, creating only registered classes and following references
// through the tables, so cycles and forward references cost no recursion
// beyond the nesting of the declared types.

#include "platform/nrbf/format.h"
#include "platform/nrbf/nrbf.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace Nrbf {
namespace {

using namespace Detail;
using Reflect::ClassInfo;
using Reflect::Kind;
using Reflect::TypeInfo;

// Thrown by Fail anywhere in the parser or binder and caught in Guarded, which turns it into the
// error text of Read.
struct ReadError {
    std::string message;
};

// Being noreturn, it may end a branch that would otherwise have to yield a value, as in Resolve or
// Record, and the code after a failed check can rely on the check.
[[noreturn]] void Fail(std::string message) { throw ReadError{std::move(message)}; }

// Names from the payload may be anything; errors show a tame form.
std::string Printable(std::string_view s) {
    // Control bytes and DEL become '?', and only the first 120 bytes are kept. Bytes from 0x80 up
    // pass unchanged.
    std::string out;
    for (char c : s.substr(0, 120)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
    if (s.size() > 120) out += "...";
    return out;
}

// Accepts exactly well-formed UTF-8: no overlong forms, no encoded surrogates, nothing above
// U+10FFFF and no sequence cut off at the end. An empty string is valid.
bool ValidUtf8(std::string_view s) {
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0;
    // Reads without a bounds test of its own, so each caller tests the length of the sequence
    // first in the same || chain.
    auto tail = [&](std::size_t k) { return (b[i + k] & 0xC0) == 0x80; };
    while (i < n) {
        const unsigned c = b[i];
        if (c < 0x80) {
            // Eight ASCII bytes at a time.
            std::uint64_t word;
            // The memcpy avoids an unaligned read, and the mask tests the top bit of all eight
            // bytes at once. When one of them is not ASCII, the loop goes on byte by byte until it
            // stands on that byte.
            if (i + 8 <= n && (std::memcpy(&word, b + i, 8), (word & 0x8080808080808080ull) == 0)) i += 8;
            else ++i;
        } else if (c < 0xC2) {
            // 0x80 to 0xBF are continuation bytes with no lead byte before them; 0xC0 and 0xC1
            // could only begin an overlong form of an ASCII character.
            return false;
        } else if (c < 0xE0) {
            if (i + 1 >= n || !tail(1)) return false;
            i += 2;
        } else if (c < 0xF0) {
            if (i + 2 >= n || !tail(1) || !tail(2)) return false;
            // After 0xE0 a second byte below 0xA0 would be an overlong form; after 0xED one above
            // 0x9F would encode a surrogate, as ED A0 80 would give U+D800.
            if ((c == 0xE0 && b[i + 1] < 0xA0) || (c == 0xED && b[i + 1] > 0x9F)) return false;
            i += 3;
        } else if (c < 0xF5) {
            if (i + 3 >= n || !tail(1) || !tail(2) || !tail(3)) return false;
            // After 0xF0 a second byte below 0x90 would be an overlong form; after 0xF4 one above
            // 0x8F would pass U+10FFFF.
            if ((c == 0xF0 && b[i + 1] < 0x90) || (c == 0xF4 && b[i + 1] > 0x8F)) return false;
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

// Small open-addressing map from object ids to table indexes.
class IdMap {
public:
    // Must run before the first Insert or Find, which need at least one slot to probe. The size
    // starts at 16 and only doubles, so it stays a power of two and size - 1 works as a mask. A
    // table grown past 4096 slots is given back, so one large payload does not make every later
    // reset clear a large table.
    void Reset() {
        if (slots_.size() > 4096) {
            slots_.clear();
            slots_.shrink_to_fit();
        }
        if (slots_.empty()) slots_.resize(16);
        else std::fill(slots_.begin(), slots_.end(), Slot{});
        used_ = 0;
    }
    // Returns false and keeps the old value when the key is already there. Growth comes before
    // Locate, because it would invalidate the slot reference. At most half the slots are used: 16
    // slots hold 8 keys, and the ninth makes (8 + 1) * 2 = 18 > 16 and doubles the table.
    bool Insert(std::int32_t key, std::uint32_t value) {
        if ((used_ + 1) * 2 > slots_.size()) Grow();
        Slot& s = Locate(key);
        if (s.used) return false;
        s = {key, value, true};
        ++used_;
        return true;
    }
    // The probe ends because a free slot is left at any time. The pointer returned goes stale with
    // the next Insert, which may move the slots.
    const std::uint32_t* Find(std::int32_t key) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (!s.used) return nullptr;
            if (s.key == key) return &s.value;
        }
    }

private:
    struct Slot {
        std::int32_t key = 0;
        std::uint32_t value = 0;
        bool used = false;
    };
    // The cast makes the product wrap in unsigned 32-bit arithmetic, so negative ids are fine. The
    // multiplier is odd, so consecutive ids fall into different slots until the table size is
    // exceeded.
    static std::size_t Hash(std::int32_t key) { return static_cast<std::uint32_t>(key) * 0x9E3779B1u; }
    // Gives the slot that holds the key, or else the free slot where it belongs; the caller tells
    // them apart by the used flag.
    Slot& Locate(std::int32_t key) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (!s.used || s.key == key) return s;
        }
    }
    // A key's place depends on the mask, so each used slot is located anew in the larger table.
    // The number of keys stays the same, and used_ is left alone.
    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.size() * 2, Slot{});
        for (const Slot& s : old)
            if (s.used) Locate(s.key) = s;
    }
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// The form in which a member or element stood in the payload. Text occurs for decimals only, and
// NullRun only among the values of arrays.
enum class Tag : std::uint8_t { Null, NullRun, Primitive, Text, Node, Reference };

// One parsed member or element, small enough to copy. The binder interprets it against a declared
// type; the parser gives it no further meaning.
struct Value {
    Tag tag = Tag::Null;
    PrimitiveType primitive = PrimitiveType::None;
    std::uint32_t length = 0;  // Text: bytes; NullRun: nulls
    // Primitives are the raw payload bytes, zero-extended, so a signed value needs its sign
    // restored later. A reference id is kept as unsigned 32 bits and cast back for the lookup: -5
    // is stored as 0xFFFFFFFB and found again as -5.
    std::uint64_t bits = 0;    // Primitive: the value; Text: payload offset; Node: index; Reference: id
};

// ValueArray covers the arrays whose elements are records, references or nulls. PrimitiveArray
// covers primitives, whichever array record they came in.
enum class NodeKind : std::uint8_t { Class, String, PrimitiveArray, ValueArray };

// One record with an object id. For a ValueArray count may be smaller than length, as a run of
// nulls is one value: five elements stored as a record and a run of four give count 2 and length
// 5.
struct Node {
    NodeKind kind = NodeKind::Class;
    PrimitiveType primitive = PrimitiveType::None;  // PrimitiveArray elements
    bool inValues = false;                          // PrimitiveArray of variable-size elements
    // Set while the record's contents are being bound. Coming upon it again in that time means
    // that the references lead back to a record still under construction.
    bool binding = false;
    std::int32_t id = 0;
    // Index into Tables::metas; meaningful for Class nodes only.
    std::uint32_t meta = 0;
    std::uint32_t first = 0;   // Class and ValueArray: first value; String and fixed PrimitiveArray: payload offset
    std::uint32_t count = 0;   // values, or string bytes
    std::uint32_t length = 0;  // arrays: elements
};

// The name is a view into the payload, so it lives no longer than the caller's data.
struct MetaMember {
    std::string_view name;
    BinaryType type = BinaryType::Primitive;
    PrimitiveType primitive = PrimitiveType::None;
};

// Names a class and its range in Tables::members. Several records can share one entry, since
// ClassWithId refers to metadata read earlier.
struct Meta {
    std::string_view name;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

// What a record was built into when a pointer first reached it, so that later references share it.
// Classes under Reflect::Object go into object; other pointees go into plain, where type records
// what the void pointer really points at.
struct Memo {
    std::shared_ptr<Reflect::Object> object;
    std::shared_ptr<void> plain;
    const TypeInfo* type = nullptr;
};

// Tables reused from call to call on one thread, so a small payload costs
// no allocation once the thread has read one.
struct Tables {
    // The tables refer to each other by index, not by pointer, because the vectors reallocate
    // while the parser fills them.
    std::vector<Node> nodes;
    std::vector<Value> values;
    std::vector<Meta> metas;
    std::vector<MetaMember> members;
    // The ids alone are kept: the parser checks that a library was declared before it is used, and
    // drops its name.
    std::vector<std::int32_t> libraries;
    // One pending element list for each nesting depth; see ValueArray.
    std::vector<std::vector<Value>> stacks;
    // Indexed by metadata: where the record's run of entries begins in mappings, or -1 if it has
    // not been worked out. The class it was worked out for stands in mappingClass.
    std::vector<std::int32_t> mappingStart;
    std::vector<const WireField*> mappings;
    std::vector<const ClassInfo*> mappingClass;
    std::vector<Memo> memo;
    std::vector<const ClassInfo*> metaClass;  // registry lookups, by metadata
    // Two maps, because a class record's id serves both as its object id and as the id of the
    // metadata it brought along.
    IdMap nodeIds;
    IdMap metaIds;

    // Clearing keeps the memory for the next call, except for tables of more than 65536 entries,
    // which are asked to give it back. Clearing memo also drops its shared owners, so that a
    // finished graph is not kept alive by the thread's tables.
    void Reset() {
        auto trim = [](auto& v) {
            v.clear();
            if (v.capacity() > 65536) v.shrink_to_fit();
        };
        trim(nodes);
        trim(values);
        trim(metas);
        trim(members);
        trim(libraries);
        trim(mappingStart);
        trim(mappings);
        trim(mappingClass);
        trim(memo);
        trim(metaClass);
        for (auto& s : stacks) trim(s);
        nodeIds.Reset();
        metaIds.Reset();
    }
};

// Fills the tables in one pass over the bytes and hands on nothing but the root id. It resolves no
// object references and builds no objects, so a record may refer to one that comes later.
class Parser {
public:
    Parser(std::span<const std::uint8_t> data, const Settings& settings, Tables& tables)
        : data_(data), settings_(settings), t_(tables) {}

    // Returns the root id from the header once the end record is met. Whether a record with that
    // id exists is left to Binder::RootNode. Bytes after the end record are not read.
    std::int32_t Run() {
        if (data_.size() > settings_.maxPayloadBytes)
            Fail(fmt::format("payload of {} bytes is larger than the limit of {}", data_.size(),
                             settings_.maxPayloadBytes));
        if (data_.empty()) Fail("empty payload");
        if (U8() != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
            Fail("the payload does not start with a serialisation header");
        const std::int32_t root = I32();
        root_ = root;
        I32();  // header id
        const std::int32_t major = I32();
        const std::int32_t minor = I32();
        if (major != 1 || minor != 0) Fail(fmt::format("unsupported format version {}.{}", major, minor));
        for (;;) {
            const std::uint8_t type = U8();
            // Counted before the type is looked at, so library records and the end record count
            // towards maxRecords as well.
            CountRecord();
            switch (static_cast<RecordType>(type)) {
                case RecordType::MessageEnd: return root;
                case RecordType::BinaryLibrary: Library(); break;
                case RecordType::ClassWithId:
                case RecordType::SystemClassWithMembersAndTypes:
                case RecordType::ClassWithMembersAndTypes:
                case RecordType::BinaryObjectString:
                case RecordType::BinaryArray:
                case RecordType::ArraySinglePrimitive:
                case RecordType::ArraySingleObject:
                // Only records with an object id may stand at the top level. A null, a reference
                // or a lone primitive has nowhere to go there and ends in the default case.
                case RecordType::ArraySingleString: Record(type, 0); break;
                default: Fail(fmt::format("unexpected record type {} at offset {}", type, pos_ - 1));
            }
        }
    }

private:
    // ---- bytes ----

    std::size_t Remaining() const { return data_.size() - pos_; }
    // pos_ never passes the end of the data, so comparing with what is left cannot overflow,
    // whereas pos_ + n could for a large n.
    void Need(std::size_t n) {
        if (Remaining() < n) Fail(fmt::format("payload truncated at offset {}", pos_));
    }
    std::uint8_t U8() {
        Need(1);
        return data_[pos_++];
    }
    // Copies n bytes, at most 8, into the low end of a zeroed word. The payload is little-endian
    // and the copy counts on the host being so too: 2C 01 00 00 gives 300.
    std::uint64_t Fixed(int n) {
        Need(static_cast<std::size_t>(n));
        std::uint64_t v = 0;
        std::memcpy(&v, data_.data() + pos_, static_cast<std::size_t>(n));
        pos_ += static_cast<std::size_t>(n);
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Fixed(4))); }
    // The result lies between 0 and limit. Negative numbers are refused first, since the cast to
    // size_t would turn them into huge ones.
    std::int32_t Count(const char* what, std::size_t limit) {
        const std::int32_t n = I32();
        if (n < 0) Fail(fmt::format("negative {} {}", what, n));
        if (static_cast<std::size_t>(n) > limit)
            Fail(fmt::format("{} {} is larger than the limit of {}", what, n, limit));
        return n;
    }
    // The length comes in groups of seven bits, lowest first, with the top bit set while more
    // follow: AC 02 is 44 + (2 << 7) = 300. The result is a view into the payload, and its
    // encoding is not checked here; StringOf does that for strings that are bound.
    std::string_view Text(std::size_t limit) {
        std::uint32_t n = 0;
        for (int shift = 0;; shift += 7) {
            // A length takes at most five bytes, with shifts 0 to 28; a sixth is refused before it
            // is read.
            if (shift > 28) Fail("malformed string length");
            const std::uint8_t b = U8();
            n |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        if (n > limit) Fail(fmt::format("string of {} bytes is larger than the limit of {}", n, limit));
        Need(n);
        std::string_view s(reinterpret_cast<const char*>(data_.data() + pos_), n);
        pos_ += n;
        return s;
    }
    // Names of classes, members and libraries are held to 4096 bytes even where longer string
    // values are allowed.
    std::string_view Name() { return Text(std::min<std::size_t>(settings_.maxStringBytes, 4096)); }

    void CountRecord() {
        if (++records_ > settings_.maxRecords)
            Fail(fmt::format("more than {} records", settings_.maxRecords));
    }
    // Called before an array's elements are stored, so the limit on the total stops the tables
    // from growing. The sum covers all arrays of the payload, on top of the limit on each one.
    void CountElements(std::size_t n) {
        elements_ += n;
        if (elements_ > settings_.maxElements)
            Fail(fmt::format("arrays of more than {} elements in all", settings_.maxElements));
    }

    // ---- records ----

    void Library() {
        const std::int32_t id = I32();
        // Read to move past it. The name is neither kept nor compared, so a payload may name a
        // library other than the one in the settings.
        Name();
        if (std::find(t_.libraries.begin(), t_.libraries.end(), id) != t_.libraries.end())
            Fail(fmt::format("two library records with id {}", id));
        t_.libraries.push_back(id);
    }

    // The index is taken before the push and must match the place the node gets, so nothing may be
    // added to nodes in between. A repeated object id is refused, which keeps each reference
    // unambiguous.
    std::uint32_t AddNode(Node node) {
        const auto index = static_cast<std::uint32_t>(t_.nodes.size());
        if (!t_.nodeIds.Insert(node.id, index)) Fail(fmt::format("two records with object id {}", node.id));
        t_.nodes.push_back(node);
        return index;
    }

    // The caller has already read the type byte. Returns the index of the new node. Arrays and
    // classes nest through Inline, which gets depth + 1, so the limit also bounds the recursion of
    // the parser: with 64, depths 0 to 64 pass and 65 fails.
    std::uint32_t Record(std::uint8_t type, std::size_t depth) {
        if (depth > settings_.maxDepth) Fail(fmt::format("records nested deeper than {}", settings_.maxDepth));
        switch (static_cast<RecordType>(type)) {
            case RecordType::ClassWithMembersAndTypes:
            case RecordType::SystemClassWithMembersAndTypes: {
                const std::int32_t id = I32();
                // Only ClassWithMembersAndTypes ends its metadata with a library id; reading one
                // after a system class would take the first bytes of its values.
                const std::uint32_t meta = ClassMetadata(id, type == static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes));
                // Must stand between the metadata, which gives the class name, and the values,
                // which are not to be parsed for an unwanted root.
                CheckRoot(id, t_.metas[meta].name);
                return ClassValues(id, meta, depth);
            }
            case RecordType::ClassWithId: {
                const std::int32_t id = I32();
                const std::int32_t metaId = I32();
                // Unlike object references, metadata must have been read before it is used,
                // because the layout of the values that follow depends on it. The pointer is used
                // up before nested records can make the map grow.
                const std::uint32_t* meta = t_.metaIds.Find(metaId);
                if (!meta) Fail(fmt::format("record {} refers to unknown class metadata {}", id, metaId));
                CheckRoot(id, t_.metas[*meta].name);
                return ClassValues(id, *meta, depth);
            }
            case RecordType::BinaryObjectString: {
                Node node;
                node.kind = NodeKind::String;
                node.id = I32();
                CheckRoot(node.id, {});
                const std::string_view s = Text(settings_.maxStringBytes);
                // Kept as an offset into the payload; the characters are copied only when the
                // string is bound.
                node.first = static_cast<std::uint32_t>(s.data() - reinterpret_cast<const char*>(data_.data()));
                node.count = static_cast<std::uint32_t>(s.size());
                return AddNode(node);
            }
            case RecordType::ArraySinglePrimitive: {
                const std::int32_t id = I32();
                CheckRoot(id, {});
                const std::int32_t length = Count("array length", settings_.maxArrayLength);
                const std::uint8_t code = U8();
                return PrimitiveArray(id, length, code);
            }
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString: {
                const std::int32_t id = I32();
                CheckRoot(id, {});
                const std::int32_t length = Count("array length", settings_.maxArrayLength);
                return ValueArray(id, length, depth);
            }
            case RecordType::BinaryArray: {
                const std::int32_t id = I32();
                CheckRoot(id, {});
                const std::uint8_t shape = U8();
                if (shape != 0) Fail(fmt::format("array shape {} is not supported", shape));
                if (I32() != 1) Fail("arrays of more than one dimension are not supported");
                const std::int32_t length = Count("array length", settings_.maxArrayLength);
                // The name of an element class is skipped over, for the binder goes by the
                // declared type of the field. An array of primitives ends up as the same kind of
                // node as one from ArraySinglePrimitive, so the binder needs no second case.
                const MetaMember element = MemberTypeInfo(static_cast<BinaryType>(ElementType()));
                if (element.type == BinaryType::Primitive)
                    return PrimitiveArray(id, length, static_cast<std::uint8_t>(element.primitive));
                return ValueArray(id, length, depth);
            }
            default: Fail(fmt::format("unexpected record type {} at offset {}", type, pos_ - 1));
        }
    }

    // PrimitiveArray is the highest code accepted, so the casts made by the callers yield known
    // member types.
    std::uint8_t ElementType() {
        const std::uint8_t type = U8();
        if (type > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) Fail(fmt::format("unknown member type {}", type));
        return type;
    }

    // The additional information of one member type.
    MetaMember MemberTypeInfo(BinaryType type) {
        // Reads just the extra bytes that belong to the type and leaves the name empty, which
        // ClassMetadata fills in. Skipping a class name without reading it would shift everything
        // after it.
        MetaMember m;
        m.type = type;
        switch (type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: {
                const std::uint8_t code = U8();
                if (!IsValidPrimitive(code)) Fail(fmt::format("unknown primitive type {}", code));
                m.primitive = static_cast<PrimitiveType>(code);
                break;
            }
            case BinaryType::SystemClass: Name(); break;
            case BinaryType::Class: {
                Name();
                KnownLibrary(I32());
                break;
            }
            default: break;
        }
        return m;
    }

    // With root tags set, the first record must be the root and name a class
    // carrying them: a payload of any other kind is refused before its
    // values are parsed, let alone built.
    void CheckRoot(std::int32_t id, std::string_view className) {
        // Takes effect once, on the first record that carries an object id; library records before
        // it do not count. The class must have all the tags asked for: with rootTags 6, a class
        // with tags 2 is refused, as 2 & 6 is 2 and not 6.
        if (rootChecked_ || settings_.rootTags == 0) return;
        rootChecked_ = true;
        if (id != root_) Fail("the first record is not the root");
        if (className.empty()) Fail("the root record is not an object");
        const ClassInfo* cls = Reflect::FindClass(className);
        if (!cls) Fail("unknown root class '" + Printable(className) + "'");
        if ((cls->tags & settings_.rootTags) != settings_.rootTags)
            Fail("class '" + cls->fullName + "' is not accepted as the root");
    }

    // A library record must come before the first use of its id.
    void KnownLibrary(std::int32_t id) {
        if (std::find(t_.libraries.begin(), t_.libraries.end(), id) == t_.libraries.end())
            Fail(fmt::format("reference to unknown library {}", id));
    }

    // The payload holds first all member names, then all type bytes, then the extra information of
    // each type and last the library id, if there is one. The loops follow that order and cannot
    // be merged.
    std::uint32_t ClassMetadata(std::int32_t id, bool withLibrary) {
        Meta meta;
        meta.name = Name();
        // Each member needs at least one byte for its name, so a count above the bytes left cannot
        // be right. Refusing it here keeps a short payload from making the member table huge.
        const std::int32_t n = Count("member count", Remaining());
        meta.first = static_cast<std::uint32_t>(t_.members.size());
        meta.count = static_cast<std::uint32_t>(n);
        t_.members.resize(meta.first + meta.count);
        for (std::uint32_t i = 0; i < meta.count; ++i) t_.members[meta.first + i].name = Name();
        std::vector<std::uint8_t>& types = typeScratch_;
        types.resize(meta.count);
        for (std::uint32_t i = 0; i < meta.count; ++i) types[i] = ElementType();
        for (std::uint32_t i = 0; i < meta.count; ++i) {
            const std::string_view name = t_.members[meta.first + i].name;
            // The assignment replaces the whole entry, and MemberTypeInfo returns one without a
            // name, so the name is saved before and put back after.
            t_.members[meta.first + i] = MemberTypeInfo(static_cast<BinaryType>(types[i]));
            t_.members[meta.first + i].name = name;
        }
        if (withLibrary) KnownLibrary(I32());
        const auto index = static_cast<std::uint32_t>(t_.metas.size());
        t_.metas.push_back(meta);
        // The id is that of the record which brought the metadata; a later ClassWithId names it to
        // reuse the layout.
        if (!t_.metaIds.Insert(id, index)) Fail(fmt::format("two class records with id {}", id));
        return index;
    }

    std::uint32_t ClassValues(std::int32_t id, std::uint32_t metaIndex, std::size_t depth) {
        // A copy, because nested records add to metas and may move it.
        const Meta meta = t_.metas[metaIndex];
        // A value takes at least one byte, so this check comes before the value table is enlarged.
        // It matters most for ClassWithId, where a few bytes can call up a layout with many
        // members.
        if (meta.count > Remaining()) Fail(fmt::format("payload truncated at offset {}", pos_));
        Node node;
        node.kind = NodeKind::Class;
        node.id = id;
        node.meta = metaIndex;
        node.first = static_cast<std::uint32_t>(t_.values.size());
        node.count = meta.count;
        const std::uint32_t index = AddNode(node);
        // All members get their places before nested records add values of their own, so they stay
        // contiguous: a record of three members at 10 to 12 has its nested ones start at 13 or
        // later.
        t_.values.resize(node.first + meta.count);
        for (std::uint32_t i = 0; i < meta.count; ++i) {
            const MetaMember member = t_.members[meta.first + i];
            // Primitive members are bare bytes, as the metadata already gives their type. Other
            // members start with a record type byte, which Inline reads.
            const Value v = member.type == BinaryType::Primitive ? Primitive(member.primitive) : Inline(depth + 1, false);
            // Stored through the index after the value is complete, because parsing a nested
            // record may have reallocated the table.
            t_.values[node.first + i] = v;
        }
        return index;
    }

    // Elements of fixed size stay in the payload and only their offset is kept: 1000 values of 4
    // bytes add one node and skip 4000 bytes. Need confirms that they are all there, so the binder
    // can read them without another check.
    std::uint32_t PrimitiveArray(std::int32_t id, std::int32_t length, std::uint8_t code) {
        if (!IsValidPrimitive(code)) Fail(fmt::format("unknown primitive type {}", code));
        CountElements(static_cast<std::size_t>(length));
        Node node;
        node.kind = NodeKind::PrimitiveArray;
        node.id = id;
        node.primitive = static_cast<PrimitiveType>(code);
        node.length = static_cast<std::uint32_t>(length);
        const int size = PrimitiveSize(node.primitive);
        if (size > 0) {
            const std::size_t bytes = static_cast<std::size_t>(length) * static_cast<std::size_t>(size);
            Need(bytes);
            node.first = static_cast<std::uint32_t>(pos_);
            pos_ += bytes;
        } else {
            // Chars and decimals differ in width, so each is kept as a value.
            if (static_cast<std::size_t>(length) > Remaining()) Fail(fmt::format("payload truncated at offset {}", pos_));
            // Tells the binder that first is an index into values here and not a payload offset.
            node.inValues = true;
            node.first = static_cast<std::uint32_t>(t_.values.size());
            node.count = node.length;
            for (std::int32_t i = 0; i < length; ++i) t_.values.push_back(Primitive(node.primitive));
        }
        return AddNode(node);
    }

    // The node is added before the elements, so that it has its index and its id is taken. Where
    // its values lie is known only after the last element, so first and count are filled in at the
    // end.
    std::uint32_t ValueArray(std::int32_t id, std::int32_t length, std::size_t depth) {
        CountElements(static_cast<std::size_t>(length));
        Node node;
        node.kind = NodeKind::ValueArray;
        node.id = id;
        node.length = static_cast<std::uint32_t>(length);
        const std::uint32_t index = AddNode(node);
        // Nested arrays may enlarge this outer vector and move its lists, so the code below
        // indexes it anew each time and holds no reference.
        if (t_.stacks.size() <= depth) t_.stacks.resize(depth + 1);
        std::size_t covered = 0;
        // Elements go to a stack of this depth first: nested records add
        // values of their own meanwhile.
        t_.stacks[depth].clear();
        while (covered < static_cast<std::size_t>(length)) {
            const Value v = Inline(depth + 1, true);
            // A run counts for as many elements as it has nulls. With length 5, one record and a
            // run of 4 cover exactly 5; a run of 5 would cover 6 and is refused.
            covered += v.tag == Tag::NullRun ? v.length : 1;
            if (covered > static_cast<std::size_t>(length)) Fail("a run of nulls goes past the end of its array");
            t_.stacks[depth].push_back(v);
        }
        // Looked up after the loop, since nested records may have moved the nodes.
        Node& stored = t_.nodes[index];
        stored.first = static_cast<std::uint32_t>(t_.values.size());
        stored.count = static_cast<std::uint32_t>(t_.stacks[depth].size());
        t_.values.insert(t_.values.end(), t_.stacks[depth].begin(), t_.stacks[depth].end());
        return index;
    }

    // Reads one member or element with its record type. It loops because library records may stand
    // in front of the value; they are noted and passed over.
    Value Inline(std::size_t depth, bool inArray) {
        for (;;) {
            const std::uint8_t type = U8();
            CountRecord();
            Value v;
            switch (static_cast<RecordType>(type)) {
                case RecordType::BinaryLibrary: Library(); continue;
                case RecordType::ObjectNull: return v;
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    if (!inArray) Fail("a run of nulls outside an array");
                    // The two forms of a run differ in how the count is written: one byte or four.
                    const std::uint32_t n = type == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256)
                                                ? U8()
                                                : static_cast<std::uint32_t>(Count("null count", settings_.maxArrayLength));
                    // An empty run would store an entry that covers no element. Refusing it means
                    // that an array has no more entries than elements.
                    if (n == 0) Fail("an empty run of nulls");
                    v.tag = Tag::NullRun;
                    v.length = n;
                    return v;
                }
                case RecordType::MemberReference:
                    v.tag = Tag::Reference;
                    // Not looked up here, because the record may come later in the payload.
                    v.bits = static_cast<std::uint32_t>(I32());
                    return v;
                // A primitive in a member or element that is not declared primitive brings its own
                // type code. It ends up as the same kind of Value as a primitive member.
                case RecordType::MemberPrimitiveTyped: {
                    const std::uint8_t code = U8();
                    if (!IsValidPrimitive(code)) Fail(fmt::format("unknown primitive type {}", code));
                    return Primitive(static_cast<PrimitiveType>(code));
                }
                case RecordType::ClassWithId:
                case RecordType::SystemClassWithMembersAndTypes:
                case RecordType::ClassWithMembersAndTypes:
                case RecordType::BinaryObjectString:
                case RecordType::BinaryArray:
                case RecordType::ArraySinglePrimitive:
                case RecordType::ArraySingleObject:
                case RecordType::ArraySingleString:
                    v.tag = Tag::Node;
                    v.bits = Record(type, depth);
                    return v;
                default: Fail(fmt::format("unexpected record type {} at offset {}", type, pos_ - 1));
            }
        }
    }

    // Decimals are text, here of at most 64 bytes, kept by offset and parsed when bound. Chars
    // have a variable width as well; the rest take the fixed size of their type.
    Value Primitive(PrimitiveType type) {
        Value v;
        v.tag = Tag::Primitive;
        v.primitive = type;
        if (type == PrimitiveType::Decimal) {
            const std::string_view s = Text(64);
            v.tag = Tag::Text;
            v.bits = static_cast<std::uint64_t>(s.data() - reinterpret_cast<const char*>(data_.data()));
            v.length = static_cast<std::uint32_t>(s.size());
        } else if (type == PrimitiveType::Char) {
            v.bits = Char();
        } else {
            v.bits = Fixed(PrimitiveSize(type));
        }
        return v;
    }

    // Decodes one UTF-8 sequence into a single UTF-16 unit: E2 82 AC gives 0x20AC. Four-byte
    // sequences would need two units and are refused, as are stray continuation bytes.
    char16_t Char() {
        const std::uint8_t c = U8();
        if (c < 0x80) return c;
        unsigned cp;
        int extra;
        if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else {
            Fail("malformed char");
        }
        for (int i = 0; i < extra; ++i) {
            const std::uint8_t b = U8();
            if ((b & 0xC0) != 0x80) Fail("malformed char");
            cp = (cp << 6) | (b & 0x3F);
        }
        // Refuses overlong forms, that is values which fit a shorter sequence, and lone
        // surrogates.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (cp >= 0xD800 && cp <= 0xDFFF))
            Fail("malformed char");
        return static_cast<char16_t>(cp);
    }

    std::span<const std::uint8_t> data_;
    const Settings& settings_;
    Tables& t_;
    // Offset of the next unread byte, never beyond the end of data_. Need is called before each
    // advance.
    std::size_t pos_ = 0;
    std::int32_t root_ = 0;
    bool rootChecked_ = false;
    std::size_t records_ = 0;
    std::size_t elements_ = 0;
    std::vector<std::uint8_t> typeScratch_;
};

// Builds the objects from the filled tables. The nodes and values no longer grow in this phase, so
// pointers to them stay valid while members are bound.
class Binder {
public:
    Binder(std::span<const std::uint8_t> data, const Settings& settings, Tables& tables)
        : data_(data), settings_(settings), t_(tables) {}

    // The object is entered in memo and flagged as binding before its members are bound, so that a
    // member pointing back at the root finds this object, or is refused as a cycle, instead of
    // building a second one.
    std::shared_ptr<Reflect::Object> Root(std::int32_t rootId) {
        const std::uint32_t index = RootNode(rootId);
        const std::string_view name = ClassName(index);
        const ClassInfo* cls = Reflect::FindClass(name);
        if (!cls) Fail("unknown class '" + Printable(name) + "'");
        if (!cls->isObject || !cls->createShared || cls->valueType) Fail("class '" + cls->fullName + "' cannot be created by name");
        Spend(cls->size);
        std::shared_ptr<Reflect::Object> object = cls->createShared();
        EnsureMemo();
        t_.memo[index].object = object;
        t_.nodes[index].binding = true;
        // BindClass expects a pointer to the class itself, which need not have the same address as
        // its Reflect::Object base, so fromObject converts it.
        BindClass(index, *cls, cls->fromObject(object.get()), 0);
        t_.nodes[index].binding = false;
        return object;
    }

    // The caller owns the record, so there is no shared owner to put into memo. Members are
    // written in place: when a later one fails, those bound before it keep their new values.
    void Into(std::int32_t rootId, void* root, const ClassInfo& cls) {
        const std::uint32_t index = RootNode(rootId);
        BindClass(index, cls, root, 0);
    }

private:
    // The check on the kind lets the callers use the node's metadata, which other kinds do not
    // have.
    std::uint32_t RootNode(std::int32_t rootId) {
        const std::uint32_t* index = t_.nodeIds.Find(rootId);
        if (!index) Fail(fmt::format("the root record {} is missing", rootId));
        if (t_.nodes[*index].kind != NodeKind::Class) Fail("the root record is not an object");
        return *index;
    }

    std::string_view ClassName(std::uint32_t node) const { return t_.metas[t_.nodes[node].meta].name; }

    // A null entry means either not looked up yet or unknown; BindPointer fails on an unknown
    // class.
    const ClassInfo* Lookup(std::uint32_t meta) {
        if (t_.metaClass.size() != t_.metas.size()) t_.metaClass.assign(t_.metas.size(), nullptr);
        if (!t_.metaClass[meta]) t_.metaClass[meta] = Reflect::FindClass(t_.metas[meta].name);
        return t_.metaClass[meta];
    }

    // Allocates the table on first need, so a payload without shared pointers read through Into
    // does without it. The number of nodes is fixed by now, so it is sized once.
    void EnsureMemo() {
        if (t_.memo.size() != t_.nodes.size()) t_.memo.assign(t_.nodes.size(), Memo{});
    }

    // Called before the memory is taken, so a payload over the limit fails without the allocation.
    void Spend(std::size_t bytes) {
        spent_ += bytes;
        if (spent_ > settings_.maxBoundBytes)
            Fail(fmt::format("the payload would build more than {} bytes", settings_.maxBoundBytes));
    }

    // Counts what is bound, not what was parsed: one record can be bound many times through
    // references, so the parser's own count does not bound this work. An object costs 1, an array
    // its number of items.
    void Budget(std::size_t n) {
        bound_ += n;
        if (bound_ > settings_.maxElements)
            Fail(fmt::format("the payload would build more than {} elements", settings_.maxElements));
    }

    // Looks references up itself and does not use Resolve, which fails on a missing record and
    // calls back here for the wrong kind of value.
    [[noreturn]] void Mismatch(const TypeInfo& expected, const Value& v) {
        std::string found;
        switch (v.tag) {
            case Tag::Null:
            case Tag::NullRun: found = "null"; break;
            case Tag::Primitive:
            case Tag::Text: found = fmt::format("primitive of type {}", static_cast<int>(v.primitive)); break;
            case Tag::Reference:
            case Tag::Node: {
                const std::uint32_t* index = v.tag == Tag::Node ? nullptr : t_.nodeIds.Find(static_cast<std::int32_t>(v.bits));
                const std::uint32_t node = v.tag == Tag::Node ? static_cast<std::uint32_t>(v.bits) : (index ? *index : ~0u);
                if (node == ~0u) found = "a missing record";
                else if (t_.nodes[node].kind == NodeKind::Class) found = "'" + Printable(ClassName(node)) + "'";
                else if (t_.nodes[node].kind == NodeKind::String) found = "a string";
                else found = "an array";
                break;
            }
        }
        Fail(fmt::format("{}expected {}, found {}", Context(), Printable(NamesOf(expected, settings_).fullName),
                         found));
    }

    // Empty while no member is being bound, as for an error about the root itself.
    std::string Context() const {
        if (!member_ || !owner_) return "";
        return fmt::format("member '{}' of '{}': ", *member_, owner_->fullName);
    }

    // Gives nested records and references the same form, a node index, so that the rest of the
    // binder need not tell them apart. Nulls and primitives are a mismatch, so callers that allow
    // null test for it first.
    std::uint32_t Resolve(const Value& v, const TypeInfo& expected) {
        if (v.tag == Tag::Node) return static_cast<std::uint32_t>(v.bits);
        if (v.tag == Tag::Reference) {
            const std::uint32_t* index = t_.nodeIds.Find(static_cast<std::int32_t>(v.bits));
            if (!index) Fail(fmt::format("{}reference to a missing record {}", Context(), static_cast<std::int32_t>(v.bits)));
            return *index;
        }
        Mismatch(expected, v);
    }

    std::uint32_t ResolveClass(const Value& v, const TypeInfo& expected) {
        const std::uint32_t node = Resolve(v, expected);
        if (t_.nodes[node].kind != NodeKind::Class) Mismatch(expected, v);
        return node;
    }

    // The index of a member of a record by name, or -1.
    std::int64_t MemberIndex(std::uint32_t node, std::string_view name) const {
        // For the framework's own types, whose fields are found by their names in the payload;
        // registered classes go through Mapping. The node must be a class record.
        const Meta& meta = t_.metas[t_.nodes[node].meta];
        for (std::uint32_t i = 0; i < meta.count; ++i)
            if (t_.members[meta.first + i].name == name) return i;
        return -1;
    }
    const Value* MemberValue(std::uint32_t node, std::string_view name) const {
        const std::int64_t i = MemberIndex(node, name);
        return i < 0 ? nullptr : &t_.values[t_.nodes[node].first + static_cast<std::uint32_t>(i)];
    }

    // For each member of a class record, the field it fills (or none).
    std::size_t Mapping(std::uint32_t metaIndex, const ClassInfo& cls) {
        if (t_.mappingStart.size() != t_.metas.size()) {
            t_.mappingStart.assign(t_.metas.size(), -1);
            t_.mappingClass.assign(t_.metas.size(), nullptr);
        }
        // One mapping is remembered for each metadata entry. If the same metadata is bound to
        // another class, a new run is appended and the old one stays where it was, so a BindClass
        // still using it is not disturbed.
        if (t_.mappingStart[metaIndex] >= 0 && t_.mappingClass[metaIndex] == &cls)
            return static_cast<std::size_t>(t_.mappingStart[metaIndex]);
        const Meta& meta = t_.metas[metaIndex];
        const ClassLayout& layout = LayoutOf(cls);
        const auto start = static_cast<std::int32_t>(t_.mappings.size());
        for (std::uint32_t i = 0; i < meta.count; ++i) {
            const std::string_view name = t_.members[meta.first + i].name;
            const WireField* found = nullptr;
            // A payload written with the same field order matches at the same position, and the
            // search through all fields is needed only when the order differs.
            if (i < layout.fields.size() && layout.fields[i].name == name) {
                found = &layout.fields[i];
            } else {
                for (const WireField& w : layout.fields)
                    if (w.name == name) {
                        found = &w;
                        break;
                    }
            }
            // A member that no field matches gets null and is skipped when binding. Each member
            // adds exactly one entry, so mapping + i is the entry of member i.
            t_.mappings.push_back(found);
        }
        t_.mappingStart[metaIndex] = start;
        t_.mappingClass[metaIndex] = &cls;
        return static_cast<std::size_t>(start);
    }

    // Fills an existing object from a class record. Fields that the record does not mention keep
    // the value they had, and members unknown to the class are ignored.
    void BindClass(std::uint32_t index, const ClassInfo& cls, void* p, std::size_t depth) {
        if (depth > settings_.maxDepth) Fail(fmt::format("objects nested deeper than {}", settings_.maxDepth));
        Budget(1);
        const Node node = t_.nodes[index];
        const Meta meta = t_.metas[node.meta];
        // Comparing with the registered name is the quick case. Otherwise the name must match the
        // one the settings give the class on the wire.
        if (meta.name != cls.fullName) {
            const std::string& expected = NamesOf(cls.Type(), settings_).fullName;
            if (!SameTypeName(meta.name, expected))
                Fail(fmt::format("{}expected {}, found '{}'", Context(), expected, Printable(meta.name)));
        }
        const ClassLayout& layout = LayoutOf(cls);
        void* levels[16];
        // levels holds the object itself and one pointer for each base, so 15 bases fill its 16
        // places.
        if (layout.toBase.size() >= std::size(levels)) Fail("class hierarchy too deep: " + cls.fullName);
        levels[0] = p;
        // Each step turns a pointer to one class into a pointer to its base. The addresses may
        // differ, so a field must be reached from the pointer of its own level.
        for (std::size_t i = 0; i < layout.toBase.size(); ++i) levels[i + 1] = layout.toBase[i](levels[i]);
        layout.Measure(levels);
        // The mapping table may grow while members bind, so it is indexed.
        const std::size_t mapping = Mapping(node.meta, cls);
        // Nested objects overwrite these two. Restoring them at the end lets a later error, say in
        // the next item of the same list, name the outer member again.
        const std::string* savedMember = member_;
        const ClassInfo* savedOwner = owner_;
        for (std::uint32_t i = 0; i < meta.count; ++i) {
            const WireField* w = t_.mappings[mapping + i];
            if (!w) continue;
            member_ = &w->name;
            owner_ = &cls;
            const Value v = t_.values[node.first + i];
            Bind(v, *w->type, layout.Address(*w, levels[w->level]), depth + 1);
        }
        member_ = savedMember;
        owner_ = savedOwner;
    }

    // The declared type decides what is accepted, and dst must already point to a value of that
    // type. Each kind has its own answer to null: strings and containers become empty, pointers
    // and nullables are reset, by-value objects stay as they are and primitives are refused.
    void Bind(const Value& v, const TypeInfo& t, void* dst, std::size_t depth) {
        switch (t.kind) {
            case Kind::Bool:
            case Kind::Char:
            case Kind::SByte:
            case Kind::Byte:
            case Kind::Int16:
            case Kind::UInt16:
            case Kind::Int32:
            case Kind::UInt32:
            case Kind::Int64:
            case Kind::UInt64:
            case Kind::Single:
            case Kind::Double:
            case Kind::DateTime:
                // No numeric conversion takes place: a 16-bit value does not fill a 32-bit field.
                if (v.tag != Tag::Primitive || v.primitive != PrimitiveOf(t.kind)) Mismatch(t, v);
                StorePrimitive(t.kind, v.bits, dst);
                return;
            case Kind::Decimal: {
                if (v.tag != Tag::Text || v.primitive != PrimitiveType::Decimal) Mismatch(t, v);
                const std::string text(reinterpret_cast<const char*>(data_.data() + v.bits), v.length);
                auto parsed = Sys::Decimal::Parse(text);
                if (!parsed) Fail(Context() + "malformed decimal '" + Printable(text) + "'");
                *static_cast<Sys::Decimal*>(dst) = *parsed;
                return;
            }
            case Kind::String: {
                auto& s = *static_cast<std::string*>(dst);
                if (v.tag == Tag::Null) {
                    // std::string has no null, so null and the empty string end up the same.
                    s.clear();
                    return;
                }
                const std::uint32_t node = Resolve(v, t);
                Spend(t_.nodes[node].count);
                s = StringOf(node, t, v);
                return;
            }
            case Kind::Enum: {
                const std::uint32_t node = ResolveClass(v, t);
                // An enumeration value travels as a class record with the single member value__,
                // which must have the enumeration's underlying type, given here by t.element.
                if (ClassName(node) != t.name) Mismatch(t, v);
                const Value* value = MemberValue(node, "value__");
                if (!value || value->tag != Tag::Primitive || value->primitive != PrimitiveOf(t.element->kind))
                    Fail(Context() + "malformed enumeration value of " + std::string(t.name));
                t.setEnum(dst, SignExtend(t.element->kind, value->bits));
                return;
            }
            case Kind::Object: {
                if (v.tag == Tag::Null) return;
                const std::uint32_t node = ResolveClass(v, t);
                const ClassInfo& cls = *t.Class();
                // A by-value record that contains itself would never end. The flag is cleared
                // after binding, so two members may still refer to the same record one after the
                // other; each gets its own copy of the contents.
                if (t_.nodes[node].binding) Fail(Context() + "a record held by value refers back to itself");
                t_.nodes[node].binding = true;
                BindClass(node, cls, dst, depth);
                t_.nodes[node].binding = false;
                return;
            }
            case Kind::Pointer:
                if (v.tag == Tag::Null) {
                    t.reset(dst);
                    return;
                }
                BindPointer(Resolve(v, t), t, dst, depth);
                return;
            case Kind::List: {
                if (v.tag == Tag::Null) {
                    t.resize(dst, 0);
                    return;
                }
                const std::uint32_t node = ResolveClass(v, t);
                // Only the generic type is compared. Wrong type arguments show up when the items
                // fail to match the element type.
                if (!ClassName(node).starts_with("System.Collections.Generic.List`1")) Mismatch(t, v);
                const Value* size = MemberValue(node, "_size");
                const Value* items = MemberValue(node, "_items");
                if (!size || !items || size->tag != Tag::Primitive || size->primitive != PrimitiveType::Int32)
                    Fail(Context() + "malformed list");
                // The bits were zero-extended, so the cast back to 32 bits is what makes a
                // negative size visible to the next check.
                const auto count = static_cast<std::int32_t>(static_cast<std::uint32_t>(size->bits));
                if (count < 0) Fail(Context() + "negative list size");
                if (items->tag == Tag::Null) {
                    if (count != 0) Fail(Context() + "a list of items without an array");
                    t.resize(dst, 0);
                    return;
                }
                // The array may be longer than the list, as it holds the spare capacity too: _size
                // 3 with an array of 4 binds the first three elements.
                BindItems(Resolve(*items, t), t, dst, static_cast<std::uint32_t>(count), depth);
                return;
            }
            case Kind::Array: {
                if (v.tag == Tag::Null) {
                    t.resize(dst, 0);
                    return;
                }
                const std::uint32_t node = Resolve(v, t);
                BindItems(node, t, dst, t_.nodes[node].length, depth);
                return;
            }
            case Kind::Dictionary: BindDictionary(v, t, dst, depth); return;
            case Kind::Nullable: {
                if (v.tag == Tag::Null) {
                    t.reset(dst);
                    return;
                }
                Bind(v, *t.element, t.emplace(dst), depth);
                return;
            }
        }
    }

    // Restores the sign lost in the 64-bit store: 0xFF is -1 for SByte, but stays 255 for Byte
    // through the default case.
    static std::int64_t SignExtend(Kind kind, std::uint64_t bits) {
        switch (kind) {
            case Kind::SByte: return static_cast<std::int8_t>(bits);
            case Kind::Int16: return static_cast<std::int16_t>(bits);
            case Kind::Int32: return static_cast<std::int32_t>(bits);
            default: return static_cast<std::int64_t>(bits);
        }
    }

    // The value sits in the low bytes, so copying the first 1, 2, 4 or 8 bytes is right on a
    // little-endian host. Bool is compared and not copied, so that any non-zero byte is stored as
    // a proper true.
    static void StorePrimitive(Kind kind, std::uint64_t bits, void* dst) {
        switch (kind) {
            case Kind::Bool: *static_cast<bool*>(dst) = (bits & 0xFF) != 0; break;
            case Kind::Char: *static_cast<char16_t*>(dst) = static_cast<char16_t>(bits); break;
            case Kind::SByte:
            case Kind::Byte: std::memcpy(dst, &bits, 1); break;
            case Kind::Int16:
            case Kind::UInt16: std::memcpy(dst, &bits, 2); break;
            case Kind::Int32:
            case Kind::UInt32:
            case Kind::Single: std::memcpy(dst, &bits, 4); break;
            case Kind::Int64:
            case Kind::UInt64:
            case Kind::Double: std::memcpy(dst, &bits, 8); break;
            case Kind::DateTime: {
                auto& d = *static_cast<Sys::DateTime*>(dst);
                // The low 62 bits are the ticks and the top two the kind: 0 is unspecified, 1 is
                // UTC, and both 2 and 3 are read as local.
                d.Ticks = static_cast<std::int64_t>(bits & 0x3FFFFFFFFFFFFFFFull);
                const unsigned kind62 = static_cast<unsigned>(bits >> 62);
                d.Kind = kind62 == 0 ? Sys::DateTimeKind::Unspecified
                                     : kind62 == 1 ? Sys::DateTimeKind::Utc : Sys::DateTimeKind::Local;
                break;
            }
            default: break;
        }
    }

    std::string StringOf(std::uint32_t node, const TypeInfo& t, const Value& v) {
        const Node& n = t_.nodes[node];
        if (n.kind != NodeKind::String) Mismatch(t, v);
        const std::string_view s(reinterpret_cast<const char*>(data_.data() + n.first), n.count);
        // Checked here and not in the parser, so a string that no field takes up is not checked.
        if (!ValidUtf8(s)) Fail(Context() + "a string that is not valid UTF-8");
        return std::string(s);
    }

    // The first pointer to reach a record builds the pointee and notes it in memo; later ones
    // share it. This keeps the identity of shared objects and binds the record once.
    void BindPointer(std::uint32_t node, const TypeInfo& t, void* dst, std::size_t depth) {
        EnsureMemo();
        const TypeInfo& element = *t.element;
        const bool objectClass = element.kind == Kind::Object && element.Class()->isObject;
        Memo& memo = t_.memo[node];
        if (memo.object || memo.plain) {
            // A record still being bound is an owner of this pointer.
            if (t_.nodes[node].binding && !settings_.allowCycles)
                Fail(Context() + "the references form a cycle");
            if (objectClass && memo.object) {
                if (!t.assignObject(dst, memo.object))
                    Fail(fmt::format("{}shared record of class '{}' where {} is expected", Context(),
                                     memo.object->GetClass().fullName, element.Class()->fullName));
                return;
            }
            // The type must be the very same one, compared by address, since a void pointer handed
            // to another type would be read as something it is not.
            if (!objectClass && memo.plain && memo.type == &element) {
                t.assign(dst, memo.plain);
                return;
            }
            Fail(Context() + "one record is shared by members of different types");
        }
        if (objectClass) {
            if (t_.nodes[node].kind != NodeKind::Class) Mismatch(t, Value{Tag::Node, {}, 0, node});
            const std::string_view name = ClassName(node);
            const ClassInfo* cls = Lookup(t_.nodes[node].meta);
            if (!cls) Fail(Context() + "unknown class '" + Printable(name) + "'");
            // The payload chooses the class, which may be derived from the declared one. The check
            // comes before creation, so an unrelated class is not even constructed.
            if (!cls->IsA(*element.Class())) Fail(Context() + "class '" + cls->fullName + "' is not a " + element.Class()->fullName);
            if (!cls->createShared) Fail(Context() + "class '" + cls->fullName + "' cannot be created by name");
            Spend(cls->size);
            std::shared_ptr<Reflect::Object> object = cls->createShared();
            // Both happen before the members are bound, so a reference back to this record finds
            // the object. With allowCycles set it is shared while still partly filled.
            t_.memo[node].object = object;
            t.assignObject(dst, object);
            t_.nodes[node].binding = true;
            BindClass(node, *cls, cls->fromObject(object.get()), depth);
            t_.nodes[node].binding = false;
            return;
        }
        // Only by-value classes are charged here; strings and containers are charged for their
        // contents when they are bound.
        if (element.kind == Kind::Object) Spend(element.Class()->size);
        void* target = t.emplace(dst);
        if (!target) Fail(Context() + "cannot create " + std::string(element.name));
        t_.memo[node].plain = t.share(dst);
        t_.memo[node].type = &element;
        // A record held by value under this pointer sets its own flag.
        const bool byValue = element.kind == Kind::Object;
        // Setting the flag for a by-value class would make the Object case of Bind take the record
        // for one that contains itself.
        if (!byValue) t_.nodes[node].binding = true;
        Bind(Value{Tag::Node, {}, 0, node}, element, target, depth);
        t_.nodes[node].binding = false;
    }

    void BindItems(std::uint32_t index, const TypeInfo& t, void* dst, std::uint32_t count, std::size_t depth) {
        const Node node = t_.nodes[index];
        const TypeInfo& element = *t.element;
        if (node.kind != NodeKind::PrimitiveArray && node.kind != NodeKind::ValueArray)
            Fail(Context() + "expected an array");
        // Allows count to be less than the array's length, as for a list with spare capacity, but
        // not more.
        if (count > node.length) Fail(fmt::format("{}list of {} items in an array of {}", Context(), count, node.length));
        Budget(count);
        if (count > 1) {
            // The element size is the distance between two elements.
            t.resize(dst, 2);
            const auto stride = static_cast<std::size_t>(static_cast<char*>(t.at(dst, 1)) - static_cast<char*>(t.at(dst, 0)));
            Spend(stride * count);
        }
        t.resize(dst, count);
        if (count == 0) return;
        if (node.kind == NodeKind::PrimitiveArray) {
            if (!Reflect::IsPrimitive(element.kind) || PrimitiveOf(element.kind) != node.primitive)
                Fail(fmt::format("{}expected an array of {}, found one of primitive type {}", Context(), element.name,
                                 static_cast<int>(node.primitive)));
            // Chars and decimals were parsed one by one, so each goes through Bind like an
            // ordinary member.
            if (node.inValues) {
                for (std::uint32_t i = 0; i < count; ++i) Bind(t_.values[node.first + i], element, t.at(dst, i), depth + 1);
                return;
            }
            const int size = PrimitiveSize(node.primitive);
            const std::uint8_t* src = data_.data() + node.first;
            // The other fixed-size kinds lie in memory just as in the payload and are copied in
            // one block. Bools have to be normalised and dates split into ticks and kind, so these
            // two go one at a time.
            if (element.kind != Kind::Bool && element.kind != Kind::DateTime) {
                std::memcpy(t.at(dst, 0), src, static_cast<std::size_t>(count) * static_cast<std::size_t>(size));
                return;
            }
            for (std::uint32_t i = 0; i < count; ++i) {
                std::uint64_t bits = 0;
                std::memcpy(&bits, src + static_cast<std::size_t>(i) * static_cast<std::size_t>(size),
                            static_cast<std::size_t>(size));
                StorePrimitive(element.kind, bits, t.at(dst, i));
            }
            return;
        }
        if (IsStringLike(element)) CheckStrings(node, count);
        std::uint32_t i = 0;
        // k steps through the stored entries and i through the elements; a run of nulls moves i by
        // several. Stopping at count can cut a run short: with a record and a run of 3 but a count
        // of 2, the run fills one element.
        for (std::uint32_t k = 0; k < node.count && i < count; ++k) {
            const Value v = t_.values[node.first + k];
            if (v.tag == Tag::NullRun || v.tag == Tag::Null) {
                const std::uint32_t n = v.tag == Tag::NullRun ? v.length : 1;
                // Primitives and enumerations cannot be null, so this is reported and the element
                // is not left at a default value.
                if (Reflect::IsPrimitive(element.kind) || element.kind == Kind::Enum) Mismatch(element, v);
                for (std::uint32_t j = 0; j < n && i < count; ++j, ++i) Bind(Value{}, element, t.at(dst, i), depth + 1);
                continue;
            }
            Bind(v, element, t.at(dst, i), depth + 1);
            ++i;
        }
    }

    // The strings an array names, added up before any is built: many items
    // naming one long string fail here, not after building a limit's worth.
    void CheckStrings(const Node& array, std::uint32_t count) {
        // The sum is compared but not added to spent_, because each string is charged again when
        // it is bound. Missing records and records of other kinds are passed over here and
        // reported by Bind.
        std::size_t bytes = 0;
        for (std::uint32_t k = 0; k < array.count && k < count; ++k) {
            const Value& v = t_.values[array.first + k];
            const std::uint32_t* index = nullptr;
            std::uint32_t direct = 0;
            if (v.tag == Tag::Node) {
                direct = static_cast<std::uint32_t>(v.bits);
                index = &direct;
            } else if (v.tag == Tag::Reference) {
                index = t_.nodeIds.Find(static_cast<std::int32_t>(v.bits));
            }
            if (index && t_.nodes[*index].kind == NodeKind::String) bytes += t_.nodes[*index].count;
        }
        if (spent_ + bytes > settings_.maxBoundBytes)
            Fail(fmt::format("the payload would build more than {} bytes", settings_.maxBoundBytes));
    }

    void BindDictionary(const Value& v, const TypeInfo& t, void* dst, std::size_t depth) {
        // Cleared first, so entries the destination already had do not mix with the new ones. A
        // null dictionary and one without pairs both end up empty.
        t.clear(dst);
        if (v.tag == Tag::Null) return;
        const std::uint32_t node = ResolveClass(v, t);
        if (!ClassName(node).starts_with("System.Collections.Generic.Dictionary`2")) Mismatch(t, v);
        const Value* pairs = MemberValue(node, "KeyValuePairs");
        if (!pairs || pairs->tag == Tag::Null) return;
        const std::uint32_t array = Resolve(*pairs, t);
        const Node a = t_.nodes[array];
        if (a.kind != NodeKind::ValueArray) Fail(Context() + "malformed dictionary");
        Budget(a.length);
        using Holder = std::unique_ptr<void, void (*)(void*)>;
        for (std::uint32_t k = 0; k < a.count; ++k) {
            const Value pair = t_.values[a.first + k];
            if (pair.tag == Tag::Null || pair.tag == Tag::NullRun) Fail(Context() + "a null entry in a dictionary");
            const std::uint32_t entry = Resolve(pair, t);
            if (t_.nodes[entry].kind != NodeKind::Class ||
                !ClassName(entry).starts_with("System.Collections.Generic.KeyValuePair`2"))
                Fail(Context() + "malformed dictionary entry");
            const Value* key = MemberValue(entry, "key");
            const Value* value = MemberValue(entry, "value");
            if (!key || !value) Fail(Context() + "malformed dictionary entry");
            const Value keyValue = *key;
            const Value valueValue = *value;
            // Key and value are built apart from the dictionary, since the key must be complete
            // before it can decide its place. The holders destroy both at the end of each round,
            // also when binding throws.
            Holder keyHolder(t.key->create(), t.key->destroy);
            Holder valueHolder(t.element->create(), t.element->destroy);
            Bind(keyValue, *t.key, keyHolder.get(), depth + 1);
            Bind(valueValue, *t.element, valueHolder.get(), depth + 1);
            if (!t.insert(dst, keyHolder.get(), valueHolder.get())) Fail(Context() + "a key appears twice in a dictionary");
        }
    }

    std::span<const std::uint8_t> data_;
    const Settings& settings_;
    Tables& t_;
    // Items bound so far, and in spent_ the bytes charged. Both run over the whole read, not per
    // object.
    std::size_t bound_ = 0;
    std::size_t spent_ = 0;
    // The member being bound and its class, used only for the text from Context.
    const std::string* member_ = nullptr;
    const ClassInfo* owner_ = nullptr;
};

// One set for each thread, so no lock is needed. A Read started while another is running on the
// same thread would clear the tables under it, so code that runs during binding, such as a
// registered constructor, must not call Read.
Tables& ThreadTables() {
    thread_local Tables tables;
    return tables;
}

template <class F>
bool Guarded(std::string& error, F&& f) {
    Tables& tables = ThreadTables();
    // Needed before the first run on a thread, because the id maps have no slots until they are
    // reset.
    tables.Reset();
    try {
        f(tables);
        // Drops the shared owners in memo and the views into the payload, which the caller may
        // free after the call.
        tables.Reset();
        return true;
    } catch (const ReadError& e) {
        error = e.message;
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    } catch (const std::length_error&) {
        error = "out of memory";
    }
    tables.Reset();
    return false;
}

}  // namespace

std::shared_ptr<Reflect::Object> Read(std::span<const std::uint8_t> data, std::string& error, const Settings& settings) {
    std::shared_ptr<Reflect::Object> result;
    const bool ok = Guarded(error, [&](Tables& tables) {
        // The parser can go once it has run: what the binder needs is in the tables, apart from
        // the root id.
        const std::int32_t root = Parser(data, settings, tables).Run();
        result = Binder(data, settings, tables).Root(root);
    });
    // The tables are reset after Root has returned but still inside the guarded part, and that can
    // run out of memory. Clearing the result keeps null and failure the same thing.
    if (!ok) result.reset();
    return result;
}

bool Read(std::span<const std::uint8_t> data, void* root, const Reflect::ClassInfo& cls, std::string& error,
          const Settings& settings) {
    return Guarded(error, [&](Tables& tables) {
        // The whole payload is parsed before the caller's record is touched, so a structural error
        // leaves it unchanged; only binding errors can leave it partly filled.
        const std::int32_t rootId = Parser(data, settings, tables).Run();
        Binder(data, settings, tables).Into(rootId, root, cls);
    });
}

}  // namespace Nrbf
