#pragma once
// The message classes against the framework's own formatter (Mono), driven
// by their field lists alone: the C# declarations of every class that
// travels in an envelope, an instance of each with a distinct value in
// every member, the same instance built in C#, and a deep comparison.

#include "platform/reflect/reflect.h"

#include <memory>
#include <string>
#include <vector>

namespace Conformance {

// Every command and event, and every record class they can carry
// (through members, containers and subclasses), sorted by full name.
const std::vector<const Reflect::ClassInfo*>& TravellingClasses();

// A test name for a class: its full name with every other character than
// letters and digits turned into '_'.
std::string TestName(const Reflect::ClassInfo& cls);

// An instance of a class with a value in every member, the same on every
// call: numbers, texts, dates and enumerations taken from each member's
// path, two items in each list, array and dictionary, and nulls in about
// one of four members that can hold one.
std::shared_ptr<void> Filled(const Reflect::ClassInfo& cls);

// The first difference between two records of one class, or "".
std::string Difference(const Reflect::ClassInfo& cls, const void* expected, const void* actual);

// The C# program: the declarations of the travelling classes, a builder
// per class that makes the instance Filled() makes, and a driver:
//   mono Game.exe CLASS DIR   writes DIR/mono.bin from the builder, reads
//                             DIR/ours.bin, compares it with the builder's
//                             and writes what it read to DIR/back.bin.
std::string CSharpProgram();

// A chosen instance of a class, built in C# under its own name beside the
// filled ones: the values a behaviour depends on (a null member, a given
// date's kind, a dictionary's order).
struct Variant {
    std::string name;
    const Reflect::ClassInfo* cls = nullptr;
    std::shared_ptr<void> record;
};
template <class T>
Variant VariantOf(std::string name, std::shared_ptr<T> record) {
    return {std::move(name), &T::StaticClass(), std::static_pointer_cast<void>(std::move(record))};
}
std::string CSharpProgram(const std::vector<Variant>& variants);

// Builds the program with mcs once per distinct source (under a lock, so
// parallel test processes share it); the path of Game.exe, or "" with
// the reason in error.
std::string BuildProgram(std::string& error, const std::vector<Variant>& variants = {});

// Our bytes of the record to the framework and its own instance back: the
// framework reads ours as its builder's instance and writes it back, both
// of its payloads read as the record, and the two sides write the same
// bytes. Each failure is a line of the answer; "" when both agree.
// theirs, when given, receives the framework's own payload.
std::string RoundTrip(const std::string& exe, const std::string& name, const Reflect::ClassInfo& cls,
                      const void* record, std::vector<std::uint8_t>* theirs = nullptr);

}  // namespace Conformance
