/*
 * Declares sample enums, a struct, classes and a class template through the reflection macros,
 * then reads and changes live objects through the descriptors these produce. A class info lists
 * its fields in order; a field's Get turns an object pointer into an untyped pointer to the
 * member, and its Type gives the descriptor whose functions work on that pointer. The type is lost
 * on the way, so each cast in the tests must name the member's exact type.
 */
#include "platform/reflect/reflect.h"

#include <gtest/gtest.h>

namespace ReflectSample {

REFLECT_ENUM(Colour, std::uint8_t, "ReflectSample.Colour", Red, Green = 5, Blue)

struct Point {
    int X = 0;
    int Y = 0;
    REFLECT_STRUCT(Point, "ReflectSample.Point", FIELD(X), FIELD(Y))
};
REFLECT_DEFINE(Point)

class Shape : public Reflect::Object {
public:
    std::string Name;
    static constexpr int Sides = 0;
    REFLECT(Shape, "ReflectSample.Shape", FIELD(Name), CONSTANT(Sides))
};
REFLECT_DEFINE(Shape)

class Polygon : public Shape {
public:
    REFLECT_NESTED_ENUM(Kind, std::int16_t, "ReflectSample.Polygon+Kind", Convex, Concave)
    std::vector<Point> Points;
    Sys::Dictionary<std::string, int> Tags;
    std::optional<int> Area;
    std::shared_ptr<Shape> Next;
    Kind Type = Kind::Convex;
    int Hidden() const { return secret; }
    void SetHidden(int v) { secret = v; }

private:
    int secret = 0;
    // The order here fixes the indices the tests use: Points 0, Tags 1, Area 2, Next 3, Type 4,
    // secret 5. A field put in between shifts those after it.
    REFLECT_DERIVED(Polygon, Shape, "ReflectSample.Polygon", FIELD(Points), FIELD(Tags), PROPERTY(Area),
                    FIELD(Next), FIELD(Type), PRIVATE(secret))
};
REFLECT_DEFINE(Polygon)

// A class template defines its field list in its header, per specialisation.
template <class T>
class Answer {
public:
    std::string Error;
    T Data{};
    REFLECT(Answer, "ReflectSample.Answer`1", PROPERTY(Error), FIELD(Data))
};

template <class T>
REFLECT_DEFINE_TEMPLATE(Answer<T>)

}  // namespace ReflectSample

using namespace ReflectSample;

TEST(Reflect, FieldListsKeepOrderAccessAndNames) {
    const auto& info = Polygon::StaticClass();
    EXPECT_EQ(info.fullName, "ReflectSample.Polygon");
    EXPECT_EQ(info.ShortName(), "Polygon");
    EXPECT_EQ(info.Namespace(), "ReflectSample");
    // Six counts Polygon's own fields only. Shape's Name is not among them, yet FindField below
    // still finds it through the base.
    ASSERT_EQ(info.fields.size(), 6u);
    EXPECT_EQ(info.fields[0].name, "Points");
    // PROPERTY changes only the serial name, to the form the C# compiler gives the backing field
    // of an auto-property.
    EXPECT_EQ(info.fields[2].serialName, "<Area>k__BackingField");
    EXPECT_EQ(info.fields[5].access, Reflect::Access::Private);
    EXPECT_EQ(info.Base(), &Shape::StaticClass());
    EXPECT_TRUE(Shape::StaticClass().fields[1].constant);
    EXPECT_NE(info.FindField("Name"), nullptr);

    Polygon p;
    p.SetHidden(9);
    EXPECT_EQ(*static_cast<int*>(info.fields[5].Get(&p)), 9);
    *static_cast<int*>(info.fields[5].Get(&p)) = 4;
    EXPECT_EQ(p.Hidden(), 4);
}

