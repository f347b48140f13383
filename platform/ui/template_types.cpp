// Readers of the UI components in template files.

#include "platform/scene/resources.h"
#include "platform/scene/templates.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"
#include "platform/ui/widgets.h"

namespace UI {

namespace {

using Scene::TemplateFiles::ReadColor;
using Scene::TemplateFiles::ReadVec3;
using Json = nlohmann::json;

// The key is checked first because operator[] on a const Json must not be given an absent one. The
// value is read as a Vec3 and its z dropped.
Vec2 V2(const Json& f, const char* key, Vec2 fallback) {
    return f.contains(key) ? ReadVec3(f[key], {fallback.x, fallback.y, 0}).XY() : fallback;
}

void ReadGraphic(Graphic& g, const Json& f) {
    if (f.contains("color")) g.color = ReadColor(f["color"]);
    // value() uses its fallback only when the key is missing; a key that holds null or a value of
    // the wrong type throws. Names of materials and sprites are tested with is_string instead, so
    // null there just loads nothing.
    g.raycastTarget = f.value("raycastTarget", g.raycastTarget);
    if (f.contains("material") && f["material"].is_string()) {
        g.material = Scene::Resources::Instance().LoadMaterial(f["material"].get<std::string>());
    }
}

// Registers the readers by being constructed: the one object below makes this run during static
// initialisation. The order against static objects of other files is not fixed, so nothing in the
// constructor may count on those, and ComponentTypes::Register has to work that early.
struct UiTypes {
    UiTypes() {
        using Scene::ComponentTypes;
        ComponentTypes::Register("RectTransform", [](Scene::Node& node, const Json& f) {
            // Ensure and not AddComponent, since the node may already have a rectangle, for one
            // because Canvas::Awake makes it. Each fallback is the current value, so a template
            // that gives only "size" leaves anchors, pivot and position as they were.
            auto* rt = RectTransform::Ensure(&node);
            rt->SetAnchors(V2(f, "anchorMin", rt->AnchorMin()), V2(f, "anchorMax", rt->AnchorMax()));
            rt->SetPivot(V2(f, "pivot", rt->Pivot()));
            rt->SetSizeDelta(V2(f, "size", rt->SizeDelta()));
            rt->SetAnchoredPosition(V2(f, "position", rt->AnchoredPosition()));
        });
        ComponentTypes::Register("Canvas", [](Scene::Node& node, const Json& f) {
            auto* c = node.AddComponent<Canvas>();
            c->sortingOrder = f.value("sortingOrder", 0);
        });
        ComponentTypes::Register("CanvasGroup", [](Scene::Node& node, const Json& f) {
            auto* g = node.AddComponent<CanvasGroup>();
            g->alpha = f.value("alpha", 1.0f);
            g->interactable = f.value("interactable", true);
            g->blocksRaycasts = f.value("blocksRaycasts", true);
        });
        ComponentTypes::Register("Text", [](Scene::Node& node, const Json& f) {
            auto* t = node.AddComponent<Text>();
            ReadGraphic(*t, f);
            t->text = f.value("text", std::string());
            t->fontSize = f.value("fontSize", t->fontSize);
        });
        ComponentTypes::Register("Image", [](Scene::Node& node, const Json& f) {
            auto* i = node.AddComponent<Image>();
            ReadGraphic(*i, f);
            if (f.contains("sprite") && f["sprite"].is_string()) {
                i->sprite = Scene::Resources::Instance().LoadSprite(f["sprite"].get<std::string>());
            }
            // Another imageType, or none, leaves the component's default. fillAmount is stored
            // whatever the type.
            if (f.value("imageType", std::string()) == "Filled") i->type = ImageType::Filled;
            i->fillAmount = f.value("fillAmount", 1.0f);
        });
        ComponentTypes::Register("RawImage", [](Scene::Node& node, const Json& f) { ReadGraphic(*node.AddComponent<RawImage>(), f); });
        ComponentTypes::Register("Button", [](Scene::Node& node, const Json& f) {
            node.AddComponent<Button>()->interactable = f.value("interactable", true);
        });
        ComponentTypes::Register("InputField", [](Scene::Node& node, const Json& f) {
            auto* field = node.AddComponent<InputField>();
            // The limit goes in before the text, so it is already set when the first text arrives.
            field->characterLimit = f.value("characterLimit", 0);
            field->SetTextWithoutNotify(f.value("text", std::string()));
        });
        ComponentTypes::Register("ScrollRect", [](Scene::Node& node, const Json& f) {
            auto* s = node.AddComponent<ScrollRect>();
            s->horizontal = f.value("horizontal", true);
            s->vertical = f.value("vertical", true);
        });
        // References are paths below the scroll view's own node.
        ComponentTypes::RegisterLinks("ScrollRect", [](Scene::Node& node, const Json& f) {
            auto* s = node.GetComponent<ScrollRect>();
            if (!s) return;
            if (f.contains("content") && f["content"].is_string()) {
                s->content = RectTransform::Of(node.Find(f["content"].get<std::string>()));
            }
            if (f.contains("viewport") && f["viewport"].is_string()) {
                s->viewport = RectTransform::Of(node.Find(f["viewport"].get<std::string>()));
            }
        });
        ComponentTypes::Register("GridLayoutGroup", [](Scene::Node& node, const Json& f) {
            auto* g = node.AddComponent<GridLayoutGroup>();
            g->cellSize = V2(f, "cellSize", g->cellSize);
            g->spacing = V2(f, "spacing", g->spacing);
            // The names must match exactly; any other string leaves the default constraint.
            // constraintCount is read in either case.
            const std::string c = f.value("constraint", std::string());
            if (c == "FixedColumnCount") g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
            if (c == "FixedRowCount") g->constraint = GridLayoutGroup::Constraint::FixedRowCount;
            g->constraintCount = f.value("constraintCount", g->constraintCount);
        });
        ComponentTypes::Register("VerticalLayoutGroup", [](Scene::Node& node, const Json& f) {
            // The spacing is a vector here as in the grid, but falls back to zero and not to the
            // component's own value.
            node.AddComponent<VerticalLayoutGroup>()->spacing = V2(f, "spacing", {});
        });
        ComponentTypes::Register("HorizontalLayoutGroup", [](Scene::Node& node, const Json& f) {
            node.AddComponent<HorizontalLayoutGroup>()->spacing = V2(f, "spacing", {});
        });
        ComponentTypes::Register("EventSystem", [](Scene::Node& node, const Json& f) {
            // The fallback equals the member's initial value in EventSystem; keep the two the
            // same, so that one made from a template and one added in code start drags alike.
            node.AddComponent<EventSystem>()->pixelDragThreshold = f.value("pixelDragThreshold", 10);
        });
    }
};
const UiTypes uiTypes;

}  // namespace

}  // namespace UI

// Named on the link line of every user of the module (CMakeLists.txt), so
// the readers above register in programs that never call into this file.
extern "C" {
// A const at namespace scope is local to its file by default. This declaration gives it external
// linkage, so the linker can find the name.
extern const int platform_ui_template_types;
const int platform_ui_template_types = 1;
}
