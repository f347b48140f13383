/*
 * Turns a node tree into indented text, and plays the user's part by feeding pointer and key
 * events to Scene::Input and then stepping the engine so that a frame acts on them. Tap, Drag and
 * TypeText are built from Press and Release, which take their coordinates from ScreenPointOf and
 * the current pointer. Each gesture ends with a stepped frame, so its events have been through the
 * loop when it returns. Captures of sent commands form a stack through the static commands_
 * pointer.
 */
#include "platform/ui/driver.h"

#include "platform/ui/widgets.h"

#include "platform/loop/engine.h"
#include "platform/scene/input.h"
#include "platform/scene/render.h"
#include "platform/scene/world.h"

#include <fmt/format.h>

#include <algorithm>

namespace UI {

Driver::Commands* Driver::commands_ = nullptr;

namespace {

// Prints at most two decimals: 1.50 gives "1.5" and 100.00 gives "100", as the loop stops at the
// point. A tiny negative such as -0.001 formats as "-0.00" and ends as "0".
std::string Number(float v) {
    std::string s = fmt::format("{:.2f}", v);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

void DumpNode(const Scene::Node& node, int depth, bool includeInactive, std::string& out) {
    if (!includeInactive && !node.ActiveSelf()) return;
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += node.Name();
    if (!node.ActiveSelf()) out += " (inactive)";
    const Vec3 p = node.LocalPosition();
    if (!(p == Vec3{})) out += fmt::format(" pos=({},{})", Number(p.x), Number(p.y));
    for (std::size_t i = 0; i < node.ComponentCount(); ++i) node.ComponentAt(i)->Describe(out);
    out += '\n';
    for (std::size_t i = 0; i < node.ChildCount(); ++i) DumpNode(*node.Child(i), depth + 1, includeInactive, out);
}

}  // namespace

std::string Driver::Dump(const Scene::Node* root, bool includeInactive) {
    std::string out;
    if (root) DumpNode(*root, 0, includeInactive, out);
    return out;
}

Scene::Node* Driver::Find(std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    auto& world = Scene::World::Instance();
    auto search = [&](Scene::Level* level) -> Scene::Node* {
        for (std::size_t i = 0; level && i < level->RootCount(); ++i) {
            Scene::Node* root = level->RootAt(i);
            if (root->Name() != rootName) continue;
            // A root of the right name that lacks the rest of the path does not end the search,
            // since another root may share its name.
            Scene::Node* found = rest.empty() ? root : root->Find(rest);
            if (found) return found;
        }
        return nullptr;
    };
    for (std::size_t i = 0; i < world.LevelCount(); ++i) {
        if (auto* n = search(world.LevelAt(i))) return n;
    }
    return search(world.PersistentLevel());
}

void Driver::RunFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Engine::Instance().Step(dt);
}

void Driver::RunSeconds(double seconds, float dt) { Engine::Instance().Advance(seconds, dt); }

Vec2 Driver::ScreenPointOf(const Scene::Node* node) {
    if (!node) return {};
    if (auto* rt = node->GetComponent<RectTransform>()) {
        // A rectangle placed in the world (no canvas, or a world canvas with
        // no camera of its own) is drawn by the main camera: press where its
        // centre shows on screen, not at its world coordinates.
        const Canvas* canvas = Canvas::Of(node);
        const bool inWorld = !canvas || (canvas->renderMode == RenderMode::WorldSpace && !canvas->worldCamera);
        auto* camera = Scene::Camera::Main();
        if (!inWorld || !camera) return rt->ScreenRect().Center();
        Vec3 corners[4];
        rt->GetWorldCorners(corners);
        // Corners 0 and 2 are opposite each other, so their midpoint is the centre even of a
        // rotated rectangle.
        return camera->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f).XY();
    }
    Vec3 world = node->Position();
    if (auto* collider = node->GetComponent<Scene::Collider2D>()) world = node->TransformPoint(collider->offset);
    if (auto* camera = Scene::Camera::Main()) return camera->WorldToScreenPoint(world).XY();
    return world.XY();
}

bool Driver::Press(Scene::Node* node) {
    if (!node || !node->ActiveInHierarchy()) return false;
    auto& input = Scene::Input::Instance();
    const Vec2 p = ScreenPointOf(node);
    input.PointerMove(p);
    input.PointerDown(p);
    RunFrames(1);
    return true;
}

// Lifts the pointer where the last move left it, so a drag ends at its end point and not back at
// the node.
void Driver::Release() {
    auto& input = Scene::Input::Instance();
    input.PointerUp(input.MousePosition().XY());
    RunFrames(1);
}

bool Driver::Tap(Scene::Node* node) {
    if (!Press(node)) return false;
    Release();
    RunFrames(1);
    return true;
}

bool Driver::Drag(Scene::Node* node, Vec2 delta, int steps) {
    if (!Press(node)) return false;
    auto& input = Scene::Input::Instance();
    const Vec2 start = input.MousePosition().XY();
    // At least one step, so the move is made and the division below is never by zero. With delta
    // (100, 0) and 5 steps the pointer goes to 20, 40, 60, 80 and 100 from the start.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        input.PointerMove(start + delta * (static_cast<float>(i) / steps));
        RunFrames(1);
    }
    Release();
    return true;
}

bool Driver::TypeText(Scene::Node* field, std::string_view text, bool submit) {
    if (!field || !field->GetComponent<InputField>()) return false;
    if (!Tap(field)) return false;
    auto& input = Scene::Input::Instance();
    input.Type(std::string(text));
    if (submit) input.TapKey("return");
    RunFrames(submit ? 2 : 1);
    return true;
}

// previous_ takes the outer capture before commands_ is overwritten. Captures must end in the
// reverse order of their start, or the destructor restores the wrong one.
Driver::Commands::Commands() : previous_(commands_) { commands_ = this; }
Driver::Commands::~Commands() { commands_ = previous_; }

bool Driver::Commands::Contains(std::string_view name) const {
    return std::find(sent_.begin(), sent_.end(), name) != sent_.end();
}

std::string Driver::Commands::Fields(std::string_view name) const {
    // Goes from the newest back; comparing before the decrement lets the unsigned index stop at
    // zero.
    for (std::size_t i = sent_.size(); i-- > 0;)
        if (sent_[i] == name) return fields_[i];
    return "";
}

// Only the innermost capture gets the command. Both lists grow together because Fields pairs them
// by index.
void Driver::RecordCommand(std::string name, std::string fields) {
    if (!commands_) return;
    commands_->sent_.push_back(std::move(name));
    commands_->fields_.push_back(std::move(fields));
}

}  // namespace UI
