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

// Builds the program with mcs once per distinct source (under a lock, so
// parallel test processes share it); the path of Game.exe, or "" with
// the reason in error.
std::string BuildProgram(std::string& error);

}  // namespace Conformance
