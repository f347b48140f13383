#pragma once
// Small components of list entries and controls: a party member card, a
// button that passes its tap on, and a strip marker that hands its caption
// to the edge indicators while it is scrolled out of view.

#include "core/models/character.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <string>

// One member card of the party window.
class OneMember : public Scene::Component {
public:
    Scene::Ref<UI::Image> ava;
    Scene::Ref<UI::Text> nm, level, power, cls;
    Models::Character charo;

    void Awake() override;
    void Fill(const Models::Character& character);
    // The class name's caption: the rogue's for "warlock" in any case.
    static std::string GetClass(const std::string& characterClass);
};

// Passes its tap on to `next` while that is shown, or starts the revenge duel.
class ThroughButton : public Scene::Component {
public:
    Scene::Ref<UI::Button> next;
    bool revansh = false;
    // Where the template names `next`, from the parent of this object.
    std::string nextPath;

    void Start() override;
    void Update() override;
};

// A marker of the arena's scrolled strip.
class MarkerHold : public Scene::Component {
public:
    Scene::Vec3 lastSave;

    void Start() override;
    void LateUpdate() override;
};

namespace SmallControls {
void RegisterTypes();
}
