// The sample classes are shared by the serialiser tests and the fuzz
// targets, so they are defined once here for every program that links them.

#include "tests/platform/nrbf/samples.h"

REFLECT_DEFINE(Samples::Vec)
REFLECT_DEFINE(Samples::Item)
REFLECT_DEFINE(Samples::Battles)
REFLECT_DEFINE(Samples::Primitives)
REFLECT_DEFINE(Samples::Containers)
REFLECT_DEFINE(Samples::Base)
REFLECT_DEFINE(Samples::Derived)
REFLECT_DEFINE(Samples::Shapes)
REFLECT_DEFINE(Samples::SampleCommand)
