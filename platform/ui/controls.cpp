/*
 * Turns pointer and typing callbacks into control state and listener events, and positions the
 * children of layout groups. A press selects the control through the current event system, and a
 * click on an input field also focuses it, after which typed text flows through one clipped setter
 * that refreshes the visuals before raising the change event. Scrolling keeps a normalized
 * position and the content's anchored position in step, whichever of the two is changed first.
 * Layout runs only on request, walking the rectangle tree from the bottom up.
 */
#include "platform/ui/controls.h"

#include "platform/loop/engine.h"
#include "platform/ui/event_system.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace UI {

namespace {

// The first `limit` code points.
std::string Clip(const std::string& text, int limit) {
    // Zero or a negative limit means unlimited.
    if (limit <= 0) return text;
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // UTF-8 continuation bytes fail the first test and are not counted, so a cut never splits
        // a character. With limit 2, "aéb" is cut at byte 3, leaving "aé".
        if ((c & 0xC0) != 0x80 && count++ == static_cast<std::size_t>(limit)) return text.substr(0, i);
    }
    return text;
}

// Strips trailing continuation bytes up to and including their lead byte; an empty string stays
// empty.
void PopCodePoint(std::string& text) {
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

}  // namespace

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::InteractableAt(GetNode()); }

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    isPointerDown = true;
    Select();
}

// Clears without checking interactability, so a control disabled during a press does not stay
// down.
void Selectable::OnPointerUp(PointerEventData&) { isPointerDown = false; }

void Selectable::Select() {
    if (auto* es = EventSystem::current()) es->SetSelectedGameObject(GetNode());
}

Graphic* Selectable::targetGraphic() const { return GetNode() ? GetNode()->GetComponent<Graphic>() : nullptr; }

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    // Counted before the listeners run, so they already see this click included.
    ++clicks;
    onClick.Invoke();
}

void Button::Describe(std::string& out) const {
    out += " button";
    if (!interactable) out += "(off)";
}

void InputField::Awake() {
    Scene::Node* node = GetNode();
    // References set beforehand win; only empty ones are looked up by child name.
    if (!placeholder) {
        if (Scene::Node* p = node->Find("Placeholder")) placeholder = p->GetComponent<Graphic>();
    }
    if (!textComponent) {
        if (Scene::Node* t = node->Find("Text")) textComponent = t->GetComponent<Text>();
    }
    Show();
}

void InputField::SetText(std::string value) {
    // Clipping comes before the comparison, so typing "d" into a full "abc" with limit 3 raises no
    // event.
    value = Clip(value, characterLimit);
    if (value == text_) return;
    text_ = std::move(value);
    Show();
    onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(std::string value) {
    text_ = Clip(value, characterLimit);
    Show();
}

void InputField::ActivateInputField() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    focused_ = true;
    Select();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the listeners run, so a nested call returns at once and onEndEdit fires once
    // per focus.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::ReceiveTyped(const std::string& typed, bool submit) {
    // A read-only field can hold focus, but ignores submit as well as text here.
    if (!focused_ || readOnly) return;
    if (!typed.empty()) {
        // The whole batch is edited on a copy, so it raises at most one change event: "ab\bc"
        // typed into an empty field gives "ac".
        std::string next = text_;
        for (char c : typed) {
            if (c == '\b') {
                PopCodePoint(next);
            } else {
                next += c;
            }
        }
        SetText(Clip(next, characterLimit));
    }
    // Submit comes last so that onEndEdit receives the text typed in the same batch.
    if (submit) DeactivateInputField();
}

