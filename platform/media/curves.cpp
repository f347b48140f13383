/*
 * Evaluates keyframed curves and gradients, stores line points, and plays named clips on the
 * engine's scaled frame time. ClipAnimation moves one time value forward in Update, and Sample
 * reads the current clip's curves at that time. Curve and gradient lookups both depend on keys
 * sorted by time and hold the end values outside the key range.
 */
#include "platform/media/curves.h"

#include "platform/loop/engine.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Media {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // Evaluate does a binary search, so the keys must be in time order whatever order the caller
    // used.
    std::sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // With both tangents equal to the slope the Hermite form is a straight line: from (0,0) to
    // (2,10) the slope is 5, and t = 1 gives 1.25 + 5 - 1.25 = 5. Equal times get slope 0 to avoid
    // dividing by zero.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    // Zero tangents flatten both ends: a quarter of the way from 0 to 1 the value is only 0.15625.
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::AddKey(Keyframe key) {
    keys_.push_back(key);
    std::sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // Finds the first key strictly after t. The two end checks above leave t strictly between the
    // first and last key, so both this key and the one before it exist.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    const float s = (t - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // Cubic Hermite with tangents scaled by the segment length.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * a.outTangent * dt + (-2 * s3 + 3 * s2) * b.value +
           (s3 - s2) * b.inTangent * dt;
}

// Evaluate scans for the first key at or after t, so both lists are sorted before they are stored.
// Code that writes the public key lists directly must keep that order itself.
void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    std::sort(colors.begin(), colors.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::sort(alphas.begin(), alphas.end(), [](auto& a, auto& b) { return a.time < b.time; });
    colorKeys = std::move(colors);
    alphaKeys = std::move(alphas);
}

// Colour and alpha come from separate lists whose keys need not line up. An empty colour list
// gives white and an empty alpha list gives 1.
Scene::Color Gradient::Evaluate(float t) const {
    Scene::Color c = Scene::Color::White();
    if (!colorKeys.empty()) {
        if (t <= colorKeys.front().time) {
            c = colorKeys.front().color;
        } else if (t >= colorKeys.back().time) {
            c = colorKeys.back().color;
        } else {
            for (std::size_t i = 1; i < colorKeys.size(); ++i) {
                if (t <= colorKeys[i].time) {
                    const auto& a = colorKeys[i - 1];
                    const auto& b = colorKeys[i];
                    // The lower bound on the divisor keeps the division finite when two keys
                    // nearly coincide.
                    c = Scene::Color::Lerp(a.color, b.color, (t - a.time) / std::max(1e-6f, b.time - a.time));
                    break;
                }
            }
        }
    }
    float alpha = 1;
    if (!alphaKeys.empty()) {
        if (t <= alphaKeys.front().time) {
            alpha = alphaKeys.front().alpha;
        } else if (t >= alphaKeys.back().time) {
            alpha = alphaKeys.back().alpha;
        } else {
            for (std::size_t i = 1; i < alphaKeys.size(); ++i) {
                if (t <= alphaKeys[i].time) {
                    const auto& a = alphaKeys[i - 1];
                    const auto& b = alphaKeys[i];
                    // With alpha 1 at time 0 and 0 at time 0.5, t = 0.125 gives 1 - 0.125 / 0.5 =
                    // 0.75.
                    alpha = a.alpha + (b.alpha - a.alpha) * (t - a.time) / std::max(1e-6f, b.time - a.time);
                    break;
                }
            }
        }
    }
    // Replaces whatever alpha the colour keys carried.
    c.a = alpha;
    return c;
}

void LineRenderer::SetPosition(int index, Scene::Vec3 position) {
    // Writing never grows the strip: an index outside the current count is ignored, so the count
    // must be set first.
    if (index < 0 || index >= positionCount()) return;
    positions_[static_cast<std::size_t>(index)] = position;
}

Scene::Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {};
    return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::Describe(std::string& out) const {
    out += fmt::format(" line={}", positions_.size());
    if (!positions_.empty()) {
        out += fmt::format(" from=({:g},{:g}) to=({:g},{:g})", positions_.front().x, positions_.front().y,
                           positions_.back().x, positions_.back().y);
    }
}

bool ClipAnimation::Play(const std::string& name) {
    const std::string& which = name.empty() ? defaultClip : name;
    // An unknown clip leaves the current playback untouched; a known one restarts from 0 even if
    // it is already playing.
    if (!clips.count(which)) return false;
    playing_ = which;
    time_ = 0;
    active_ = true;
    return true;
}

void ClipAnimation::Stop() { active_ = false; }

// An empty name asks whether any clip is playing.
bool ClipAnimation::IsPlaying(const std::string& name) const { return active_ && (name.empty() || name == playing_); }

// Does not check active_, so a finished clip keeps giving its end values and a stopped one the
// values where it stopped.
float ClipAnimation::Sample(const std::string& property) const {
    auto clip = clips.find(playing_);
    if (clip == clips.end()) return 0.0f;
    auto curve = clip->second.curves.find(property);
    return curve == clip->second.curves.end() ? 0.0f : curve->second.Evaluate(time_);
}

void ClipAnimation::Start() {
    if (playAutomatically) Play();
}

void ClipAnimation::Update() {
    if (!active_) return;
    auto clip = clips.find(playing_);
    // A clip removed from the map during playback ends here without invoking onFinished.
    if (clip == clips.end()) {
        active_ = false;
        return;
    }
    time_ += Engine::Instance().DeltaTime();
    if (time_ >= clip->second.length) {
        if (clip->second.loop && clip->second.length > 0) {
            // Keeps the overshoot so loops do not drift: time 1.25 in a clip of length 1 continues
            // at 0.25. The length check above keeps fmod away from a zero divisor.
            time_ = std::fmod(time_, clip->second.length);
        } else {
            time_ = clip->second.length;
            // Cleared before the subscribers run, so a Play call from one of them stays in effect.
            active_ = false;
            onFinished.Invoke(playing_);
        }
    }
}

void ClipAnimation::Describe(std::string& out) const {
    if (active_) out += fmt::format(" clip={} t={:.2f}", playing_, time_);
}

}  // namespace Media
