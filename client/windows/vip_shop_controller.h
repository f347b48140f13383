#pragma once
// The VIP shop, as far as the dialogs and the VIP messages reach it.
// Pending: the shop's screen comes with the character and world windows;
// it keeps what it is told.

#include "client/shell/fader.h"
#include "economy/models/free_lots.h"
#include "platform/scene/ref.h"

#include <memory>
#include <vector>

class VipShopController {
public:
    // The shop's page to open on; 0 the first.
    static inline int stageClick = 0;
    // The shop of the open screen; null while none is open.
    static inline VipShopController* Instance = nullptr;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        stageClick = 0;
        Instance = nullptr;
    }

    void ReceiveCats(const std::vector<int>& categories) { cats = categories; }
    void ReceiveVipInfo(int time, bool update) {
        vipTime = time;
        vipUpdated = update;
    }
    void ReceiveFreeChests(const std::shared_ptr<FreeChestResponce>& lots) { freeChests = lots; }

    // The VIP page with the character's VIP status is shown. Pending: the
    // page itself; the shop's pages set this as they switch.
    bool statusShown = false;

    // The screen's cover, when it has one.
    Scene::Ref<Fader> fader;
    std::vector<int> cats;
    int vipTime = 0;
    bool vipUpdated = false;
    std::shared_ptr<FreeChestResponce> freeChests;
};
