#include "client/widgets/small_behaviours.h"

#include "platform/loop/engine.h"

namespace {
float Dt() { return Engine::Instance().DeltaTime(); }
}  // namespace

void CDAnimate::OnEnable() {
    t = lastT = 0;
    cur = 0;
    ShowFrame(0);
}

void CDAnimate::ShowFrame(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= animSprites.size()) return;
    const auto& sprite = animSprites[static_cast<std::size_t>(index)];
    if (auto* image = GetNode()->GetComponent<UI::Image>()) {
        image->overrideSprite = sprite;
    } else if (auto* renderer = GetNode()->GetComponent<Scene::SpriteRenderer>()) {
        renderer->sprite = sprite;
    }
}

void CDAnimate::SetDrawn(bool drawn) {
    if (auto* image = GetNode()->GetComponent<UI::Image>()) {
        image->SetEnabled(drawn);
    } else if (auto* renderer = GetNode()->GetComponent<Scene::SpriteRenderer>()) {
        renderer->SetEnabled(drawn);
    }
}

void CDAnimate::Restart() {
    SetDrawn(true);
    invoked = false;
    t = lastT = 0;
    cur = 0;
    ShowFrame(0);
}

void CDAnimate::Update() {
    if (invoked) return;
    const float length = tEvery * static_cast<float>(animSprites.size());
    t += Dt();
    cycleT += Dt();
    if (length > 0 && cycleT > length) cycleT -= length;
    if (t > lastT + tEvery) {
        lastT += tEvery;
        ++cur;
    }
    if (static_cast<std::size_t>(cur) < animSprites.size()) {
        ShowFrame(cur);
    } else if (!isLoop) {
        GetNode()->SetActive(false);
        return;
    } else if (nextRep < 0) {
        cur = 0;
        ShowFrame(0);
    } else {
        invoked = true;
        SetDrawn(false);
        Invoke("Restart", nextRep, [this] { Restart(); });
    }
    if (useAlphaCurve && length > 0) {
        const Scene::Color color{1, 1, 1, alphaCurve.Evaluate(cycleT / length)};
        if (auto* renderer = GetNode()->GetComponent<Scene::SpriteRenderer>()) {
            renderer->color = color;
        } else if (auto* image = GetNode()->GetComponent<UI::Image>()) {
            image->color = color;
        }
    }
}

void AnimateTrigger::Start() {
    if (!cd) cd = GetNode()->GetComponent<CDAnimate>();
}

void AnimateTrigger::Update() {
    auto* animation = cd.Get();
    auto* target = anima.Get();
    if (!animation || !target) return;
    const float at = animation->cycleT;
    if (at > startTime && at < startTime + workTime && !inProcess) {
        target->SetEnabled(true);
        inProcess = true;
    }
    // Tested in the same update: with the defaults both hold at once.
    if (at > workTime && inProcess) {
        target->SetEnabled(false);
        inProcess = false;
    }
}

void SlotPlacer::Update() {
    Scene::Node* node = GetNode();
    const std::size_t count = std::min<std::size_t>({node->ChildCount(), 4, vals.size()});
    for (std::size_t i = 0; i < count; ++i) node->Child(i)->SetLocalPosition({vals[i].x, vals[i].y, 0});
}

void Samer::Update() {
    auto* tracked = track.Get();
    auto* mine = me.Get();
    if (!tracked || !mine) return;
    if (typo == 1) mine->SetActive(tracked->ActiveSelf());
    if (typo == 0 && tracked->ActiveSelf()) mine->SetActive(false);
}

void DifHider::Update() {
    if (auto* target = obj.Get()) target->SetActive(!(dif && dif->text == "0"));
}

void Shower::OnDisable() {
    if (auto* target = who.Get()) target->SetActive(false);
}

void Tims::Update() { t += Dt(); }
