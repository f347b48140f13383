/*
 * Works out where UI rectangles lie and how canvas groups act on the nodes below them, and writes
 * components as text for the dump. A rectangle's size depends on its parent's, so rect() climbs
 * the parents on each call and keeps no result. Apply turns the same anchors, pivot and offsets
 * into the node's local position, so it has to follow a change to them. World corners and the
 * screen rectangle then come from rect() and the node's transform.
 */
#include "platform/ui/widgets.h"

#include "platform/loop/engine.h"
#include "platform/routine/task.h"

#include <fmt/format.h>

#include <algorithm>

namespace UI {

namespace {

Vec2 Lerp(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

// Newlines are escaped so that a text of several lines stays on its node's one line in the dump.
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '"') {
            out += "\\\"";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

RectTransform* RectTransform::Of(Scene::Node* node) { return node ? node->GetComponent<RectTransform>() : nullptr; }

RectTransform* RectTransform::Ensure(Scene::Node* node) {
    if (!node) return nullptr;
    if (auto* rt = node->GetComponent<RectTransform>()) return rt;
    return node->AddComponent<RectTransform>();
}

// Without a parent rectangle the screen size stands in, so anchors still have something to refer
// to.
Vec2 RectTransform::ParentSize() const {
    const Scene::Node* node = GetNode();
    const Scene::Node* parent = node ? node->Parent() : nullptr;
    if (parent) {
        if (auto* prt = parent->GetComponent<RectTransform>()) return prt->rect().Size();
    }
    return {static_cast<float>(Scene::Screen::width), static_cast<float>(Scene::Screen::height)};
}

// The anchors take a share of the parent and sizeDelta_ is added to it. In a parent 800 wide,
// anchors 0 to 1 with a delta of -20 give 780. The origin is the pivot, so a pivot of 0.5 puts x
// at -390.
Rect RectTransform::rect() const {
    const Vec2 parent = ParentSize();
    const float w = parent.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
    const float h = parent.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
    return {-pivot_.x * w, -pivot_.y * h, w, h};
}

void RectTransform::SetSize(Vec2 size) {
    const Vec2 parent = ParentSize();
    // The inverse of rect(): for a width of 300 in a parent of 800 with anchors 0 to 1, the delta
    // becomes -500.
    sizeDelta_ = {size.x - parent.x * (anchorMax_.x - anchorMin_.x), size.y - parent.y * (anchorMax_.y - anchorMin_.y)};
    Apply();
}

Vec2 RectTransform::OffsetMin() const { return anchoredPosition_ - Vec2{sizeDelta_.x * pivot_.x, sizeDelta_.y * pivot_.y}; }

Vec2 RectTransform::OffsetMax() const {
    return anchoredPosition_ + Vec2{sizeDelta_.x * (1 - pivot_.x), sizeDelta_.y * (1 - pivot_.y)};
}

void RectTransform::SetOffsetMin(Vec2 v) {
    // Read before anything changes, so the opposite edge stays put. At position 10, size 100 and
    // pivot 0.5 the edges are -40 and 60; moving the lower one to -60 gives size 120 and position
    // 0, with the upper still at 60.
    const Vec2 max = OffsetMax();
    sizeDelta_ = max - v;
    anchoredPosition_ = v + Vec2{sizeDelta_.x * pivot_.x, sizeDelta_.y * pivot_.y};
    Apply();
}

void RectTransform::SetOffsetMax(Vec2 v) {
    const Vec2 min = OffsetMin();
    sizeDelta_ = v - min;
    anchoredPosition_ = min + Vec2{sizeDelta_.x * pivot_.x, sizeDelta_.y * pivot_.y};
    Apply();
}

void RectTransform::Apply() {
    Scene::Node* node = GetNode();
    if (!node) return;
    const Scene::Node* parent = node->Parent();
    const RectTransform* prt = parent ? parent->GetComponent<RectTransform>() : nullptr;
    if (!prt) {
        // A root rectangle (a canvas) is placed by its owner.
        return;
    }
    // Parent coordinates start at the parent's pivot. If it is 800 wide with a centred pivot, pr.x
    // is -400, so anchors at 1 lie at 400, and an anchored x of -50 puts this node at 350.
    const Rect pr = prt->rect();
    // The anchor reference point: where the pivot sits with zero offset.
    const Vec2 anchorMin{pr.x + pr.width * anchorMin_.x, pr.y + pr.height * anchorMin_.y};
    const Vec2 anchorMax{pr.x + pr.width * anchorMax_.x, pr.y + pr.height * anchorMax_.y};
    const Vec2 reference = Lerp(anchorMin, anchorMax, pivot_);
    const Vec3 local = node->LocalPosition();
    node->SetLocalPosition({reference.x + anchoredPosition_.x, reference.y + anchoredPosition_.y, local.z});
}

void RectTransform::GetWorldCorners(Vec3 corners[4]) const {
    const Rect r = rect();
    const Scene::Node* node = GetNode();
    // The order is lower left, upper left, upper right, lower right; Driver::ScreenPointOf relies
    // on 0 and 2 being opposite.
    const Vec3 local[4] = {{r.x, r.y, 0}, {r.x, r.y + r.height, 0}, {r.x + r.width, r.y + r.height, 0}, {r.x + r.width, r.y, 0}};
    for (int i = 0; i < 4; ++i) corners[i] = node ? node->TransformPoint(local[i]) : local[i];
}

Rect RectTransform::ScreenRect() const {
    Vec3 corners[4];
    GetWorldCorners(corners);
    const Canvas* canvas = Canvas::Of(GetNode());
    const Scene::Camera* camera =
        canvas && canvas->renderMode != RenderMode::ScreenSpaceOverlay ? canvas->worldCamera.Get() : nullptr;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    // Builds the upright box around all four corners, so a rotated rectangle gets a larger one.
    // With no camera, world coordinates are taken as screen pixels.
    for (int i = 0; i < 4; ++i) {
        const Vec3 p = camera ? camera->WorldToScreenPoint(corners[i]) : corners[i];
        if (i == 0 || p.x < minX) minX = p.x;
        if (i == 0 || p.y < minY) minY = p.y;
        if (i == 0 || p.x > maxX) maxX = p.x;
        if (i == 0 || p.y > maxY) maxY = p.y;
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

void RectTransform::Describe(std::string& out) const {
    (void)out;  // positions are dumped with the node
}

void Canvas::Awake() {
    // A root canvas (none above it) covers the screen, its pivot at the
    // screen's centre; under a plain parent too, unless it is placed in the world.
    auto* rt = RectTransform::Ensure(GetNode());
    Scene::Node* node = GetNode();
    const bool root = node && (!node->Parent() || (!Of(node->Parent()) && renderMode != RenderMode::WorldSpace));
    if (root) {
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetSizeDelta({static_cast<float>(Scene::Screen::width), static_cast<float>(Scene::Screen::height)});
        // On a 1280 by 720 screen the centre is (640, 360) and the rectangle reaches 640 to each
        // side, so without scale or rotation its world coordinates run from 0 to 1280, the same as
        // screen pixels.
        node->SetPosition({Scene::Screen::width / 2.0f, Scene::Screen::height / 2.0f, 0});
    }
}

// Returns the nearest canvas even when it is disabled; EventSystem::Raycast then skips the graphic
// and does not try a canvas further up.
Canvas* Canvas::Of(const Scene::Node* node) {
    for (const Scene::Node* n = node; n; n = n->Parent()) {
        if (auto* c = n->GetComponent<Canvas>()) return c;
    }
    return nullptr;
}

void CanvasGroup::Describe(std::string& out) const {
    out += fmt::format(" alpha={:.2f}", alpha);
    if (!interactable) out += " noninteractable";
}

// Alphas multiply on the way up: 0.5 inside 0.5 gives 0.25. A group that ignores its parents still
// counts itself before the climb stops, while a disabled one is passed over, its
// ignoreParentGroups included.
float CanvasGroup::AlphaOf(const Scene::Node* node) {
    float alpha = 1.0f;
    for (const Scene::Node* n = node; n; n = n->Parent()) {
        auto* group = n->GetComponent<CanvasGroup>();
        if (!group || !group->Enabled()) continue;
        alpha *= group->alpha;
        if (group->ignoreParentGroups) break;
    }
    return alpha;
}

bool CanvasGroup::InteractableAt(const Scene::Node* node) {
    for (const Scene::Node* n = node; n; n = n->Parent()) {
        auto* group = n->GetComponent<CanvasGroup>();
        if (!group || !group->Enabled()) continue;
        // One enabled group that says no is enough; a parent's yes cannot undo it.
        if (!group->interactable) return false;
        if (group->ignoreParentGroups) break;
    }
    return true;
}

bool CanvasGroup::BlocksRaycastsAt(const Scene::Node* node) {
    for (const Scene::Node* n = node; n; n = n->Parent()) {
        auto* group = n->GetComponent<CanvasGroup>();
        if (!group || !group->Enabled()) continue;
        if (!group->blocksRaycasts) return false;
        if (group->ignoreParentGroups) break;
    }
    return true;
}

namespace {
// Waits for a frame before the first change, so the alpha still has its old value when the fade
// starts. The start is read once and the alpha is written anew each frame, so a value set from
// elsewhere during the fade is overwritten. The clamp keeps a long last frame from passing the
// target.
Task FadeAlpha(Graphic* graphic, float target, float duration, bool unscaled) {
    const float start = graphic->color.a;
    float elapsed = 0;
    while (elapsed < duration) {
        co_await NextFrame{};
        auto& engine = Engine::Instance();
        elapsed += unscaled ? engine.UnscaledDeltaTime() : engine.DeltaTime();
        graphic->color.a = start + (target - start) * std::min(1.0f, elapsed / duration);
    }
}
}  // namespace

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    // A zero duration must be handled here, since the loop in FadeAlpha would not run and the
    // alpha would stay unchanged.
    if (duration <= 0 || !IsActiveAndEnabled()) {
        color.a = alpha;
        return;
    }
    StartRoutine(FadeAlpha(this, alpha, duration, ignoreTimeScale));
}

std::string Text::PlainText() const {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            const auto close = text.find('>', i);
            const std::string_view tag(text.data() + i + 1, close == std::string::npos ? 0 : close - i - 1);
            const bool known = tag.starts_with("color") || tag.starts_with("/color") || tag == "b" || tag == "/b" ||
                               tag == "i" || tag == "/i" || tag.starts_with("size") || tag.starts_with("/size");
            // Only a closed, known tag is dropped; other text after '<' is kept, so "<b>Hi</b> <3"
            // gives "Hi <3". The loop's own increment then steps past the '>'.
            if (close != std::string::npos && known) {
                i = close;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

void Text::Describe(std::string& out) const {
    out += " text=" + Quote(text);
    if (!(color == Color::White())) out += fmt::format(" color=({:.2f},{:.2f},{:.2f},{:.2f})", color.r, color.g, color.b, color.a);
    if (!Enabled()) out += " (text off)";
}

void Image::SetNativeSize() {
    auto s = ActiveSprite();
    if (!s) return;
    // SetSize and not the size delta, so the result is the sprite's size even with stretched
    // anchors. Without a sprite the rectangle stays as it is.
    rectTransform()->SetSize({s->rect.width, s->rect.height});
}

void Image::Describe(std::string& out) const {
    auto s = ActiveSprite();
    out += fmt::format(" image={}", s ? s->name : "none");
    // A filled image shows its amount even at 1; other types show it only when it differs from 1.
    if (type == ImageType::Filled || fillAmount != 1.0f) out += fmt::format(" fill={:.2f}", fillAmount);
    if (!(color == Color::White())) out += fmt::format(" color=({:.2f},{:.2f},{:.2f},{:.2f})", color.r, color.g, color.b, color.a);
    if (!Enabled()) out += " (image off)";
}

void RawImage::Describe(std::string& out) const {
    // A texture without a name prints as "texture", to tell it from no texture at all.
    out += fmt::format(" raw={}", texture ? (texture->name.empty() ? "texture" : texture->name) : "none");
    if (!Enabled()) out += " (raw off)";
}

}  // namespace UI
