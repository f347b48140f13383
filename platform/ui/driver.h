#pragma once
// The test driver: reads the visual state as text and works the UI the way a
// player would, through injected input and stepped frames.

#include "platform/log/log.h"
#include "platform/scene/node.h"
#include "platform/ui/controls.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace UI {

class Driver {
public:
    // One line per node, indented by depth: the name, "(inactive)" when off,
    // the local position when not zero, then what each component shows
    // (texts, pictures, fills, alphas, skeleton tracks and attachments).
    static std::string Dump(const Scene::Node* root, bool includeInactive = true);
    // A node by scene path ("Canvas/Windows/Login/ButtonOk"), active or not.
    static Scene::Node* Find(std::string_view path);

    // Frames at a fixed step.
    static void RunFrames(int frames, float dt = 1.0f / 60.0f);
    static void RunSeconds(double seconds, float dt = 1.0f / 60.0f);

    // The screen point at the centre of a UI rectangle or a world collider.
    static Vec2 ScreenPointOf(const Scene::Node* node);
    // Press in one frame and release in the next, at the node's centre; then
    // one more frame. False when the node is missing or inactive.
    static bool Tap(Scene::Node* node);
    static bool Tap(std::string_view path) { return Tap(Find(path)); }
    static bool Press(Scene::Node* node);
    static void Release();
    // A press on node, a move by delta in `steps` frames, a release.
    static bool Drag(Scene::Node* node, Vec2 delta, int steps = 5);
    // Taps the field to focus it, types the text and, with submit, presses return.
    static bool TypeText(Scene::Node* field, std::string_view text, bool submit = false);

    // What the client sends, by command name, while a capture runs.
    class Commands {
    public:
        Commands();
        ~Commands();
        Commands(const Commands&) = delete;
        Commands& operator=(const Commands&) = delete;
        const std::vector<std::string>& Sent() const { return sent_; }
        bool Contains(std::string_view name) const;
        // The fields of the last command of that name as JSON text; "" when
        // none was sent.
        std::string Fields(std::string_view name) const;

    private:
        friend class Driver;
        std::vector<std::string> sent_;
        std::vector<std::string> fields_;
        Commands* previous_;
    };
    // The client's send path reports each command here, with its fields
    // while a capture runs.
    static void RecordCommand(std::string name, std::string fields = {});
    static bool Capturing() { return commands_ != nullptr; }
    // The log lines, as Log::Capture gives them.
    using Logs = Log::Capture;

private:
    static Commands* commands_;
};

}  // namespace UI
