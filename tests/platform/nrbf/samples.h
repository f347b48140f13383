/*
 * Declares reflected record classes and builds filled graphs of them by name, as input for tests
 * that write a graph, read it back and compare. Callers loop over Names and pass each name to
 * Build, which makes a new graph at every call, so the two functions must agree. The lists in the
 * REFLECT macros give the members that are serialised, so a new member has to be added there as
 * well as filled in Build. Once a graph is no longer needed, Unlink ends the cycle that "shapes"
 * holds.
 */
#pragma once
// Sample records that cover every shape the serialiser handles; the C#
// fixtures (Game.cs beside this file) define the same classes with the same
// members, and both sides build the same sample graphs by name.

#include "platform/reflect/framework.h"
#include "platform/reflect/reflect.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Samples {

// Medium and Wide each have a value that a narrower type could not hold: 300 does not fit in 8
// bits, nor 70000 in 16. Handling either enum with too small a width would therefore change the
// value.
REFLECT_ENUM(Tiny, std::uint8_t, "Samples.Tiny", A, B, C)
REFLECT_ENUM(Medium, std::int16_t, "Samples.Medium", X, Y = 300)
REFLECT_ENUM(Wide, std::int32_t, "Samples.Wide", P, Q = 70000)

struct Vec {
    float x = 0;
    float y = 0;
    REFLECT_STRUCT(Vec, "Samples.Vec", FIELD(x), FIELD(y))
};

class Item : public Reflect::Object {
public:
    int Id = 0;
    std::string Name;
    REFLECT(Item, "Samples.Item", FIELD(Id), FIELD(Name))
};

class Battles : public Reflect::Object {
public:
    // The plus sign is how .NET names a nested type, outer class first.
    REFLECT_NESTED_ENUM(BattleType, std::uint8_t, "Samples.Battles+BattleType", PvE, PvP, Duel)
    BattleType Type = BattleType::PvE;
    REFLECT(Battles, "Samples.Battles", FIELD(Type))
};

class Primitives : public Reflect::Object {
public:
    bool Flag = false;
    std::uint8_t U8 = 0;
    std::int8_t S8 = 0;
    char16_t Letter = 0;
    std::int16_t S16 = 0;
    std::uint16_t U16 = 0;
    int S32 = 0;
    std::uint32_t U32 = 0;
    std::int64_t S64 = 0;
    std::uint64_t U64 = 0;
    float F = 0;
    double D = 0;
    Sys::Decimal Money;
    Sys::DateTime When;
    Sys::DateTime WhenLocal;
    Sys::DateTime WhenUnspecified;
    std::string Text;
    std::string Empty;
    REFLECT(Primitives, "Samples.Primitives", FIELD(Flag), FIELD(U8), FIELD(S8), FIELD(Letter), FIELD(S16), FIELD(U16),
            FIELD(S32), FIELD(U32), FIELD(S64), FIELD(U64), FIELD(F), FIELD(D), FIELD(Money), FIELD(When),
            FIELD(WhenLocal), FIELD(WhenUnspecified), FIELD(Text), FIELD(Empty))
};

class Containers : public Reflect::Object {
public:
    std::vector<int> Ints;
    std::vector<std::string> Names;
    std::vector<std::shared_ptr<Item>> Items;
    std::vector<std::vector<int>> Nested;
    Sys::Dictionary<std::string, int> Scores;
    Sys::Dictionary<int, std::shared_ptr<Item>> ById;
    Sys::Array<std::vector<int>> ListArray;
    Sys::Array<std::uint8_t> Bytes;
    std::vector<Vec> Points;
    std::vector<int> Empty;
    std::vector<std::shared_ptr<Item>> EmptyItems;
    Sys::Dictionary<Tiny, int> ByTiny;
    Sys::Dictionary<Medium, std::string> ByMedium;
    Sys::Dictionary<Wide, double> ByWide;
    Sys::Dictionary<std::string, int> EmptyScores;
    // The items here are held by value, whereas Items and ById hold pointers, so an item in Groups
    // cannot be null or shared with another member.
    Sys::Dictionary<std::string, std::vector<Item>> Groups;
    std::vector<Sys::Decimal> Prices;
    Sys::Array<Sys::DateTime> Times;
    std::vector<std::optional<int>> Maybe;
    Sys::Array<Tiny> Tinies;
    Sys::Dictionary<int, int> Many;
    std::vector<std::shared_ptr<Item>> Sparse;
    REFLECT(Containers, "Samples.Containers", FIELD(Ints), FIELD(Names), FIELD(Items), FIELD(Nested), FIELD(Scores),
            FIELD(ById), FIELD(ListArray), FIELD(Bytes), FIELD(Points), FIELD(Empty), FIELD(EmptyItems), FIELD(ByTiny),
            FIELD(ByMedium), FIELD(ByWide), FIELD(EmptyScores), FIELD(Groups), FIELD(Prices), FIELD(Times),
            FIELD(Maybe), FIELD(Tinies), FIELD(Many), FIELD(Sparse))
};


