/*
 * Server halves of the attribute and skill commands, followed by the client halves of the events
 * that show their results. A command finds the sender's account and character, checks the request
 * against the server's own definitions and balances, changes the live character, and then stores
 * it or queues a power recalculation. A request that fails a check returns without an answer. The
 * client events copy their values into the lobby and into those windows that exist.
 */
#include "core/messages/progression.h"

#include "battle/bots.h"
#include "client/shell/gui.h"
#include "client/shell/lobby.h"
#include "client/shell/video_window_controller.h"
#include "client/widgets/lobby_widgets.h"
#include "client/windows/arena_window_controller.h"
#include "client/windows/map_window_controller.h"
#include "core/app.h"
#include "core/characters.h"
#include "core/entities/account.h"
#include "core/entities/character.h"
#include "core/players.h"
#include "economy/models/properties_holder.h"
#include "economy/power.h"
#include "economy/properties.h"
#include "economy/statistics.h"
#include "persistence/database.h"
#include "persistence/definitions/definitions_holder.h"
#include "platform/loop/wall_clock.h"

#include <algorithm>

using Code = Definitions::AttributeCode;

namespace {

// True only when both are present, so a signed-in account with no current character is refused
// like an unknown connection.
struct Sender {
    std::shared_ptr<Entites::Account> account;
    std::shared_ptr<Entites::Character> character;
    explicit operator bool() const { return account && character; }
};

// The character comes from the connection's account and never from the command, so a sender can
// only change its own.
Sender Find(const Net::ConnectionPtr& connection) {
    auto* players = App::Manager<Managers::Players>();
    auto account = players ? players->GetAccount(connection) : nullptr;
    if (!account) return {};
    return {account, account->CurrentCharacter()};
}

Managers::Database* Database() { return App::Manager<Managers::Database>(); }

// Writes the whole character model; without a database the change stays in memory only.
void Save(Entites::Character& character) {
    if (auto* db = Database()) db->SetCharacter(*character.GetModel());
}

void StoreSkill(const Models::SkillInfo& skill, int characterId) {
    if (auto* db = Database()) db->SetSkill(skill, characterId);
}

void IncrementStatistic(int accountId, int characterId, const std::string& key, int amount) {
    if (auto* statistics = App::Manager<Managers::Statistics>())
        statistics->IncrementStatistic(accountId, characterId, key, amount);
}

void QueueRecalculate(int characterId) {
    if (auto* power = App::Manager<Managers::Power>()) power->QueueCharacterRecalculate(characterId);
}

// A copy: the bot list must not follow later changes of the live record.
void UpdateBot(Entites::Character& character) {
    if (auto* bots = App::Manager<Managers::Bots>())
        bots->CreateOrUpdateBot(std::make_shared<Models::Character>(*character.GetModel()));
}

// The first inventory item of a prototype, or null.
Models::PropertiesHolder::Item FirstItem(int accountId, int characterId, int prototype) {
    auto* inventories = App::Manager<Managers::Properties>();
    auto holder = inventories ? inventories->GetHolder(accountId, characterId) : nullptr;
    if (!holder) return nullptr;
    // Stops at the first match, so with several stacks of one prototype only that stack is seen.
    return holder->Find([prototype](const Models::Property& p) { return p.Prototype == prototype; });
}

const Definitions::Skill* SkillDefinition(int id) {
    const auto* document = App::Definitions();
    return document ? document->Skills.Get(id) : nullptr;
}

// Gives -1 when the skill has no level rows, which callers must tell apart from a real level. Rows
// for levels 1, 2 and 3 give 3.
int HighestLevel(int skillId) {
    const auto* document = App::Definitions();
    int highest = 0;
    bool any = false;
    if (document)
        for (const auto& row : document->SkillLevels)
            if (row.Skill == skillId) {
                highest = any ? std::max(highest, row.Level) : row.Level;
                any = true;
            }
    return any ? highest : -1;
}

// One satisfied prerequisite is enough. Pairs whose skill has no definition are ignored, and if
// none of the three has one the skill is open. With needs of skill 5 at level 3 and skill 6 at
// level 2, a character with skill 6 at level 2 passes even without skill 5.
bool PrerequisitesMet(const Definitions::Skill& skill, const Entites::Character& character) {
    std::pair<int, int> pairs[] = {{skill.UnlockSkill1, skill.UnlockSkillLevel1},
                                   {skill.UnlockSkill2, skill.UnlockSkillLevel2},
                                   {skill.UnlockSkill3, skill.UnlockSkillLevel3}};
    bool anyExists = false;
    for (auto [id, level] : pairs) {
        if (!SkillDefinition(id)) continue;
        anyExists = true;
        if (character.GetSkillLevel(id) >= level) return true;
    }
    return !anyExists;
}

}  // namespace

