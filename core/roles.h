#pragma once
// Process start: configuration, role choice and the run of the frame loop.

namespace Roles {
int Main(int argc, char** argv);
}
