/*
 * Turns a multiple-choice step into tappable buttons under a container node, and clears that
 * container once an answer is pressed. Filling adds to the children already there, so a caller
 * that wants a fresh list calls RemoveDialogueOptions first.
 */
#include "client/widgets/dialogue_options.h"

#include "platform/scene/ref.h"
#include "platform/scene/resources.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"

namespace Widgets {

void RemoveDialogueOptions(Scene::Node* options) {
    if (!options) return;
    for (std::size_t i = 0; i < options->ChildCount(); ++i) Scene::Destroy(options->Child(i));
}

void FillDialogueOptions(Scene::Node* options, const Scene::Node* prefab, const Graph::MultipleChoiceInfo& info,
                         const std::function<std::string(const std::string&)>& caption) {
    if (!options || !prefab) return;
    for (std::size_t i = 0; i < info.options.size(); ++i) {
        const auto& option = info.options[i];
        Scene::Node* button = Scene::Instantiate(prefab, options);
        button->SetName("Option" + std::to_string(i));
        button->SetActive(true);
        if (auto* image = button->Find("Image")) {
            image->SetActive(!option.meta.empty());
            if (!option.meta.empty())
                if (auto* picture = image->GetComponent<UI::Image>())
                    picture->sprite = Scene::Resources::Instance().LoadSprite("Dialogue/" + option.meta);
        }
        if (auto* text = button->Find("Text"))
            if (auto* label = text->GetComponent<UI::Text>()) label->text = caption(option.text);
        // The listener outlives this call, so it keeps its own copies of the callback and the
        // index; `info` may be gone by the time a button is pressed.
        auto select = info.SelectOption;
        Scene::Ref<Scene::Node> holder(options);
        const int index = static_cast<int>(i);
        if (auto* b = button->GetComponent<UI::Button>())
            b->onClick.AddListener([holder, select, index] {
                // The old buttons go before the selection is reported: if `select` fills the next
                // choice into the same container, its new buttons are not removed with these.
                RemoveDialogueOptions(holder.Get());
                if (select) select(index);
            });
    }
    // Stacked at once, so each answer has its own place to tap.
    UI::LayoutRebuilder::ForceRebuildLayoutImmediate(UI::RectTransform::Of(options));
}

}  // namespace Widgets
