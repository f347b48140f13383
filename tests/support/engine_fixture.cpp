/*
 * Resets objects shared by the whole process, stopping routines first and hooking the scheduler to
 * the engine again last.
 */
#include "tests/support/engine_fixture.h"

void EngineFixture::ResetEngine() {
    Routines::Shared().StopAll();
    Engine::Instance().Reset();
    WallClock::UseSystem();
    Routines::Shared().DetachFromEngine();
    Routines::Shared().AttachToEngine();
}

void EngineFixture::Frames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Engine::Instance().Step(dt);
}
