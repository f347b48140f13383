#pragma once
// The client's location tracker: every frame it measures which screen or
// window the player is in, keeps the history of locations entered and
// reports each opening and closing with the time spent.

#include "platform/scene/component.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

class LocationController : public Scene::Component {
public:
    static inline LocationController* instance = nullptr;

    // The locations in the order they are examined.
    static constexpr std::array<const char*, 15> Keys = {
        "lobby", "arena", "ability", "ratings",      "character", "chat",     "promo",  "blacksmith",
        "shop",  "map",   "chests",  "achievements", "dialogue",  "battle",   "vip"};

    // Locations entered, oldest first; the first entry "zero" is never removed.
    std::vector<std::string> history{"zero"};
    // Each location's value at the last frame, this frame, and its measure;
    // "0" is "not there".
    std::map<std::string, std::string> checks;
    std::map<std::string, std::string> checkTemp;
    std::map<std::string, std::function<std::string()>> checkAction;
    float stayTime = 0;

    LocationController();
    void Awake() override;
    void OnDestroy() override;
    // Steps once the GUI manager exists.
    void Update() override;
    // One frame of `frameTime` seconds.
    void Step(float frameTime);

    // The last location entered; "vip" as "vip_" and its section.
    std::string GetCurrent() const;

    // The VIP shop's section: "status" while its status part shows, else by
    // its last pressed stage; "0" for any other stage or without the shop.
    static std::string VipSection(bool shopExists, bool statusShown, int stageClick);
};
