/*
 * Drives a two-state button that shows one of two nodes and can keep its state in an integer
 * preference. Start wires the click once and calls Follow, which loads the stored value; a click
 * runs Toggle, which displays the new state through SetState and then writes it.
 */
#include "client/widgets/simple_toggler.h"

#include "platform/device/preferences.h"
#include "platform/ui/controls.h"

#include <memory>

void SimpleToggler::Start() {
    if (wired_) return;
    wired_ = true;
    if (auto* button = GetNode()->GetComponent<UI::Button>()) {
        std::weak_ptr<Scene::Component> self = weak_from_this();
        button->onClick.AddListener([self] {
            if (auto alive = std::static_pointer_cast<SimpleToggler>(self.lock())) alive->Toggle();
        });
    }
    Follow();
}

void SimpleToggler::Follow() {
    if (pref.empty()) return;
    auto& preferences = Device::Preferences::Shared();
    if (!preferences.HasKey(pref)) preferences.SetInt(pref, defVal);
    // Loads the inverse of the stored value because Toggle flips it back: a stored 1 gives false
    // here, then Toggle shows true and writes 1 again.
    state = preferences.GetInt(pref) == 0;
    Toggle();
}

void SimpleToggler::Toggle() {
    SetState(!state);
    if (!pref.empty()) Device::Preferences::Shared().SetInt(pref, state ? 1 : 0);
}

void SimpleToggler::SetState(bool value) {
    state = value;
    // Found late: a template's children may join after this component wakes.
    if (!on && !onPath.empty()) on = GetNode()->Find(onPath);
    if (!off && !offPath.empty()) off = GetNode()->Find(offPath);
    if (auto* node = on.Get()) node->SetActive(state);
    if (auto* node = off.Get()) node->SetActive(!state);
}
