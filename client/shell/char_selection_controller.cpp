#include "client/shell/char_selection_controller.h"

#include "client/battle/visualizers.h"
#include "client/shell/canvas_controller.h"
#include "client/shell/char_creation_controller.h"
#include "client/shell/creation_preloader.h"
#include "client/shell/dict_correction.h"
#include "client/shell/lobby.h"
#include "core/app.h"
#include "core/client.h"
#include "core/messages/characters.h"
#include "platform/routine/routines.h"
#include "platform/routine/task.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

namespace {

std::string Capitalised(const std::string& name) {
    // Only ASCII case is changed here; other letters keep their case.
    std::string out = name;
    for (std::size_t i = 0; i < out.size(); ++i) {
        char& c = out[i];
        if (i == 0 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (i > 0 && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The length in bytes of the UTF-8 character at the front.
std::size_t FirstLength(const std::string& text) {
    if (text.empty()) return 0;
    const auto c = static_cast<unsigned char>(text[0]);
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    return std::min(n, text.size());
}

Entites::UnitViewSettings Look(const Models::Character& chr, const CompactEquip* equip) {
    auto byte = [](int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); };
    Entites::UnitViewSettings look;
    if (equip) {
        look.RightSet = equip->rightSet;
        look.LeftSet = equip->leftSet;
        look.BootsSet = equip->bootsSet;
        look.PantsSet = equip->pantsSet;
        look.BodySet = equip->bodySet;
        look.HandsSet = equip->handsSet;
        look.power = equip->power;
    }
    look.Gender = byte(chr.Gender);
    look.FaceType = byte(chr.Facetype);
    look.FaceColor = byte(chr.Facecolor);
    look.HairType = byte(chr.Hairtype);
    look.HairColor = byte(chr.Haircolor);
    look.Tatoo = byte(chr.Tatoo);
    look.BeardType = byte(chr.Beardtype);
    look.level = chr.Level;
    return look;
}

Task GoSceneLater(CharSelectionController* self) {
    co_await Seconds(1.0f);
    self->GoScene();
}

void Send(const ICommand& command) {
    if (auto* client = App::Client()) client->Send(command);
}

}  // namespace

int CharSelectionController::CardPower(const Models::Character& chr, const CompactEquip* equip) {
    return chr.Strength + chr.Constitution + chr.Intelligence + (equip ? equip->power : 0) + 300;
}

void CharSelectionController::Show(bool val) {
    shown = val;
    if (!val) return;
    deleteIndex = -1;
    Cards.clear();
    Powers.clear();
    const std::size_t count = std::min(chars.size(), static_cast<std::size_t>(maxChars));
    for (std::size_t i = 0; i < count; ++i) {
        const auto& chr = chars[i];
        Cards.push_back(chr ? Capitalised(chr->Name) : std::string());
        const CompactEquip* equip = i < equips.size() ? equips[i].get() : nullptr;
        Powers.push_back(chr ? std::to_string(CardPower(*chr, equip)) : std::string());
    }
    deleteButtons = count > 1;
    newCharacterShown = chars.size() < static_cast<std::size_t>(maxChars);
    previewed.clear();
    for (int i = static_cast<int>(count) - 1; i >= 0; --i) SelectChar(i);
}

void CharSelectionController::SelectChar(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= chars.size() || !chars[static_cast<std::size_t>(index)])
        return;
    lastSelect = index;
    const auto& chr = *chars[static_cast<std::size_t>(index)];
    const std::size_t n = FirstLength(chr.Name);
    first = chr.Name.substr(0, n);
    second = chr.Name.substr(n);
    previewed.push_back(index);
    if (auto* lobby = App::Manager<Managers::Lobby>())
        lobby->ShowUnit(chr.Gender, 0, -2.9f, CharCreationController::GetClassByName(chr.CharacterClass),
                        chr.Gender == 0 ? 1.28f : 1.15f, false);
    // The card's portrait wears the same look.
    Scene::Node* scene = CreationPreloader::instance ? CreationPreloader::instance->GetNode() : nullptr;
    if (Scene::Node* avatar = scene ? scene->Find(fmt::format("CharSelection/Content/Slot{}/Character/Character/Aver", index)) : nullptr) {
        const CompactEquip* equip = static_cast<std::size_t>(index) < equips.size() ? equips[static_cast<std::size_t>(index)].get() : nullptr;
        Managers::Visualizers::SetCharacterAvatarView(avatar, Look(chr, equip));
    }
}

void CharSelectionController::PlayCharacter() {
    if (lastSelect < 0 || static_cast<std::size_t>(lastSelect) >= chars.size()) return;
    SelectCharCommand command;
    command.charName = chars[static_cast<std::size_t>(lastSelect)]->Name;
    Send(command);
}

void CharSelectionController::Play() {
    if (auto* coordinator = CreationPreloader::instance) {
        coordinator->Invoke("GoScene", 1.0f, [this] { GoScene(); });
    } else {
        Routines::Shared().Start(GoSceneLater(this));
    }
    PlayCharacter();
}

void CharSelectionController::GoScene() { CanvasController::SetScreen("Lobby"); }

void CharSelectionController::DeleteChar(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= chars.size()) return;
    deleteIndex = index;
    deleteQuestion = DictCorrection::GetStr("hard_character_choice_text_207") + " " +
                     chars[static_cast<std::size_t>(index)]->Name + " " +
                     DictCorrection::GetStr("hard_character_choice_text_208");
}

void CharSelectionController::DeleteCharComfirmed(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= chars.size()) return;
    DeleteCharCommand command;
    command.charName = chars[static_cast<std::size_t>(index)]->Name;
    Send(command);
}
