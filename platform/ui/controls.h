#pragma once
// The UI toolkit's controls: buttons, input fields, scroll views and layout
// groups, with the pointer-event interfaces the event system calls.

#include "platform/ui/event.h"
#include "platform/ui/widgets.h"

#include <string>

namespace UI {

struct PointerEventData {
    Vec2 position;
    Vec2 pressPosition;
    Vec2 delta;
    int button = 0;
    Scene::Ref<Scene::Node> pointerPress;  // the object that took the press
    Scene::Ref<Scene::Node> pointerDrag;
    bool dragging = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

// A control that can be interactable and selected.
class Selectable : public Scene::Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    // How the control shows its states; only recorded here.
    enum class Transition { None, ColorTint, SpriteSwap, Animation };
    Transition transition = Transition::ColorTint;
    bool interactable = true;
    // Interactable itself and not inside a non-interactable group.
    bool IsInteractable() const;
    bool isPointerDown = false;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void Select();
    Graphic* targetGraphic() const;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    void OnPointerClick(PointerEventData& data) override;
    // A click that went through (tests and the driver read it).
    int clicks = 0;
    void Describe(std::string& out) const override;

protected:
    // The toolkit's own click: runs the listeners when interactable.
    void Press();
};

class InputField : public Selectable, public IPointerClickHandler {
public:
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    Scene::Ref<Text> textComponent;
    Scene::Ref<Graphic> placeholder;
    int characterLimit = 0;  // 0: no limit
    bool readOnly = false;

    const std::string& text() const { return text_; }
    // Raises onValueChanged when the text changes.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    void Awake() override;
    void OnPointerClick(PointerEventData& data) override;
    // Typing arrives through the event system while focused.
    void ReceiveTyped(const std::string& typed, bool submit);
    void Describe(std::string& out) const override;

private:
    void Show();
    std::string text_;
    bool focused_ = false;
};

class ScrollRect : public Scene::Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    Scene::Ref<RectTransform> content;
    Scene::Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    Vec2 velocity;
    Event<Vec2> onValueChanged;

    Vec2 normalizedPosition() const { return normalized_; }
    void SetNormalizedPosition(Vec2 value);
    float horizontalNormalizedPosition() const { return normalized_.x; }
    float verticalNormalizedPosition() const { return normalized_.y; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition({v, normalized_.y}); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({normalized_.x, v}); }
    void StopMovement() { velocity = {}; }
    bool dragging() const { return dragging_; }

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void Describe(std::string& out) const override;

private:
    Vec2 normalized_{0, 1};
    bool dragging_ = false;
};

// Children laid out in rows and columns when the layout is rebuilt.
class LayoutGroup : public Scene::Component {
public:
    Vec2 spacing;
    float paddingLeft = 0, paddingTop = 0;
    int rebuilds = 0;
    virtual void Arrange() = 0;
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Vec2 cellSize{100, 100};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    void Arrange() override;
};

class VerticalLayoutGroup : public LayoutGroup {
public:
    void Arrange() override;
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    void Arrange() override;
};

struct LayoutRebuilder {
    // Lays out the groups at and below the rectangle, children first.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    static void MarkLayoutForRebuild(RectTransform* rect) { ForceRebuildLayoutImmediate(rect); }
};

}  // namespace UI
