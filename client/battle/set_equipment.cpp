/*
 * Turns the template's flags and style names into lists of slot and attachment pairs, then applies
 * them to the figure's skeleton. Dress only decides and touches no scene object, while Start finds
 * the skeleton and applies the result. The flags are tested in a fixed order: pyromancer, black
 * knight, rat catcher, captain, commander, then the sub-style, and the first that is set decides
 * the look. Order inside the lists matters too, because a slot can be named more than once.
 */
#include "client/battle/set_equipment.h"

#include "client/battle/entity_visualizer.h"

namespace {

using Slots = SetEquipment::Slots;

// The eleven slots whose attachment is "body/" + slot + a suffix.
void SuffixedSlots(Slots& shown, const std::string& suffix) {
    // Appends, so entries already in the list are applied first. With "_fire" the slot r_glove
    // gets "body/r_glove_fire".
    for (const char* slot : {"r_scapular", "l_scapular", "r_shoulder", "l_shoulder", "r_glove", "l_glove", "r_weapon",
                             "l_weapon", "pants", "r_pantleg", "l_pantleg"}) {
        shown.emplace_back(slot, std::string("body/") + slot + suffix);
    }
}

// The pyromancer's look, and the rat catcher's with "_rat".
void ThemedLook(Slots& shown, Slots& hidden, const std::string& suffix) {
    // Assigning replaces whatever the list held, so this must come before the appending calls. The
    // face takes no suffix and is the same in both looks.
    shown = {{"helmet", "body/helmet" + suffix}, {"face", "face/face_h1_06"}, {"armor", "body/armor" + suffix}};
    SuffixedSlots(shown, suffix);
    // Boots stay out of the shared loop because the slot is r_boots but the attachment is r_boot.
    shown.emplace_back("r_boots", "body/r_boot" + suffix);
    shown.emplace_back("l_boots", "body/l_boot" + suffix);
    hidden = {{"hair", "hair/hair01_01"},
              {"eyelid", "face/eyelid_h1_01"},
              {"eyebrow", "hair/eyebrow_h1_04"},
              {"jaw1", "face/jaw_t"},
              {"jaw2", "face/jaw_b"}};
}

}  // namespace