class Base : public Reflect::Object {
public:
    int Level = 0;
    std::string Title;
    int Secret() const { return secret; }
    void SetSecret(int v) { secret = v; }

private:
    int secret = 0;
    // PRIVATE registers secret although code outside the class cannot reach it; through the
    // accessors Build can set it and a test can check it.
    REFLECT(Base, "Samples.Base", FIELD(Level), PROPERTY(Title), PRIVATE(secret))
};

class Derived : public Base {
public:
    std::string Nick;
    std::vector<int> Marks;
    int Hidden() const { return hidden; }
    void SetHidden(int v) { hidden = v; }

private:
    int hidden = 0;
    REFLECT_DERIVED(Derived, Base, "Samples.Derived", PROPERTY(Nick), FIELD(Marks), PRIVATE(hidden))
};

class Shapes : public Reflect::Object {
public:
    Tiny T = Tiny::A;
    Medium M = Medium::X;
    Wide W = Wide::P;
    Battles::BattleType Battle = Battles::BattleType::PvE;
    std::optional<int> Some;
    std::optional<int> None;
    std::shared_ptr<Item> First;
    std::shared_ptr<Item> Second;
    std::shared_ptr<Item> Missing;
    std::optional<std::string> NullName;
    std::optional<std::string> SetName;
    Vec Where;
    Item Owned;
    std::shared_ptr<Shapes> Self;
    // Declared as Base but filled by Build with a Derived, so the class to create has to come from
    // the payload and not from the member's type.
    std::shared_ptr<Base> Poly;
    Sys::ValueTuple<int, int, int> Totals;
    Sys::ValueTuple<Tiny, std::string> Pair;
    REFLECT(Shapes, "Samples.Shapes", FIELD(T), FIELD(M), FIELD(W), FIELD(Battle), FIELD(Some), FIELD(None),
            FIELD(First), FIELD(Second), FIELD(Missing), FIELD(NullName), FIELD(SetName), FIELD(Where), FIELD(Owned),
            FIELD(Self), FIELD(Poly), FIELD(Totals), FIELD(Pair))
};

// Stands for a command: two short fields, one of them private.
class SampleCommand : public Reflect::Object {
public:
    std::string Nickname;
    int Tries() const { return tries; }
    void SetTries(int v) { tries = v; }

private:
    int tries = 0;
    REFLECT(SampleCommand, "SampleCommand", FIELD(Nickname), PRIVATE(tries))
};

inline std::shared_ptr<Item> MakeItem(int id, std::string name) {
    auto item = std::make_shared<Item>();
    item->Id = id;
    item->Name = std::move(name);
    return item;
}

// The text must be a valid decimal, because the result of Parse is dereferenced without a test;
// the callers here pass literals.
inline Sys::Decimal Dec(const char* text) { return *Sys::Decimal::Parse(text); }

