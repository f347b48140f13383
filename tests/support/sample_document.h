#pragma once
// A small game-data document (two classes, five levels, two attributes with
// their names, the character-name error texts) and its registration in a
// real definitions manager, as the client and server graphs hold it.

#include "persistence/definitions/definitions_holder.h"

#include <memory>

namespace SampleDocument {

std::shared_ptr<Models::DefinitionsHolder> Make();
// Adds a text record in both languages.
void Text(Models::DefinitionsHolder& d, const char* key, const char* ru, const char* en);
// Registers a definitions manager that holds the document as loaded.
void Register(std::shared_ptr<Models::DefinitionsHolder> document = Make());

}  // namespace SampleDocument