void InputField::Show() {
    if (auto* t = textComponent.Get()) t->text = text_;
    if (auto* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

void InputField::Describe(std::string& out) const {
    out += fmt::format(" input=\"{}\"", text_);
    if (focused_) out += " focused";
}

void ScrollRect::SetNormalizedPosition(Vec2 value) {
    value = {std::clamp(value.x, 0.0f, 1.0f), std::clamp(value.y, 0.0f, 1.0f)};
    // A disabled axis keeps its current value.
    if (!horizontal) value.x = normalized_.x;
    if (!vertical) value.y = normalized_.y;
    const bool changed = !(value == normalized_);
    normalized_ = value;
    if (auto* c = content.Get()) {
        const Vec2 view = viewport ? viewport->rect().Size() : Vec2{};
        const Vec2 size = c->rect().Size();
        const float hiddenW = std::max(0.0f, size.x - view.x), hiddenH = std::max(0.0f, size.y - view.y);
        // Vertical 1 is the top and 0 the bottom. Content 300 high in a view of 100 hides 200, so
        // 0.25 moves it up by 150. This is applied even when the value is unchanged, since the
        // sizes may differ by now.
        c->SetAnchoredPosition({-normalized_.x * hiddenW, (1 - normalized_.y) * hiddenH});
    }
    if (changed) onValueChanged.Invoke(normalized_);
}

void ScrollRect::OnBeginDrag(PointerEventData&) { dragging_ = true; }

void ScrollRect::OnDrag(PointerEventData& data) {
    auto* c = content.Get();
    const float dt = Engine::Instance().UnscaledDeltaTime();
    // A frame with zero delta time gives zero velocity instead of a division by zero.
    velocity = dt > 0 ? data.delta / dt : Vec2{};
    if (!c) return;
    const Vec2 view = viewport ? viewport->rect().Size() : Vec2{};
    const Vec2 size = c->rect().Size();
    const float hiddenW = std::max(0.0f, size.x - view.x), hiddenH = std::max(0.0f, size.y - view.y);
    Vec2 pos = c->AnchoredPosition() + Vec2{horizontal ? data.delta.x : 0, vertical ? data.delta.y : 0};
    pos = {std::clamp(pos.x, -hiddenW, 0.0f), std::clamp(pos.y, 0.0f, hiddenH)};
    c->SetAnchoredPosition(pos);
    const Vec2 before = normalized_;
    // The inverse of SetNormalizedPosition: an offset of 150 with 200 hidden gives 0.25. An axis
    // with nothing hidden keeps its old value, which avoids dividing by zero.
    normalized_ = {hiddenW > 0 ? -pos.x / hiddenW : normalized_.x, hiddenH > 0 ? 1 - pos.y / hiddenH : normalized_.y};
    if (!(before == normalized_)) onValueChanged.Invoke(normalized_);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::Describe(std::string& out) const {
    out += fmt::format(" scroll=({:.2f},{:.2f})", normalized_.x, normalized_.y);
}

namespace {

std::vector<RectTransform*> LaidOutChildren(Scene::Node* node) {
    std::vector<RectTransform*> children;
    for (std::size_t i = 0; i < node->ChildCount(); ++i) {
        Scene::Node* child = node->Child(i);
        // Inactive children take up no slot.
        if (!child->ActiveSelf()) continue;
        children.push_back(RectTransform::Ensure(child));
    }
    return children;
}

void TopLeft(RectTransform* rt) {
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
}

}  // namespace

void GridLayoutGroup::Arrange() {
    auto children = LaidOutChildren(GetNode());
    if (children.empty()) return;
    const int n = static_cast<int>(children.size());
    int columns = 1;
    if (constraint == Constraint::FixedColumnCount) {
        columns = std::max(1, constraintCount);
    } else if (constraint == Constraint::FixedRowCount) {
        // Rounds up so that all children fit in the given rows: 7 children in 3 rows need 3
        // columns.
        columns = std::max(1, (n + std::max(1, constraintCount) - 1) / std::max(1, constraintCount));
    } else {
        const float width = RectTransform::Ensure(GetNode())->rect().width - paddingLeft;
        // The last column needs no gap after it, hence the added spacing: width 320 with cells of
        // 100 and gaps of 10 gives 330 / 110 = 3.
        columns = std::max(1, static_cast<int>(std::floor((width + spacing.x) / (cellSize.x + spacing.x))));
    }
    for (int i = 0; i < n; ++i) {
        const int col = i % columns, row = i / columns;
        TopLeft(children[i]);
        children[i]->SetSizeDelta(cellSize);
        children[i]->SetAnchoredPosition(
            {paddingLeft + col * (cellSize.x + spacing.x), -(paddingTop + row * (cellSize.y + spacing.y))});
    }
}

void VerticalLayoutGroup::Arrange() {
    float y = paddingTop;
    for (auto* child : LaidOutChildren(GetNode())) {
        const Vec2 size = child->rect().Size();
        TopLeft(child);
        // y grows downward and is negated: with padding 10, a first child 30 high and spacing 5,
        // the second sits at -45.
        child->SetAnchoredPosition({paddingLeft, -y});
        y += size.y + spacing.y;
    }
}

void HorizontalLayoutGroup::Arrange() {
    float x = paddingLeft;
    for (auto* child : LaidOutChildren(GetNode())) {
        const Vec2 size = child->rect().Size();
        TopLeft(child);
        child->SetAnchoredPosition({x, -paddingTop});
        x += size.x + spacing.x;
    }
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!rect || !rect->GetNode()) return;
    Scene::Node* node = rect->GetNode();
    for (std::size_t i = 0; i < node->ChildCount(); ++i) {
        // A child without a rectangle ends the descent, so groups below it are not rebuilt.
        if (auto* child = RectTransform::Of(node->Child(i))) ForceRebuildLayoutImmediate(child);
    }
    for (auto* group : node->GetComponents<LayoutGroup>()) {
        // A disabled group is skipped, though its children were already visited.
        if (!group->IsActiveAndEnabled()) continue;
        group->Arrange();
        ++group->rebuilds;
    }
}

}  // namespace UI
