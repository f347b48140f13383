// Connects the character messages of core to the lobby copy, the character
// screen and the GUI manager's windows.

#include "client/shell/creation_preloader.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "core/app.h"
#include "core/character_services.h"

namespace {

// Both managers are looked up on each call, not kept, so the bridge holds no pointer that could
// outlive them.
Managers::Lobby* Lobby() { return App::Manager<Managers::Lobby>(); }
Managers::GUI* Gui() { return App::Manager<Managers::GUI>(); }

// Where a manager is absent, its calls are ignored and the value is not stored for later.
class CharacterShellBridge : public CharacterServices::Client {
public:
    void SetAttribute(int code, int value) override {
        if (auto* lobby = Lobby()) lobby->SetAttribute(static_cast<Definitions::AttributeCode>(code), value);
    }
    void SetCurrencies(int gold, int crystal, int jetoni) override {
        if (auto* lobby = Lobby()) lobby->SetCurrencies(gold, crystal, jetoni);
    }
    void SetSkillsInfo(const CharacterServices::SkillList& skills) override {
        if (auto* lobby = Lobby()) lobby->SetSkillsInfo(skills);
    }
    // Without a lobby the answer is 0, so callers need no test of their own.
    int LobbyCharacter() override {
        auto* lobby = Lobby();
        return lobby ? lobby->Character : 0;
    }
    // Raises the lobby's event with the value; the bridge itself keeps no copy.
    void ShowPower(int power) override {
        if (auto* lobby = Lobby()) lobby->OnPowerShown.Invoke(power);
    }
    void ShowStrengthCoefficient(const std::string& text) override {
        if (auto* lobby = Lobby()) lobby->OnStrengthCoefficientShown.Invoke(text);
    }
    void SetContentLocked(std::int16_t locked) override {
        if (auto* gui = Gui()) gui->contentLocked = locked;
    }
    void SetTutor(int tutor) override {
        if (auto* gui = Gui()) gui->VideoWindow->tutor = tutor;
    }
    // The window is shown first and receives its amount afterwards.
    void ShowVideo(int amount) override {
        auto* gui = Gui();
        if (!gui) return;
        gui->VideoWindow->Show();
        gui->VideoWindow->Set(amount);
    }
    void ShowCharacterList(const std::vector<std::shared_ptr<Models::Character>>& chars,
                           const std::vector<std::shared_ptr<CompactEquip>>& equips) override {
        // Both lists must be in place before ReceivedChars, which takes no arguments and reads
        // these statics. They come from one message, so entry i stays the same character in both.
        CreationPreloader::chars = chars;
        CreationPreloader::equips = equips;
        CreationPreloader::ReceivedChars();
    }
    void CharacterCreated(int id, const std::string& account, const std::string& name, int classId, int gender,
                          int level, int power, bool staff, const Sys::DateTime& creation, int strengthCoefficient,
                          const std::shared_ptr<Models::Character>& charo, const std::shared_ptr<CompactEquip>& equipo,
                          int) override {
        // The screen change comes first and does not depend on the lobby manager; only the filling
        // of the lobby's character does. Null records are replaced by default ones because
        // SetCharacter is given values, and the unnamed last argument is ignored.
        CreationPreloader::CharacterCreated();
        auto* lobby = Lobby();
        if (!lobby) return;
        // A new character starts with 300 attribute points and without VIP.
        lobby->SetCharacter(id, account, name, classId, gender, level, power, staff, 300, false, strengthCoefficient,
                            creation, charo ? *charo : Models::Character(), equipo ? *equipo : CompactEquip());
    }
};

// The comma expression exists for its side effect: initialising this constant registers the
// bridge, without an explicit call from elsewhere. The registry receives ownership through the
// unique_ptr.
const bool registered = (CharacterServices::Register(std::make_unique<CharacterShellBridge>()), true);

}  // namespace
