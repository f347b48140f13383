#pragma once
// The client shell as the client graph registers it (the UI root, the GUI
// and the lobby managers), and a reset of the shell's class-wide state
// between tests.

class CanvasController;

namespace ClientShell {

// The template folder of the sample data.
void UseTemplates();
// The client's UI root with its four containers.
CanvasController* MakeCanvas();
// The UI root when there is none, then the GUI and lobby managers. The
// events' tests read the screen right after a switch, so unless asked
// their overlay has no view and every switch commits at once.
void Register(bool screenFades = false);
void Reset();

}  // namespace ClientShell

#include "tests/support/engine_fixture.h"

namespace Managers {
class GUI;
class Lobby;
}  // namespace Managers

// A test of the client shell: the sample game data when asked, the shell
// as the client graph registers it, and everything reset afterwards.
class ClientShellTest : public EngineFixture {
protected:
    explicit ClientShellTest(bool sampleData = false) : sampleData_(sampleData) {}
    void SetUp() override;
    void TearDown() override;

    Managers::GUI* gui = nullptr;
    Managers::Lobby* lobby = nullptr;

private:
    bool sampleData_;
};