void PumpAttributeCommand::Execute(const Net::ConnectionPtr& sender) {
    auto s = Find(sender);
    if (!s) return;
    auto& ch = *s.character;
    // The attribute code comes from the client, so anything but these three, such as Level or
    // Points itself, is dropped.
    if (AttributeName != Code::Strength && AttributeName != Code::Intelligence && AttributeName != Code::Constitution)
        return;
    // The lower bound matters as much as the upper one: a negative count would pass the second
    // test and add free points. With 5 free, a request for 3 leaves 2 and raises the attribute by
    // 3.
    if (Points <= 0 || Points > ch.Attribute(Code::Points, true)) return;
    ch.IncrementAttribute(Code::Points, -Points);
    ch.Set(AttributeName, ch.Attribute(AttributeName, true) + Points);
    Save(ch);
    QueueRecalculate(ch.ID);
}

void ResetAttributeCommand::Execute(const Net::ConnectionPtr& sender) {
    auto s = Find(sender);
    if (!s) return;
    auto& ch = *s.character;
    if (ch.Crystal.Value() < Price) return;
    // Payment comes before any attribute changes, so a failed charge leaves the character as it
    // was.
    if (!ch.ChangeCrystal(-Price)) return;
    // The used points are counted while the three attributes still hold their old values; the
    // lines below overwrite them.
    ch.Set(Code::Points, ch.Attribute(Code::Points, true) + ch.GetUsedPoints());
    // Back to the class value plus the item part, which is kept under the underscored code: a
    // class value of 10 with 4 from items gives 14.
    ch.Set(Code::Strength, ch.ClassStrength() + ch.Attribute(Code::_strength, true));
    ch.Set(Code::Intelligence, ch.ClassIntelligence() + ch.Attribute(Code::_intelligence, true));
    ch.Set(Code::Constitution, ch.ClassConstitution() + ch.Attribute(Code::_constitution, true));
    Save(ch);
    QueueRecalculate(ch.ID);
}

// Only records the time of the level-up; the level itself is not changed here.
void LevelUpCommand::Execute(const Net::ConnectionPtr& sender) {
    auto s = Find(sender);
    if (!s) return;
    auto now = Sys::DateTime::FromUnixSeconds(WallClock::LocalNow(), Sys::DateTimeKind::Local);
    s.character->LastLevelUp = now;
    // Save stores the model, so the time has to be set there as well as on the character.
    s.character->model->LastLevelUp = now;
    Save(*s.character);
}