TEST(Reflect, ContainerDescriptorsReachTheirElements) {
    Polygon p;
    const auto& info = Polygon::StaticClass();
    const auto& list = info.fields[0].Type();
    ASSERT_EQ(list.kind, Reflect::Kind::List);
    // The list must be resized first, since element 1 does not exist in the empty vector.
    list.resize(info.fields[0].Get(&p), 2);
    auto* second = static_cast<Point*>(list.at(info.fields[0].Get(&p), 1));
    second->Y = 3;
    EXPECT_EQ(p.Points[1].Y, 3);
    EXPECT_TRUE(list.element->Class()->valueType);

    const auto& dict = info.fields[1].Type();
    std::string key = "a";
    int value = 1;
    EXPECT_TRUE(dict.insert(&p.Tags, &key, &value));
    std::string again = "a";
    // The key is a separate string with equal text, so the insert is refused and reports false.
    EXPECT_FALSE(dict.insert(&p.Tags, &again, &value));
    EXPECT_EQ(*static_cast<const int*>(dict.valueAt(&p.Tags, 0)), 1);

    const auto& opt = info.fields[2].Type();
    // An empty optional yields null from get; emplace creates the value and returns a pointer
    // through which it is written.
    EXPECT_EQ(opt.get(&p.Area), nullptr);
    *static_cast<int*>(opt.emplace(&p.Area)) = 12;
    EXPECT_EQ(p.Area, 12);

    const auto& ptr = info.fields[3].Type();
    EXPECT_TRUE(ptr.assignObject(&p.Next, std::make_shared<Polygon>()));
    // Next is declared as a pointer to Shape, but the class reported is that of the object it
    // holds.
    EXPECT_EQ(ptr.dynamicClass(&p.Next), &Polygon::StaticClass());
}

TEST(Reflect, EnumerationsKnowNamesValuesAndWidth) {
    const auto& colour = Reflect::TypeOf<Colour>();
    EXPECT_EQ(colour.kind, Reflect::Kind::Enum);
    // The element of an enum descriptor is its underlying type: std::uint8_t shows as Byte,
    // std::int16_t below as Int16.
    EXPECT_EQ(colour.element->kind, Reflect::Kind::Byte);
    // Blue has no explicit value, so it follows Green = 5 as 6.
    EXPECT_EQ(colour.Enum()->ValueOf("Blue"), 6);
    EXPECT_EQ(colour.Enum()->ValueOfIgnoreCase("green"), 5);
    EXPECT_EQ(colour.Enum()->NameOf(0), "Red");
    const auto& kind = Reflect::TypeOf<Polygon::Kind>();
    EXPECT_EQ(kind.name, "ReflectSample.Polygon+Kind");
    EXPECT_EQ(kind.element->kind, Reflect::Kind::Int16);
    Polygon::Kind k{};
    kind.setEnum(&k, 1);
    EXPECT_EQ(k, Polygon::Kind::Concave);
}

TEST(Reflect, RegistryCreatesByFullNameOnly) {
    auto made = Reflect::Create("ReflectSample.Polygon");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(&made->GetClass(), &Polygon::StaticClass());
    EXPECT_EQ(Reflect::Create("Polygon"), nullptr);
    EXPECT_EQ(Reflect::Create("ReflectSample.Missing"), nullptr);
    // A value type is known by name but not creatable as an object.
    EXPECT_NE(Reflect::FindClass("ReflectSample.Point"), nullptr);
    EXPECT_EQ(Reflect::Create("ReflectSample.Point"), nullptr);
}

TEST(Reflect, ClassTemplatesHaveAFieldListPerSpecialisationAndNoName) {
    const auto& ints = Answer<int>::StaticClass();
    const auto& points = Answer<Point>::StaticClass();
    // The infos are distinct objects although both carry the same full name, which is why the last
    // check finds no class under it.
    EXPECT_NE(&ints, &points);
    EXPECT_EQ(ints.fullName, "ReflectSample.Answer`1");
    EXPECT_EQ(ints.fields[0].serialName, "<Error>k__BackingField");
    EXPECT_EQ(ints.fields[1].Type().kind, Reflect::Kind::Int32);
    EXPECT_EQ(points.fields[1].Type().Class(), &Point::StaticClass());
    Answer<Point> answer;
    static_cast<Point*>(points.fields[1].Get(&answer))->X = 7;
    EXPECT_EQ(answer.Data.X, 7);
    EXPECT_EQ(Reflect::FindClass("ReflectSample.Answer`1"), nullptr);
}
