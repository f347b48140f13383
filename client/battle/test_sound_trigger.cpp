/*
 * Plays and stops named sound groups on the main camera. The static Play and Stop look up a
 * trigger by name and pass the request to it; the trigger then gathers its tagged child emitters
 * afresh, so children added since the last request are included. ForceTrigger stores the parameter
 * before TriggerEvent because Sound reads it from the field.
 */
#include "client/battle/test_sound_trigger.h"

#include "client/battle/music_control.h"
#include "platform/media/audio.h"
#include "platform/random/random.h"
#include "platform/scene/node.h"
#include "platform/scene/render.h"

#include <fmt/format.h>

bool TestSoundTrigger::Check(std::string_view list, std::string_view group) {
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        // Whole names are compared: "battle,boss" contains "boss" but not "bos", and a blank after
        // a comma would spoil the match.
        if (list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start) == group)
            return true;
        if (comma == std::string_view::npos) return false;
        start = comma + 1;
    }
}

std::vector<TestSoundTrigger::Member> TestSoundTrigger::Members() const {
    std::vector<Member> members;
    Scene::Node* node = GetNode();
    if (!node) return members;
    for (std::size_t i = 0; i < node->ChildCount(); ++i) {
        Scene::Node* child = node->Child(i);
        auto* tag = child->GetComponent<TriggerFMOD>();
        // Only direct children are searched, and an untagged child is passed over.
        if (!tag || !Check(tag->eventName, eventName)) continue;
        if (auto* emitter = child->GetComponent<Media::StudioEventEmitter>()) members.push_back({emitter, tag->isMusic});
    }
    return members;
}

void TestSoundTrigger::Sound(const Member& member, bool same) const {
    auto* emitter = member.emitter;
    // With same set, a playing event carries on with the new parameter; otherwise the instance is
    // started again with it.
    if (same) {
        emitter->SetParameter(paramName, parameter);
    } else {
        auto* instance = emitter->EnsureInstance();
        instance->SetParameter(paramName, parameter);
        instance->Start();
    }
    if (!emitter->IsPlaying()) emitter->Play();
    emitter->EnsureInstance()->SetVolume(static_cast<float>(member.isMusic ? MusicControl::sndMusic : MusicControl::sndEff));
}

void TestSoundTrigger::TriggerEvent(bool same) {
    const auto members = Members();
    if (!randomOne) {
        for (const auto& member : members) Sound(member, same);
        return;
    }
    // Leaves before the draw, since an empty list has no valid index.
    if (members.empty()) return;
    // A random pick ignores same and always starts the chosen member afresh.
    Sound(members[static_cast<std::size_t>(Random::Shared().Range(0, static_cast<int>(members.size())))], false);
}

void TestSoundTrigger::ForceTrigger(float par, bool same, float tm) {
    Triggered.push_back({par, same, tm});
    parameter = par;
    TriggerEvent(same);
}

void TestSoundTrigger::ForceStop() {
    ++Stopped;
    for (const auto& member : Members()) member.emitter->Stop();
}

void TestSoundTrigger::Update() {
    // Holding trigger true fires once; it must be seen false for a frame before it can fire again.
    if (trigger && !prevState) TriggerEvent(false);
    prevState = trigger;
}

TestSoundTrigger* TestSoundTrigger::Find(std::string_view group) {
    auto* camera = Scene::Camera::Main();
    if (!camera || !camera->GetNode()) return nullptr;
    for (auto* trigger : camera->GetNode()->GetComponents<TestSoundTrigger>())
        if (trigger->eventName == group) return trigger;
    return nullptr;
}

void TestSoundTrigger::Play(std::string_view group, float par, bool same) {
    if (auto* found = Find(group)) found->ForceTrigger(par, same, 0);
}

void TestSoundTrigger::Stop(std::string_view group) {
    if (auto* found = Find(group)) found->ForceStop();
}

void TestSoundTrigger::Describe(std::string& out) const {
    out += " sounds=" + eventName;
    if (!Triggered.empty()) out += fmt::format("({:g})", Triggered.back().parameter);
}