// Raises one skill by one level. All checks come first, then the payment, then the change to the
// skill list, and last the notifications and the storing; a return before the payment therefore
// leaves nothing to undo.
void UpgradeSkillCommand::Execute(const Net::ConnectionPtr& sender) {
    auto s = Find(sender);
    if (!s) return;
    auto& ch = *s.character;
    const auto* definition = SkillDefinition(Skill);
    if (!definition) return;
    // Skills of another class, or above the character's level, are not for it.
    if (definition->Class != 0 && (!ch.Class || definition->Class != ch.Class->ID)) return;
    if (ch.Attribute(Code::Level, true) < definition->RequiredLevel) return;
    // Null when the skill is not in the character's list yet, which is allowed: the entry is made
    // after the payment.
    auto* entry = ch.FindSkill(Skill);
    int highest = HighestLevel(Skill);
    // A skill without level rows cannot be learned at all.
    if (highest < 0) return;
    if (entry && entry->Level >= highest) return;
    int cost = ch.GetSkillUpgradeCost(Skill);
    if (!PrerequisitesMet(*definition, ch)) return;
    int currency = definition->Currency;
    // Currency 38 is paid with an inventory item, 89 with gold and 91 with crystals. Any other
    // currency leaves this at 0, so an upgrade with a positive cost is refused while a free one
    // goes through.
    int available = 0;
    auto runes = currency == 38 ? FirstItem(s.account->ID, ch.ID, 38) : nullptr;
    if (currency == 38)
        available = runes ? runes->Amount : 0;
    else if (currency == 89)
        available = ch.Gold.Value();
    else if (currency == 91)
        available = ch.Crystal.Value();
    if (cost > 0 && available < cost) return;
    if (cost > 0) {
        if (currency == 38) {
            auto* inventories = App::Manager<Managers::Properties>();
            // The stack is not null here, since a positive cost without one was already refused
            // for lack of funds.
            if (auto holder = inventories ? inventories->GetHolder(s.account->ID, ch.ID) : nullptr)
                holder->RemoveProperty(runes, cost);
        }
        else if (currency == 89 && !ch.ChangeGold(-cost))
            return;
        else if (currency == 91 && !ch.ChangeCrystal(-cost))
            return;
    }
    // A new entry joins the list only after the checks and the payment, so
    // a refused upgrade leaves the list as it was.
    if (!entry) {
        auto added = std::make_shared<Models::SkillInfo>();
        added->Skill = Skill;
        ch.Skills().push_back(added);
        // The list shares ownership of the entry, so this plain pointer stays valid even if the
        // list moves its elements.
        entry = added.get();
    }
    // An entry listed at level 0 counts as not yet learned, so its first level also looks for a
    // slot.
    bool wasNew = entry->Level == 0;
    entry->Level += 1;
    if (wasNew) {
        // Takes the lowest free slot from 1 to 4. Passive and active skills are counted apart:
        // with active skills in 1 and 2 and a passive one in 1, a new active skill gets 3 and a
        // new passive one 2. When all four are taken the slot stays as it was.
        for (int slot = 1; slot <= 4; ++slot) {
            bool taken = false;
            for (const auto& other : ch.Skills()) {
                if (!other || other.get() == entry || other->Slot != slot) continue;
                const auto* otherDefinition = SkillDefinition(other->Skill);
                if (otherDefinition && otherDefinition->Passive == definition->Passive) taken = true;
            }
            if (!taken) {
                entry->Slot = slot;
                break;
            }
        }
    }
    // Levels rise one at a time, so the equality holds once on the way up and the skill is counted
    // once.
    if (entry->Level == 20) IncrementStatistic(s.account->ID, ch.ID, "totalMaxLevelSkills", 1);
    ch.OnSkillInfoChanged.Invoke();
    UpdateBot(ch);
    StoreSkill(*entry, ch.ID);
    IncrementStatistic(s.account->ID, ch.ID, "totalRunesSpent", cost);
}

void SwapSkillsCommand::Execute(const Net::ConnectionPtr& sender) {
    auto s = Find(sender);
    if (!s) return;
    auto& ch = *s.character;
    const auto* first = SkillDefinition(Skill1);
    const auto* second = SkillDefinition(Skill2);
    // Both skills must be passive or both active, because slot numbers are counted separately for
    // the two kinds.
    if (!first || !second || first->Passive != second->Passive) return;
    auto* a = ch.FindSkill(Skill1);
    auto* b = ch.FindSkill(Skill2);
    if (!a || !b || a->Level <= 0 || b->Level <= 0) return;
    // Slots 1 and 3 become 3 and 1. If both IDs name the same skill, the swap changes nothing and
    // that entry is stored twice.
    std::swap(a->Slot, b->Slot);
    ch.OnSkillInfoChanged.Invoke();
    UpdateBot(ch);
    StoreSkill(*a, ch.ID);
    StoreSkill(*b, ch.ID);
}

