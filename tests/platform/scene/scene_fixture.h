#pragma once
// A fresh frame loop and an empty scene for each test.

#include "platform/scene/resources.h"
#include "platform/scene/world.h"
#include "tests/support/engine_fixture.h"

class SceneFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Scene::World::Instance().Reset();
        Scene::Resources::Instance().Reset();
    }
    void TearDown() override {
        Scene::World::Instance().Reset();
        EngineFixture::TearDown();
    }
    static Scene::World& world() { return Scene::World::Instance(); }
};
