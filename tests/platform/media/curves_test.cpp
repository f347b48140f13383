/*
 * Checks values that change over time or along a line: curves and gradients are evaluated
 * directly, a line renderer is read back through its text dump, and a clip animation is stepped by
 * frames until it reports its end.
 */
#include "platform/media/curves.h"

#include "platform/ui/driver.h"
#include "tests/platform/media/media_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Scene::Node;

namespace {

using MediaTest = MediaFixture;

}  // namespace

TEST_F(MediaTest, CurvesGradientsAndLines) {
    struct Case {
        float t, expected;
    };
    const auto linear = Media::AnimationCurve::Linear(0, 0, 2, 10);
    // The line rises 5 per unit of time, so 0.5 gives 2.5. Times outside 0 to 2 take the value of
    // the nearer end: -1 gives 0 and 3 gives 10.
    for (Case c : {Case{-1, 0}, Case{0, 0}, Case{0.5f, 2.5f}, Case{1, 5}, Case{2, 10}, Case{3, 10}}) {
        EXPECT_NEAR(linear.Evaluate(c.t), c.expected, 1e-4) << c.t;
    }
    const auto ease = Media::AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-4);
    // An eased curve starts slower than a straight line, which would give exactly 0.1 here.
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f);

    Media::Gradient gradient;
    gradient.SetKeys({{Scene::Color::White(), 0}, {Scene::Color::Red(), 1}}, {{1, 0}, {0, 1}});
    EXPECT_NEAR(gradient.Evaluate(0.5f).a, 0.5f, 1e-4);
    EXPECT_NEAR(gradient.Evaluate(0.5f).g, 0.5f, 1e-4);

    Node* node = Node::Create("Chain");
    auto* line = node->AddComponent<Media::LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(0, {1, 2, 0});
    line->SetPosition(1, {3, 4, 0});
    line->SetPosition(5, {9, 9, 9});  // out of range: ignored
    EXPECT_EQ(line->GetPosition(1), Scene::Vec3(3, 4, 0));
    EXPECT_EQ(UI::Driver::Dump(node), "Chain line=2 from=(1,2) to=(3,4)\n");
}

TEST_F(MediaTest, ClipAnimationSamplesItsCurvesAndFinishes) {
    Node* node = Node::Create("Chest");
    auto* anim = node->AddComponent<Media::ClipAnimation>();
    anim->AddClip({"open", 1.0f, false, {{"alpha", Media::AnimationCurve::Linear(0, 0, 1, 1)}}});
    std::vector<std::string> finished;
    anim->onFinished.Add([&](const std::string& n) { finished.push_back(n); });
    // No clip has this name, so Play refuses and nothing reaches the finished list.
    EXPECT_FALSE(anim->Play("shut"));
    ASSERT_TRUE(anim->Play("open"));
    Frames(5, 0.1f);
    EXPECT_NEAR(anim->Sample("alpha"), 0.5f, 1e-4);
    // Eleven frames make 1.1 s, past the clip's 1 s, and the callback has still run only once.
    Frames(6, 0.1f);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(finished, std::vector<std::string>{"open"});
}
