#pragma once
// The client shell as the client graph registers it (the GUI and the lobby
// managers), and a reset of the shell's class-wide state between tests.

namespace ClientShell {

void Register();
void Reset();

}  // namespace ClientShell
