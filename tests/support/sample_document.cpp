/*
 * Builds a small definitions document in memory and registers a manager that already holds it.
 * Make fills a new document on each call, using Text for the bilingual records, so tests may
 * change theirs without touching another's. Register shares ownership of the document it is given
 * and does not copy it.
 */
#include "tests/support/sample_document.h"

#include "core/managers_container.h"
#include "persistence/definitions_manager.h"

namespace SampleDocument {

// Appends without looking for the key, so adding a key twice leaves two records in the list.
void Text(Models::DefinitionsHolder& d, const char* key, const char* ru, const char* en) {
    Definitions::Lang lang;
    lang.Key = key;
    lang.Text = ru;
    lang.EnText = en;
    d.Lang.push_back(lang);
}

std::shared_ptr<Models::DefinitionsHolder> Make() {
    auto document = std::make_shared<Models::DefinitionsHolder>();
    auto& d = *document;
    auto cls = [&](int id, const char* key, int str, int intel, int con, int health) {
        Definitions::Class c;
        c.ID = id;
        c.Key = key;
        c.Strength = str;
        c.Intelligence = intel;
        c.Constitution = con;
        c.Health = health;
        d.Classes.push_back(c);
    };
    cls(10, "Knight", 10, 5, 8, 100);
    cls(11, "warlock", 4, 12, 6, 80);
    // Experience needed per level, lowest first: index 2 makes level 3, with 300 experience and 3
    // points.
    int thresholds[] = {0, 100, 300, 600, 1000};
    for (int i = 0; i < 5; ++i) {
        Definitions::Level l;
        l.ID = i + 1;
        l.Experience = thresholds[i];
        l.Points = i + 1;
        d.Levels.push_back(l);
    }
    // Strength gets no texts and keeps the default maximum and Fixed flag, so the document holds a
    // plain attribute beside the fuller armour one.
    Definitions::Attribute strength;
    strength.ID = 13;
    strength.Key = Definitions::AttributeCode::Strength;
    d.Attributes.push_back(strength);
    Definitions::Attribute armour;
    armour.ID = 22;
    armour.Key = Definitions::AttributeCode::PhysicalResistance;
    armour.MaxValue = 50;
    armour.Fixed = true;
    d.Attributes.push_back(armour);
    // The 22 that ends both keys is the armour's ID; change them together.
    Text(d, "attribute_prototype_name_22", "Броня", "Armour");
    Text(d, "attribute_prototype_hint_22", "Защита от ударов", "Protection from hits");
    // Every name error but the one creation never sends.
    Text(d, "create_namealert_2", "Имя без пробелов", "No blanks in the name");
    Text(d, "create_namealert_3", "Имя длиннее 12 букв", "Longer than 12 letters");
    Text(d, "create_namealert_4", "Имя занято", "The name is taken");
    Text(d, "create_namealert_5", "Введите имя", "Enter a name");
    Text(d, "create_server_error", "Сервер не может создать персонажа", "The server cannot create the character");
    return document;
}

void Register(std::shared_ptr<Models::DefinitionsHolder> document) {
    auto manager = std::make_shared<Managers::Definitions>();
    // The document goes in before the manager is registered, so whoever looks the manager up finds
    // it already loaded.
    manager->SetLoaded(std::move(document));
    ManagersContainer::RegisterManager(manager);
}

}  // namespace SampleDocument
