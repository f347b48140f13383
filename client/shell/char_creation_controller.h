#pragma once
// The character screen's creation panel: two playable classes (two more
// shown locked), gender and four look choices, the name with its filter,
// and the creation command. Its view lives in the "Creation" scene.

#include "core/models/character.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

#include <array>
#include <string>

class CharCreationController {
public:
    static constexpr std::array<const char*, 2> charTypes = {"warlock", "Knight"};
    static constexpr std::array<int, 4> charClasses = {11, 10, 9, 8};
    static constexpr std::array<const char*, 4> dictNames = {"create_rogue_name", "create_warrior_name",
                                                             "create_rogue_name", "create_warrior_name"};
    static constexpr std::array<const char*, 4> dictDescr = {"create_rogue_text", "create_warrior_text",
                                                             "create_rogue_text", "create_warrior_text"};
    static constexpr std::array<const char*, 4> hintDescr = {"create_archer_text_block", "create_wizard_text_block",
                                                             "create_archer_text_block", "create_wizard_text_block"};
    static constexpr std::array<const char*, 5> prefNames = {"create_gender_", "create_male_face_",
                                                             "create_male_bodycolor_", "create_male_hairstyle_",
                                                             "create_male_hairstylecolor_"};
    static constexpr std::array<const char*, 5> addPrefNames = {"create_gender_", "create_female_face_",
                                                                "create_female_bodycolor_", "create_female_hairstyle_",
                                                                "create_female_hairstylecolor_"};
    static constexpr std::array<int, 5> maxPrefs = {2, 4, 8, 9, 6};
    // The input's limit, in UTF-16 units as the server counts.
    static constexpr int NameLimit = 12;

    // The default names of the random-name button.
    static inline std::array<std::string, 4> rndNames = {"Dusk", "Warden", "Ember", "Raven"};
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        rndNames = {"Dusk", "Warden", "Ember", "Raven"};
    }

    // The panel's parts in the scene; without them the choices still work.
    void Bind(Scene::Node* panel);
    // Showing runs the opening steps.
    void Show(bool val);
    bool IsShown() const { return shown; }
    // A new account has no character to go back to.
    bool BackButtonShown = true;

    void ClickClass(int index);
    void ClickNext(int index);
    void ClickPrev(int index);
    void RandomizePrefs(bool force);
    void RandomizeName();
    void NameChanged(const std::string& nm);
    // Keeps Russian and Latin letters, digits and blanks, and writes the
    // result back to the input.
    void FilterName();
    static std::string Filtered(const std::string& text);
    void CreateChar();
    // The record CreateChar sends.
    Models::Character Record() const;
    static int GetClassByName(const std::string& nm);
    // The caption key of choice i ("create_female_hairstyle_5").
    std::string DictKey(int index) const;
    std::string GetDictValue(int index) const;
    void FillFromPrefs();
    // The locked-class hint for `showTime` seconds; CloseHint hides it.
    void SetContent(const std::string& hint, float showTime);
    void CloseHint();
    // Hides the hint once its time has run out.
    void Update(float dt);

    std::string charName;
    int selectedClass = -1;
    int maxSelected = 2;
    int maxChars = 4;
    bool shouldRecreate = false;
    std::array<int, 5> prefs = {0, 1, 1, 1, 1};
    bool nameCh = false;
    // The hint bubble: its text and the time it has left.
    std::string hintText;
    bool hintShown = false;
    float hintLeft = 0;
    // Each preview rebuild, for the preview's tests.
    int previewBuilds = 0;
    // The captions of the five choices as last filled.
    std::array<std::string, 5> captions;

    Scene::Ref<Scene::Node> panel;
    Scene::Ref<UI::InputField> input;
    Scene::Ref<UI::Button> createButton;
    Scene::Ref<UI::Button> backButton;
    Scene::Ref<UI::Button> randomNameButton;
    Scene::Ref<UI::Button> randomizePrefButton;
    Scene::Ref<UI::Text> charClass;
    Scene::Ref<UI::Text> charDescription;
    Scene::Ref<UI::Image> charIcon;
    Scene::Ref<UI::Image> charDiag;
    // The sprites of the class icon and diagram, by class index.
    std::array<std::string, 4> classIcons = {"Icons/Classes/warlock", "Icons/Classes/knight", "Icons/Classes/archer",
                                             "Icons/Classes/wizard"};
    std::array<std::string, 4> classDiagr = {"Icons/Classes/warlock_diag", "Icons/Classes/knight_diag",
                                             "Icons/Classes/archer_diag", "Icons/Classes/wizard_diag"};
    std::array<Scene::Ref<UI::Button>, 5> changeButtonNext;
    std::array<Scene::Ref<UI::Button>, 5> changeButtonPrev;
    std::array<Scene::Ref<UI::Text>, 5> prefTexts;
    // The class buttons; each has its state objects 0 selected, 1
    // selectable, 2 locked.
    std::array<Scene::Ref<UI::Button>, 4> charClassButtons;
    Scene::Ref<Scene::Node> hintObj;
    void UnlockChars();
    void ClearClasses();
    void SetClassState(int t, int index);

private:
    bool shown = false;
};