// The lists are emptied first because the styled path below only appends; reused lists would
// otherwise carry over an earlier look.
void SetEquipment::Dress(Slots& shown, Slots& hidden, bool& crown) const {
    shown.clear();
    hidden.clear();
    crown = false;
    // The three themed looks return early, so style, subStyle and useCrown have no effect on them.
    if (isPyromancer) return ThemedLook(shown, hidden, "_fire");
    if (isBlackKnight) {
        shown = {{"helmet", "body/helmet_knight"}, {"face", "face/face_knight"}, {"armor", "body/armor_knight"}};
        SuffixedSlots(shown, "_knight");
        shown.insert(shown.end(), {{"r_boots", "body/r_boot_knight"},
                                   {"l_boots", "body/l_boot_knight"},
                                   {"b_mantle", "body/mantle2_knight"},
                                   {"t_mantle", "body/mantle_knight"}});
        hidden = {{"hair", "hair/eyebrow_h1_01"},
                  {"eyelid", "face/eyelid_h1_01"},
                  {"eyebrow", "hair/eyebrow_h1_01"},
                  {"jaw3", "face/jaw_t"},
                  {"jaw4", "face/jaw_b "}};
        return;
    }
    if (isRatcatcher) return ThemedLook(shown, hidden, "_rat");
    // The body pieces of a plain figure, each attachment being a prefix plus the style: style "05"
    // puts "body/r_boot05" in the slot r_boots. The table pairs slots with prefixes because some
    // names differ, such as t_mantle with "body/mantle".
    for (const auto& [slot, prefix] : Slots{{"r_glove", "body/r_glove"},     {"r_weapon", "body/r_weapon"},
                                            {"r_scapular", "body/r_scapular"}, {"r_shoulder", "body/r_shoulder"},
                                            {"t_mantle", "body/mantle"},       {"armor", "body/armor"},
                                            {"r_boots", "body/r_boot"},        {"r_pantleg", "body/r_pantleg"},
                                            {"pants", "body/pants"},           {"l_boots", "body/l_boot"},
                                            {"l_pantleg", "body/l_pantleg"},   {"l_glove", "body/l_glove"},
                                            {"l_weapon", "body/l_weapon"},     {"l_scapular", "body/l_scapular"},
                                            {"l_shoulder", "body/l_shoulder"}}) {
        shown.emplace_back(slot, prefix + style);
    }
    if (isCaptain) {
        // The r_weapon entry follows the styled one from the loop above, so the captain's weapon
        // is applied after it.
        shown.insert(shown.end(), {{"face", "face/face_commander2"},
                                   {"jaw3", "face/jaw_t_commander"},
                                   {"eyebrow", "face/eyebrow_commander2"},
                                   {"eyelid", "face/eyelid_commander2"},
                                   {"jaw4", "jaw_b_commander"},
                                   {"r_weapon", "body/r_weapon03"}});
        hidden = {{"hair", "hair/hair01_01"}, {"helmet", "body/l_pantleg"}};
        return;
    }
    // Set after the captain has returned, so useCrown counts for commanders and plain figures but
    // not for a captain.
    crown = useCrown;
    // A commander's head replaces the sub-style's, so subStyle is not looked at here. A figure
    // that matches none of these branches keeps just the styled body pieces.
    if (isCommander) {
        shown.insert(shown.end(), {{"face", "face/face_commander"},
                                   {"jaw3", "face/jaw_t_commander"},
                                   {"eyebrow", "face/eyebrow_commander"},
                                   {"eyelid", "face/eyelid_commander"},
                                   {"jaw4", "jaw_b_commander"}});
        hidden = {{"hair", "body/l_boot"}, {"helmet", "body/l_pantleg"}};
    } else if (style == "05" && (subStyle == "warrior" || subStyle == "warlock")) {
        // In style "05" warrior and warlock share one head, and the hair is hidden. In the other
        // styles the next branch picks face and hair by sub-style and hides nothing.
        shown.insert(shown.end(), {{"face", "face/face_h2_05"},
                                   {"eyelid", "face/eyelid_h2_05"},
                                   {"eyebrow", "face/eyebrow_h2_05"},
                                   {"jaw3", "face/jaw_t"},
                                   {"jaw4", "face/jaw_b"},
                                   {"helmet", "body/helmet"}});
        hidden = {{"hair", "body/l_boot"}};
    } else if (subStyle == "warrior" || subStyle == "warlock") {
        const bool warrior = subStyle == "warrior";
        shown.insert(shown.end(), {{"face", warrior ? "face/face_h1_06" : "face/face_h3_06"},
                                   {"eyelid", warrior ? "face/eyelid_h1_06" : "face/eyelid_h3_06"},
                                   {"eyebrow", warrior ? "face/eyebrow_h1_03" : "face/eyebrow_h3_03"},
                                   {"hair", warrior ? "hair/hair04_03" : "hair/hair05_03"},
                                   {"jaw3", "face/jaw_t"},
                                   {"jaw4", "face/jaw_b"},
                                   {"helmet", "body/bandit_mask"}});
    }
}

void SetEquipment::Start() {
    // A skeleton set by the template wins; otherwise the first child is tried. If neither gives
    // one, the figure is left as it is.
    if (!skeleton) {
        Scene::Node* first = GetNode()->Child(0);
        skeleton = first ? first->GetComponent<Media::SkeletonAnimation>() : nullptr;
    }
    auto* body = skeleton.Get();
    if (!body) return;
    Slots shown, hidden;
    bool crown = false;
    Dress(shown, hidden, crown);
    for (const auto& [slot, attachment] : shown) Entites::SetSlotAttachment(body->skeleton, slot, attachment, true);
    for (const auto& [slot, attachment] : hidden) Entites::SetSlotAttachment(body->skeleton, slot, attachment, false);
    // Comes last because the helmet slot may already have been shown or hidden by the lists: a
    // commander hides it, a warrior fills it with a helmet or mask.
    if (crown) Entites::SetSlotAttachment(body->skeleton, "helmet", "body/crown", true);
}
