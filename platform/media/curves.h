#pragma once
// Curves, gradients, line strips and clip animations.

#include "platform/event/multicast.h"
#include "platform/scene/render.h"

#include <map>
#include <string>
#include <vector>

namespace Media {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // Hermite between the keys around t; the end values outside them.
    float Evaluate(float t) const;
    const std::vector<Keyframe>& keys() const { return keys_; }
    void AddKey(Keyframe key);

private:
    std::vector<Keyframe> keys_;
};

struct GradientColorKey {
    Scene::Color color;
    float time = 0;
};
struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

class Gradient {
public:
    std::vector<GradientColorKey> colorKeys{{Scene::Color::White(), 0}, {Scene::Color::White(), 1}};
    std::vector<GradientAlphaKey> alphaKeys{{1, 0}, {1, 1}};
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    Scene::Color Evaluate(float t) const;
};

class LineRenderer : public Scene::Renderer {
public:
    bool useWorldSpace = true;
    float startWidth = 1, endWidth = 1, widthMultiplier = 1;
    AnimationCurve widthCurve;
    Gradient colorGradient;
    Scene::Color startColor, endColor;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    void SetPositionCount(int count) { positions_.resize(static_cast<std::size_t>(std::max(0, count))); }
    void SetPosition(int index, Scene::Vec3 position);
    Scene::Vec3 GetPosition(int index) const;
    void SetPositions(std::vector<Scene::Vec3> positions) { positions_ = std::move(positions); }
    const std::vector<Scene::Vec3>& Positions() const { return positions_; }
    void Describe(std::string& out) const override;

private:
    std::vector<Scene::Vec3> positions_;
};

// A named clip of a known length whose curves drive named values.
struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::map<std::string, AnimationCurve> curves;  // e.g. "localPosition.y", "alpha"
};

// Plays clips by name on the frame clock and keeps the sampled values.
class ClipAnimation : public Scene::Component {
public:
    std::map<std::string, AnimationClip> clips;
    std::string defaultClip;
    bool playAutomatically = false;
    void AddClip(AnimationClip clip) { clips[clip.name] = std::move(clip); }
    bool Play(const std::string& name = "");
    void Stop();
    bool IsPlaying(const std::string& name = "") const;
    float Time() const { return time_; }
    // The value of a property at the current time of the playing clip.
    float Sample(const std::string& property) const;
    Multicast<const std::string&> onFinished;

    void Start() override;
    void Update() override;
    void Describe(std::string& out) const override;

private:
    std::string playing_;
    float time_ = 0;
    bool active_ = false;
};

}  // namespace Media
