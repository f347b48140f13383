#pragma once
// The interface sounds, as far as the input manager and the popup play
// them. Pending: the emitters come with the battle sound; each operation
// writes its log line.

#include "platform/log/log.h"

class MusicControl {
public:
    static void GenericClick() { Log::Info("~~~ClickGeneric"); }
    static void PlayClick() { Log::Info("~~~ClickPlay"); }
    static void BuildClick() { Log::Info("~~~ClickBuild"); }
    static void PartyNotifClick() { Log::Info("~~~ClickPartyNotif"); }
    static void MoneyClick() { Log::Info("~~~ClickMoney"); }
    static void CrystalClick() { Log::Info("~~~ClickCrystal"); }
};
