#pragma once
// The UI toolkit's pieces that show things: rectangle transforms, canvases,
// opacity groups, texts, images and raw images. Nothing is drawn; every value
// stays readable.

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/scene/render.h"

#include <string>

namespace UI {

using Scene::Color;
using Scene::Rect;
using Scene::Vec2;
using Scene::Vec3;

// A node's rectangle inside its parent's rectangle. Its node's local position
// is the pivot's place: the anchor point in the parent plus anchoredPosition.
class RectTransform : public Scene::Component {
public:
    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    Vec2 Pivot() const { return pivot_; }
    Vec2 AnchoredPosition() const { return anchoredPosition_; }
    Vec2 SizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vec2 v) { anchorMin_ = v, Apply(); }
    void SetAnchorMax(Vec2 v) { anchorMax_ = v, Apply(); }
    void SetAnchors(Vec2 min, Vec2 max) { anchorMin_ = min, anchorMax_ = max, Apply(); }
    void SetPivot(Vec2 v) { pivot_ = v, Apply(); }
    void SetAnchoredPosition(Vec2 v) { anchoredPosition_ = v, Apply(); }
    void SetSizeDelta(Vec2 v) { sizeDelta_ = v, Apply(); }
    void SetSize(Vec2 size);  // the rectangle's size, whatever the anchors
    // Edges relative to the anchors (lower left and upper right).
    Vec2 OffsetMin() const;
    Vec2 OffsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // In local coordinates around the pivot.
    Rect rect() const;
    // The four corners in world coordinates: lower left, upper left, upper right, lower right.
    void GetWorldCorners(Vec3 corners[4]) const;
    // The rectangle in screen pixels (through the canvas camera when it has one).
    Rect ScreenRect() const;
    // Re-places the node after a change of the parent's rectangle.
    void Apply();

    static RectTransform* Of(Scene::Node* node);
    static RectTransform* Ensure(Scene::Node* node);

    void Describe(std::string& out) const override;

private:
    Vec2 ParentSize() const;
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_;
    Vec2 sizeDelta_{100, 100};
};

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// The root of a UI tree: its rectangle is the screen.
class Canvas : public Scene::Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Scene::Ref<Scene::Camera> worldCamera;
    int sortingOrder = 0;
    float scaleFactor = 1.0f;
    float planeDistance = 100.0f;
    void Awake() override;
    static Canvas* Of(const Scene::Node* node);  // the nearest canvas at or above
};

// Opacity and interaction for a subtree.
class CanvasGroup : public Scene::Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
    void Describe(std::string& out) const override;
    // The product of the alphas of the groups at and above node.
    static float AlphaOf(const Scene::Node* node);
    static bool InteractableAt(const Scene::Node* node);
    static bool BlocksRaycastsAt(const Scene::Node* node);
};

// Anything the UI shows; a raycast target catches the pointer.
class Graphic : public Scene::Component {
public:
    Color color;
    bool raycastTarget = true;
    Scene::MaterialPtr material;
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    RectTransform* rectTransform() const { return RectTransform::Ensure(GetNode()); }
    void Awake() override { RectTransform::Ensure(GetNode()); }
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    bool supportRichText = true;
    std::string alignment = "UpperLeft";
    // Rich-text tags stay in text; this is the text without them.
    std::string PlainText() const;
    void Describe(std::string& out) const override;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };

class Image : public Graphic {
public:
    Scene::SpritePtr sprite;
    Scene::SpritePtr overrideSprite;
    ImageType type = ImageType::Simple;
    float fillAmount = 1.0f;
    bool preserveAspect = false;
    // The picture shown: the override when set.
    Scene::SpritePtr ActiveSprite() const { return overrideSprite ? overrideSprite : sprite; }
    void SetNativeSize();
    void Describe(std::string& out) const override;
};

class RawImage : public Graphic {
public:
    std::shared_ptr<Scene::Texture> texture;
    Rect uvRect{0, 0, 1, 1};
    void Describe(std::string& out) const override;
};

}  // namespace UI
