#pragma once
// The developer console of the client: a text field, toggled by the
// back-quote key, that turns "key=value" lines into operator commands. It
// gives no right of its own: the server runs them for staff only.

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace UI {
class InputField;
}

class CheatConsole : public Scene::Component {
public:
    static inline CheatConsole* instance = nullptr;
    // The template of its field.
    static constexpr const char* Template = "Widgets/CheatConsole";

    Scene::Ref<UI::InputField> cheat;
    bool isActive = false;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Shows or hides the field.
    void Toggle();
    // One finished line of the field.
    void Sended(const std::string& text);

    // A whole number as the console reads one: spaces around an optional
    // sign and decimal digits, within 32 bits.
    static std::optional<std::int32_t> WholeNumber(std::string_view text);

private:
    void Hide();
};