void ResetSkillsProgressCommand::Execute(const Net::ConnectionPtr& sender) {
    auto s = Find(sender);
    if (!s || !s.account->IsStuff) return;
    auto& ch = *s.character;
    auto* characters = App::Manager<Managers::Characters>();
    if (!characters) return;
    auto* db = Database();
    // The stored rows are cleared before the defaults are added, and the list is then read back
    // from the database. Without a database only the defaults are applied.
    if (db) db->ResetCharacterSkills(ch.ID);
    characters->PopulateDefaultSkills(*ch.model);
    if (db) ch.Skills() = db->GetCharacterSkills(ch.ID);
    ch.OnSkillInfoChanged.Invoke();
}

// ---- client halves ----

namespace {
Managers::Lobby* Lobby() { return App::Manager<Managers::Lobby>(); }
}  // namespace

void SetAttributeEvent::Execute() {
    if (auto* lobby = Lobby()) lobby->SetAttribute(code, value);
}

void SetSkillsInfoEvent::Execute() {
    if (auto* lobby = Lobby()) lobby->SetSkillsInfo(skills);
}

void CharacterPowerChanged::Execute() {
    auto* lobby = Lobby();
    // Power changes of other characters are ignored.
    if (!lobby || Who != lobby->Character) return;
    // Total power is the plain sum of the three totals: 30, 20 and 25 give 75.
    int power = Amount.Item1 + Amount.Item2 + Amount.Item3;
    if (auto* gui = App::GUI()) {
        if (gui->CharacterWidget) gui->CharacterWidget->ApChanged(power);
        if (gui->BaseAttributesWidget) gui->BaseAttributesWidget->PowerChangeHandler(power);
        if (gui->ArenaWindow) gui->ArenaWindow->PowerChanged(power);
    }
    // Plain codes receive the totals and underscored ones the item parts. Item parts of 5, 0 and
    // 10 also set FromItems to 15.
    std::pair<Code, int> values[] = {{Code::_strength, FromItems.Item1},
                                     {Code::_intelligence, FromItems.Item2},
                                     {Code::_constitution, FromItems.Item3},
                                     {Code::Strength, Amount.Item1},
                                     {Code::Intelligence, Amount.Item2},
                                     {Code::Constitution, Amount.Item3},
                                     {Code::FromItems, FromItems.Item1 + FromItems.Item2 + FromItems.Item3},
                                     {Code::Power, power}};
    for (auto [code, value] : values) lobby->SetAttribute(code, value);
}

void StrengthCoefChanged::Execute() {
    auto* gui = App::GUI();
    if (!gui || !gui->ArenaWindow) return;
    // The window can exist before its view does, so both are checked, and the text field too.
    if (auto* view = gui->ArenaWindow->View.Get(); view && view->CharacterPowerText)
        view->CharacterPowerText->text = std::to_string(Value);
}

void UnlockContentEvent::Execute() {
    auto* gui = App::GUI();
    if (!gui) return;
    // Stored even when the map has no view yet; only the close button below depends on the view.
    gui->contentLocked = locked;
    // The tutorial keeps the player on the map until it is done.
    if (auto* map = gui->MapWindow ? gui->MapWindow->View.Get() : nullptr) SetShown(map->ButtonClose, locked == 0);
}

void TutorABEvent::Execute() {
    if (auto* gui = App::GUI()) gui->VideoWindow->tutor = tutor;
}

void VideoEvent::Execute() {
    auto* gui = App::GUI();
    if (!gui) return;
    gui->VideoWindow->Show();
    gui->VideoWindow->Set(amount);
}
