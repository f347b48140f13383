/*
 * Keeps the music and interface sounds in step with two stored preferences. Start writes missing
 * defaults and applies the music switch; Update then polls the preferences every frame, so a
 * settings screen needs only to store a new value. The static Sound reaches the emitters through
 * the instance that Awake sets and OnDestroy clears.
 */
#include "client/battle/music_control.h"

#include "platform/device/preferences.h"
#include "platform/log/log.h"
#include "platform/media/audio.h"
#include "platform/scene/node.h"
#include "platform/scene/world.h"

namespace {

// The first object of that name in any loaded scene.
Scene::Node* FindByName(std::string_view name) {
    // The walk goes on through all nodes after a match, so the test on found is what keeps the
    // first one.
    Scene::Node* found = nullptr;
    Scene::World::Instance().WalkAll([&](Scene::Node& node) {
        if (!found && node.Name() == name) found = &node;
    });
    return found;
}

}  // namespace

// The rows have to stay in the order of Click, because Sound uses the enum value as index into
// both this table and emitters. Click::Money is 3 and so gives the row "genericCoin".
const std::array<MusicControl::ClickInfo, MusicControl::ClickCount>& MusicControl::Clicks() {
    static const std::array<ClickInfo, ClickCount> clicks{{
        {"genericClick", "~~~ClickGeneric"},
        {"genericPlay", "~~~ClickPlay"},
        {"genericBuild", "~~~ClickBuild"},
        {"genericCoin", "~~~ClickMoney"},
        {"genericCrystal", "~~~ClickCrystal"},
        {"genericChest", "~~~ClickChest"},
        {"genericOpenChest", "~~~ClickOpenChest"},
        {"genericLuckyStart", "~~~ClickLuckyStart"},
        {"genericPartyNotif", "~~~ClickPartyNotif"},
        {"genericPowerCount", "~~~ClickPowerCount"},
        {"genericRoundWin", "~~~ClickRoundWin"},
        {"genericRoundLose", "~~~ClickRoundLose"},
        {"genericShankSuc", "~~~ClickShankSuc"},
        {"genericShankFail", "~~~ClickShankFail"},
        {"genericArena", "~~~ClickArena"},
        {"genericShop", "~~~ClickShop"},
        {"genericSkilltree", "~~~ClickSkilltree"},
        {"genericSmithy", "~~~ClickSmithy"},
        {"genericSkillImprove", "~~~ClickSkillImprove"},
        {"genericGearImprove", "~~~ClickGearImprove"},
        {"genericAchieveClick", "~~~ClickAchieve"},
        {"genericImprovement", "~~~ClickImprovement"},
    }};
    return clicks;
}

const std::array<std::string_view, 5>& MusicControl::MusicObjects() {
    static const std::array<std::string_view, 5> names{"snd_music_city01", "snd_music_level01", "snd_music_menu",
                                                        "snd_music_city", "snd_music_map"};
    return names;
}

// Click::Count is not a valid argument, as it indexes one past the end of the table. The log line
// comes before the checks, so a muted click is logged too.
void MusicControl::Sound(Click click) {
    const auto index = static_cast<std::size_t>(click);
    Log::Info("{0}", Clicks()[index].log);
    if (sndEff == 0 || !instance) return;
    if (auto* emitter = instance->emitters[index].Get()) emitter->Play();
}

void MusicControl::DoMusic(int val) {
    for (std::string_view name : MusicObjects()) {
        Scene::Node* node = FindByName(name);
        if (!node) continue;
        auto* emitter = node->GetComponent<Media::StudioEventEmitter>();
        if (!emitter) continue;
        // Switching on also enables these two emitters; switching off leaves the enabled state
        // alone and just sets the volume to 0.
        if (val > 0 && (name == "snd_music_menu" || name == "snd_music_city")) emitter->SetEnabled(true);
        // The switch value doubles as the volume, 0 or 1.
        emitter->EnsureInstance()->SetVolume(static_cast<float>(val));
    }
}

void MusicControl::Awake() { instance = this; }

void MusicControl::Start() {
    auto& prefs = Device::Preferences::Shared();
    // Defaults are stored, not just assumed, so that other readers of the preferences find a
    // value.
    if (!prefs.HasKey("music")) prefs.SetInt("music", 1);
    if (!prefs.HasKey("sound")) prefs.SetInt("sound", 1);
    sndMusic = prefs.GetInt("music", 1);
    sndEff = prefs.GetInt("sound", 1);
    DoMusic(sndMusic);
}

void MusicControl::Update() {
    const auto& prefs = Device::Preferences::Shared();
    const int music = prefs.GetInt("music", 1);
    // The comparison needs the old sndMusic, so it is stored afterwards. This limits the search
    // through the scenes in DoMusic to frames where the switch changed.
    if (music != sndMusic) DoMusic(music);
    sndMusic = music;
    sndEff = prefs.GetInt("sound", 1);
}

void MusicControl::OnDestroy() {
    // If another switchboard has taken over the instance in its Awake, the end of this one must
    // not clear it.
    if (instance == this) instance = nullptr;
}
