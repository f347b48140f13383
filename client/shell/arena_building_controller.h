#pragma once
// The lobby town's seven buildings: one controller/view/model triple each.
// A view fills its building every frame (lock badge, name plate, caption);
// a tap opens the building or, while it is locked, hints at its level.

#include "client/battle/music_control.h"
#include "client/shell/ui_controller.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <array>
#include <string>

namespace Buildings {

// One row of the town's table.
struct BuildingRow {
    const char* name;
    const char* path;
    const char* layer;
    float x, y;
    const char* captionKey;
    // The tutorial pointer and its hint name; -1 and "" for none.
    int pointer;
    const char* tag;
    // The open tap's sound; none for the Temple.
    void (*sound)();
};

enum class Kind { Arena, Abilities, Shop, Blacksmith, Temple, Sintez, Labyrint };
inline constexpr std::array<BuildingRow, 7> Rows{{
    {"Arena", "Buildings/Arena", "LayerBack", -1.8f, -1.0f, "hard_lobby_build_name_35", 6, "arena", &MusicControl::ArenaClick},
    {"Abilities", "Buildings/Abilities", "LayerFrontFront", -5.4f, -3.8f, "hard_lobby_build_name_34", 1, "ability", &MusicControl::ClickSkilltree},
    {"Shop", "Buildings/Shop", "LayerFrontFront", 3.0f, -4.0f, "hard_lobby_build_name_36", -1, "", &MusicControl::ClickShop},
    {"Blacksmith", "Buildings/Blacksmith", "LayerFront", 5.2f, -0.8f, "hard_lobby_build_name_37", 5, "shank", &MusicControl::ClickSmithy},
    {"Temple", "Buildings/Temple", "LayerFrontFront", -10.29f, -3.69f, "hard_lobby_build_name_33", -1, "", nullptr},
    {"Sintez", "Buildings/Sintez", "LayerMiddle", 2.48f, 0.5f, "hard_lobby_build_name_110", 8, "syntez", &MusicControl::ArenaClick},
    {"Labyrint", "Buildings/Labyrint", "LayerFront", -8.0f, -0.8f, "hard_lobby_build_name_109", 7, "lab", &MusicControl::ClickSkilltree},
}};

class BuildingView : public UIView {
public:
    // The building's button; templates name it by child path.
    Scene::Ref<UI::Button> Button;
    std::string buttonPath = "Button";
    Kind kind = Kind::Arena;
    void Read(const nlohmann::json& fields) override;
    void Bind() override;
    void Update() override { Fill(); }
    // Lock state and caption.
    void Fill();
};

class ArenaBuildingView : public BuildingView {
public:
    Scene::Ref<UI::Text> gloryLeft;
    Scene::Ref<Scene::Node> stateFull;
    Scene::Ref<Scene::Node> stateEmpty;
    Scene::Ref<UI::Text> timer;
    void Bind() override;
    // The ticket display first; at a spent countdown that frame fills nothing.
    void Update() override;
};

// What the input manager's hit test and the tutorial need of any building.
class BuildingController {
public:
    virtual ~BuildingController() = default;
    // The building's view object; its world position is the lower-left
    // corner of the building's hit rectangle.
    Scene::Ref<Scene::Node> view;
    // The building's button; its rectangle's size is the hit size.
    Scene::Ref<UI::RectTransform> button;
    // Taps handled, open or locked.
    int clicks = 0;

    // Open unless its lock badge is shown.
    bool IsOpen() const;
    // The common tap: the tutorial pointer, the sound, the open action; or
    // the locked hint.
    void Tap();

protected:
    virtual Kind GetKind() const = 0;
    virtual void Open() = 0;
    virtual Scene::Node* Container() const = 0;
};

template <class V, Kind K>
class BuildingTriple : public UIController<V, UIModel>, public BuildingController {
public:
    void Start() override {}
    void Clear() override {}

protected:
    Kind GetKind() const override { return K; }
    Scene::Node* Container() const override {
        auto* v = this->View.Get();
        return v ? v->cont.Get() : nullptr;
    }
    // Binds the button's click to the tap.
    void BindClick() {
        auto* v = this->View.Get();
        if (!v || !v->Button) return;
        std::weak_ptr<UIControllerBase> self = this->weak_from_this();
        v->Button->onClick.AddListener([self] {
            if (auto me = std::dynamic_pointer_cast<BuildingController>(self.lock())) me->Tap();
        });
    }
};

class ArenaBuildingController : public BuildingTriple<ArenaBuildingView, Kind::Arena> {
public:
    // Seconds until the next bonus-glory time, kept on the arena window.
    void SetTimer(double ts);
    void ArenaClickHandler() { Tap(); }

protected:
    void Open() override;
};

class AbilitiesBuildingController : public BuildingTriple<BuildingView, Kind::Abilities> {
public:
    void Start() override { BindClick(); }
    void AbilitiesClickHandler() { Tap(); }

protected:
    void Open() override;
};

class ShopBuildingController : public BuildingTriple<BuildingView, Kind::Shop> {
public:
    void Start() override { BindClick(); }
    void ShopClickHandler() { Tap(); }

protected:
    void Open() override;
};

class BlacksmithBuildingController : public BuildingTriple<BuildingView, Kind::Blacksmith> {
public:
    void BlacksmithClickHandler() { Tap(); }

protected:
    void Open() override;
};

class TempleBuildingController : public BuildingTriple<BuildingView, Kind::Temple> {
public:
    void TempleClickHandler() { Tap(); }

protected:
    void Open() override {}
};

class SintezBuildingController : public BuildingTriple<BuildingView, Kind::Sintez> {
public:
    void Start() override { BindClick(); }
    void ArenaClickHandler() { Tap(); }

protected:
    void Open() override;
};

class LabyrintBuildingController : public BuildingTriple<BuildingView, Kind::Labyrint> {
public:
    void Start() override { BindClick(); }
    void AbilitiesClickHandler() { Tap(); }

protected:
    void Open() override;
};

}  // namespace Buildings
