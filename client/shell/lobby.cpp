#include "client/shell/lobby.h"

#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/device/platform_info.h"
#include "platform/device/preferences.h"
#include "platform/log/log.h"
#include "platform/loop/engine.h"

#include <algorithm>

namespace Managers {

void Lobby::SetCharacter(int id, const std::string& accountName, const std::string& name, int charClass, int gender,
                         int level, int power, bool staff, int ap, bool vip, int strengthCoef,
                         const Sys::DateTime& creationDate, const Models::Character&, const CompactEquip&) {
    creation = creationDate;
    if (!accountName.empty()) AccName = accountName;
    StrengthCoefficient = strengthCoef;
    Character = id;
    Staff = staff;
    Name = name;
    Vip = vip;
    AP = ap;
    Class = charClass;
    Gender = gender;
    OnCharacterSet.Invoke(level, power);
    OnStrengthCoefficientShown.Invoke(std::to_string(StrengthCoefficient));
}

int Lobby::CoinCount() const {
    for (const auto& p : Properties)
        if (p.Prototype == 431) return p.Amount;
    return 0;
}

void Lobby::SetProperty(const Models::Property& property) {
    Log::Info("---- change prop {} {} {}", property.Prototype, property.Index, property.Slot);
    RemoveProperty(property.Index);
    Properties.push_back(property);
    OnSetProperty.Invoke(property);
}

void Lobby::SetCurrencies(int gold, int crystal, int) {
    Jetoni = CoinCount();
    Gold = gold;
    Crystal = crystal;
    OnCurrenciesSet.Invoke(Gold, Crystal, Jetoni);
}

Models::Attribute* Lobby::FindAttribute(::Definitions::AttributeCode key) const {
    for (const auto& a : Attributes)
        if (a && a->Code == key) return a.get();
    return nullptr;
}

int Lobby::Attribute(::Definitions::AttributeCode key, bool getMaxValue) const {
    const auto* a = FindAttribute(key);
    return a ? a->Get(getMaxValue) : 0;
}

void Lobby::SetAttribute(::Definitions::AttributeCode key, int value) {
    if (key == ::Definitions::AttributeCode::Power && noUpdate) {
        lastPowerTime = static_cast<float>(Engine::Instance().Time());
        lastPowerValue = value;
        return;
    }
    auto* attribute = FindAttribute(key);
    if (attribute) {
        attribute->Value.SetValue(value);
    } else {
        const auto* document = App::Definitions();
        const ::Definitions::Attribute* definition =
            document ? document->Attributes.Find([&](const ::Definitions::Attribute& a) { return a.Key == key; })
                     : nullptr;
        auto created = definition ? std::make_shared<Models::Attribute>(*definition, value, definition->Name(),
                                                                        definition->Hint())
                                  : std::make_shared<Models::Attribute>(key, value);
        Attributes.push_back(created);
        attribute = created.get();
    }
    OnAttributeSet.Invoke(*attribute);
}

void Lobby::SetSkillsInfo(const std::vector<std::shared_ptr<Models::SkillInfo>>& skills) {
    Skills = skills;
    OnSkillsSet.Invoke(Skills);
}

void Lobby::RemoveProperty(int index) {
    auto found = std::find_if(Properties.begin(), Properties.end(),
                              [index](const Models::Property& p) { return p.Index == index; });
    if (found == Properties.end()) return;
    Properties.erase(found);
    OnRemoveProperty.Invoke(index);
}

std::string Lobby::Language() {
    auto& preferences = Device::Preferences::Shared();
    if (preferences.HasKey("lang")) {
        language = preferences.GetString("lang");
        return language;
    }
    language = Device::Platform::systemLanguage == Device::SystemLanguage::Russian ? "ru" : "en";
    preferences.SetString("lang", language);
    return language;
}

void Lobby::SetLanguage(const std::string& value) {
    Device::Preferences::Shared().SetString("lang", value);
    language = value;
}

}  // namespace Managers
