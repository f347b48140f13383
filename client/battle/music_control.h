#pragma once
// The sound switchboard: the "music" and "sound" switches (1 or 0), the
// music switch applied to the scene's music objects, and the interface
// sounds. Every interface sound writes its log line; it plays only while
// the sound switch is on and the switchboard is in the scene.

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <array>
#include <string_view>

namespace Media {
class StudioEventEmitter;
}

class MusicControl : public Scene::Component {
public:
    static inline MusicControl* instance = nullptr;
    static inline int sndMusic = 1;
    static inline int sndEff = 1;
    // Back to the values of a fresh process; each test starts from them.
    static void ResetStatics() {
        instance = nullptr;
        sndMusic = 1;
        sndEff = 1;
    }

    enum class Click {
        Generic, Play, Build, Money, Crystal, Chest, OpenChest, LuckyStart, PartyNotif, PowerCount, RoundWin,
        RoundLose, ShankSuc, ShankFail, Arena, Shop, Skilltree, Smithy, SkillImprove, GearImprove, Achieve,
        Improvement, Count
    };
    static constexpr std::size_t ClickCount = static_cast<std::size_t>(Click::Count);
    // The emitter's object name on the scene, and the log text.
    struct ClickInfo {
        std::string_view emitter;
        std::string_view log;
    };
    static const std::array<ClickInfo, ClickCount>& Clicks();
    // The music objects the switch applies to, in order.
    static const std::array<std::string_view, 5>& MusicObjects();

    // One emitter per interface sound, in the order of Click.
    std::array<Scene::Ref<Media::StudioEventEmitter>, ClickCount> emitters;

    static void Sound(Click click);
    static void GenericClick() { Sound(Click::Generic); }
    static void PlayClick() { Sound(Click::Play); }
    static void BuildClick() { Sound(Click::Build); }
    static void MoneyClick() { Sound(Click::Money); }
    static void CrystalClick() { Sound(Click::Crystal); }
    static void ChestClick() { Sound(Click::Chest); }
    static void OpenChestClick() { Sound(Click::OpenChest); }
    static void LuckyStartClick() { Sound(Click::LuckyStart); }
    static void PartyNotifClick() { Sound(Click::PartyNotif); }
    static void PowerCountClick() { Sound(Click::PowerCount); }
    static void RoundWinClick() { Sound(Click::RoundWin); }
    static void RoundLoseClick() { Sound(Click::RoundLose); }
    static void ShankSucClick() { Sound(Click::ShankSuc); }
    static void ShankFailClick() { Sound(Click::ShankFail); }
    static void ArenaClick() { Sound(Click::Arena); }
    static void ClickShop() { Sound(Click::Shop); }
    static void ClickSkilltree() { Sound(Click::Skilltree); }
    static void ClickSmithy() { Sound(Click::Smithy); }
    static void SkillImproveClick() { Sound(Click::SkillImprove); }
    static void GearImproveClick() { Sound(Click::GearImprove); }
    static void AchieveClick() { Sound(Click::Achieve); }
    static void ClickImprovement() { Sound(Click::Improvement); }

    static void DoMusic(int val);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};
