/*
 * Fills the labyrinth's stage cards and turns the web answer into the numbers they need.
 * `ReadLabAnswer` parses the body, `LabKeys` adds up its keys and `FindLab` picks one stage's
 * entry. An entry and a sum are what `OneLab::Fill` takes to choose between an open and a locked
 * card. The filling methods bind the card's parts first, so they do not depend on the card having
 * woken.
 */
#include "client/windows/labirint_window_view.h"

#include "client/shell/dict_correction.h"
#include "core/app.h"
#include "persistence/definitions/definitions_holder.h"
#include "persistence/models/direct_answers.h"
#include "platform/json/json.h"
#include "platform/scene/resources.h"

#include <algorithm>

namespace Windows {

// Each part is looked up while its handle is empty, so handles set beforehand survive and repeated
// calls do little work.
void OneLab::Bind() {
    auto* node = GetNode();
    const auto image = [node](const char* path) -> UI::Image* {
        auto* n = node->Find(path);
        return n ? n->GetComponent<UI::Image>() : nullptr;
    };
    const auto text = [node](const char* path) -> UI::Text* {
        auto* n = node->Find(path);
        return n ? n->GetComponent<UI::Text>() : nullptr;
    };
    if (keys.empty())
        if (auto* row = node->Find("Keys"))
            for (std::size_t i = 0; i < row->ChildCount(); ++i) keys.emplace_back(row->Child(i));
    if (!pic) pic = image("Pic");
    if (!rewardPic) rewardPic = image("RewardPic");
    if (!headerImg) headerImg = image("HeaderImg");
    if (!mainImg) mainImg = image("MainImg");
    if (!header) header = text("HeaderBar/Header");
    if (!num) num = text("Num");
    if (!needMore) needMore = text("NeedMore");
    if (!notReady) notReady = node->Find("NotReady");
    if (!pereg) pereg = node->Find("Pereg");
    if (!rewardo)
        if (auto* n = node->Find("RewardPic")) rewardo = n->GetComponent<UI::Button>();
}

void OneLab::Update() {
    auto* node = GetNode();
    auto* parent = node->Parent();
    // Of five cards in "Content" the first four show this node and the last does not, as 4 + 1 is
    // not below 5. It is worked out every frame, so it stays right when cards are added or moved.
    if (auto* p = pereg.Get())
        p->SetActive(parent && parent->Name() == "Content" && node->SiblingIndex() + 1 < static_cast<int>(parent->ChildCount()));
}

void OneLab::Fill(const Definitions::MapCheckoutAtlas& map, const Managers::LabData* lab, int sum) {
    Bind();
    if (auto* n = notReady.Get())
        if (auto* t = n->Find("Text"))
            if (auto* text = t->GetComponent<UI::Text>()) text->text = DictCorrection::GetStr("hard_labyrinth_text_196");
    GetNode()->SetActive(true);
    if (auto* t = num.Get()) t->text = std::to_string(map.LevelNumber);
    const auto* definitions = App::Definitions();
    if (auto* t = header.Get()) {
        t->text.clear();
        if (definitions)
            for (const auto& level : definitions->MapLevels)
                if (level.ID == map.Level) t->text = level.Name;
    }
    // A key's first child is its filled look and the second its empty one. A row with fewer than
    // three keys is fine, as missing ones are skipped.
    const auto mark = [this](std::size_t i, bool filled, bool empty) {
        if (i >= keys.size() || !keys[i]) return;
        if (auto* f = keys[i]->Child(0)) f->SetActive(filled);
        if (auto* e = keys[i]->Child(1)) e->SetActive(empty);
    };
    // An entry for the stage opens the card whatever the sum. Without one the sum decides: against
    // a requirement of 12, a sum of 9 keeps the card locked and shows 3 missing, while 12 opens it
    // with no key filled.
    if (lab || map.Requirement - sum <= 0) {
        locked = 0;
        if (auto* t = needMore.Get()) t->GetNode()->SetActive(false);
        const int filled = lab ? lab->value : 0;
        // A value of 2 fills keys 0 and 1 and leaves key 2 empty.
        for (std::size_t i = 0; i < 3; ++i) mark(i, static_cast<int>(i) < filled, static_cast<int>(i) >= filled);
        if (auto* p = pic.Get()) p->sprite = Scene::Resources::Instance().LoadSprite(map.Icon);
        const bool rewardKnown = definitions && definitions->ItemTypes.Get(map.Reward);
        if (auto* r = rewardPic.Get()) r->GetNode()->SetActive(rewardKnown);
    } else {
        // A locked card shows neither look of its keys.
        for (std::size_t i = 0; i < 3; ++i) mark(i, false, false);
        if (auto* t = needMore.Get()) {
            t->GetNode()->SetActive(true);
            t->text = "<color=#aeacb0>" + DictCorrection::GetStr("hard_labyrinth_text_197") + "</color> " +
                      std::to_string(map.Requirement - sum);
        }
        locked = 1;
        if (auto* r = rewardPic.Get()) r->sprite = noReward;
        if (auto* p = pic.Get()) p->sprite = main.empty() ? nullptr : main.front();
    }
    if (auto* t = header.Get())
        if (auto* parent = t->GetNode()->Parent()) parent->SetActive(false);
}

void OneLab::FillRed(int u) {
    Bind();
    // An index outside the list gives a null sprite instead of reading past the end; the two lists
    // may differ in length.
    const auto at = [u](const std::vector<Scene::SpritePtr>& sprites) {
        return u >= 0 && u < static_cast<int>(sprites.size()) ? sprites[static_cast<std::size_t>(u)] : nullptr;
    };
    if (auto* i = headerImg.Get()) i->sprite = at(headers);
    if (auto* i = mainImg.Get()) i->sprite = at(main);
    if (auto* n = notReady.Get()) n->SetActive(u == 1);
}

void LabirintWindowView::Bind() {
    if (!content) content = GetNode()->Find("Content");
    if (!cardAmount)
        if (auto* n = GetNode()->Find("CardAmount")) cardAmount = n->GetComponent<UI::Text>();
}

std::shared_ptr<Managers::LabResponse> ReadLabAnswer(std::string_view body) {
    auto value = Json::Parse(body);
    if (!value || !value->is_object()) return nullptr;
    auto answer = std::make_shared<Managers::LabResponse>();
    // Member names must match in case as well; the binder is told not to ignore it.
    Json::BindOptions exact;
    exact.ignoreCase = false;
    if (!Json::Bind(*value, *answer, nullptr, exact)) return nullptr;
    // A value of 7 becomes 3 and -1 becomes 0, so readers of the entries can rely on the range.
    for (auto& entry : answer->data) entry.value = std::clamp(entry.value, 0, 3);
    return answer;
}

// Capped again because an answer need not come from `ReadLabAnswer`: values 3, 5 and -1 add up to
// 3 + 3 + 0 = 6.
int LabKeys(const Managers::LabResponse& answer) {
    int keys = 0;
    for (const auto& entry : answer.data) keys += std::clamp(entry.value, 0, 3);
    return keys;
}

}  // namespace Windows

namespace Windows {

// The first match wins. The pointer leads into the answer's own list, so it is valid while that
// answer lives and its list is unchanged.
const Managers::LabData* FindLab(const Managers::LabResponse* answer, int stage) {
    if (!answer) return nullptr;
    for (const auto& entry : answer->data)
        if (entry.level == stage) return &entry;
    return nullptr;
}

}  // namespace Windows
