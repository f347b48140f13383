#pragma once
// The answer buttons of a dialogue tree's choice, shared by the battle
// dialogue runner and the story dialogue window: one copy of the button
// template per option, its picture from "Dialogue/" + the option's meta text,
// and a press that removes the buttons and selects the option.

#include "platform/graph/dialogue_runner.h"
#include "platform/scene/node.h"

#include <functional>
#include <string>

namespace Widgets {

void RemoveDialogueOptions(Scene::Node* options);
// The copies are named "Option0", "Option1", ...; `caption` expands the texts.
void FillDialogueOptions(Scene::Node* options, const Scene::Node* prefab, const Graph::MultipleChoiceInfo& info,
                         const std::function<std::string(const std::string&)>& caption);

}  // namespace Widgets