// The sample graphs by name, built the same way as the C# fixtures build
// them. "shapes" refers to itself: callers break that cycle with Unlink.
inline std::shared_ptr<Reflect::Object> Build(std::string_view name) {
    if (name == "primitives") {
        auto p = std::make_shared<Primitives>();
        p->Flag = true;
        // The unsigned values are too large for the signed type of the same width, so a mix-up of
        // the two would show: 200 is above 127, 60000 above 32767, 4000000000 above 2147483647,
        // and U64 is above the largest signed 64-bit value.
        p->U8 = 200;
        p->S8 = -5;
        p->Letter = u'Ж';
        p->S16 = -300;
        p->U16 = 60000;
        p->S32 = -123456;
        p->U32 = 4000000000u;
        p->S64 = -9000000000;
        p->U64 = 18000000000000000000ull;
        p->F = 1.5f;
        p->D = -2.25;
        p->Money = Dec("-12.500");
        p->When = {637135754450000000, Sys::DateTimeKind::Utc};
        p->WhenLocal = {5, Sys::DateTimeKind::Local};
        p->WhenUnspecified = {7, Sys::DateTimeKind::Unspecified};
        p->Text = "Привет, мир";
        return p;
    }
    if (name == "containers") {
        auto c = std::make_shared<Containers>();
        c->Ints = {1, 2, 3};
        c->Names = {"a", "Б"};
        c->Items = {MakeItem(1, "one"), nullptr, MakeItem(2, "two")};
        c->Nested = {{1}, {}, {2, 3}};
        c->Scores.Add("k", 1);
        c->Scores.Add("j", 2);
        // Items must be filled first. The dictionary then holds the same object as Items[0], not a
        // copy, so one item is reached twice in the graph.
        c->ById.Add(1, c->Items[0]);
        c->ById.Add(7, nullptr);
        c->ListArray = Sys::Array<std::vector<int>>{{9}, {}};
        c->Bytes = Sys::Array<std::uint8_t>{1, 2, 255};
        c->Points = {Vec{1, 2}, Vec{}};
        c->ByTiny.Add(Tiny::B, 1);
        c->ByMedium.Add(Medium::Y, "y");
        c->ByWide.Add(Wide::Q, 0.5);
        Item three;
        three.Id = 3;
        three.Name = "three";
        c->Groups.Add("g", {three});
        c->Prices = {Dec("1.5"), Dec("0"), Dec("-0.01")};
        c->Times = Sys::Array<Sys::DateTime>{{5, Sys::DateTimeKind::Utc}, {6, Sys::DateTimeKind::Local}};
        c->Maybe = {4, std::nullopt};
        c->Tinies = Sys::Array<Tiny>{Tiny::C, Tiny::A};
        for (int i = 0; i < 40; ++i) c->Many.Add(i, i * i);
        // 300 nulls are more than a one-byte run count can hold. The item after them, at index
        // 300, is the one already in Items[2].
        c->Sparse.assign(300, nullptr);
        c->Sparse.push_back(c->Items[2]);
        return c;
    }
    if (name == "shapes") {
        auto s = std::make_shared<Shapes>();
        s->T = Tiny::C;
        s->M = Medium::Y;
        s->W = Wide::Q;
        s->Battle = Battles::BattleType::Duel;
        s->Some = 5;
        s->First = MakeItem(5, "shared");
        s->Second = s->First;
        s->SetName = "name";
        s->Where = Vec{3, 4};
        s->Owned.Id = 6;
        s->Owned.Name = "owned";
        // From here the graph owns itself: s holds a counted pointer to s, so the count does not
        // reach zero until Unlink resets it.
        s->Self = s;
        auto poly = std::make_shared<Derived>();
        poly->Level = 9;
        poly->Nick = "poly";
        s->Poly = poly;
        s->Totals = {1, 2, 3};
        s->Pair = {Tiny::B, "pair"};
        return s;
    }
    if (name == "derived") {
        auto d = std::make_shared<Derived>();
        d->Level = 3;
        d->Title = "Knight";
        d->SetSecret(42);
        d->Nick = "Ник";
        d->Marks = {1, 2};
        d->SetHidden(7);
        return d;
    }
    if (name == "small") {
        auto c = std::make_shared<SampleCommand>();
        c->Nickname = "hero";
        c->SetTries(3);
        return c;
    }
    // An unknown name gives null, and the tests dereference the result without checking, so Names
    // must list only what is handled above.
    return nullptr;
}

inline const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = {"primitives", "containers", "shapes", "derived", "small"};
    return names;
}

// Breaks the self-reference of a "shapes" graph so it can be freed.
inline void Unlink(const std::shared_ptr<Reflect::Object>& object) {
    // The cast gives null for a null object and for the other sample classes, so the result of a
    // failed read may be passed too. Self is null afterwards; whatever depends on the cycle, such
    // as encoding or comparing it, must come first.
    if (auto* s = dynamic_cast<Shapes*>(object.get())) s->Self.reset();
}

}  // namespace Samples
