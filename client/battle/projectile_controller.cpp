/*
 * Moves battle objects along curved paths, one step per frame, from values filled in before the
 * object is shown. OnEnable fixes the end time and resets the progress; Update turns progress into
 * a point on the straight line to the goal and adds a curve offset that grows with the horizontal
 * distance. Position uses progress clamped to 0..1, while the curves receive it unclamped. The
 * bomb measures progress straight from the clock, and the drop runs two such flights in turn, the
 * jump out and the collection.
 */
#include "client/battle/projectile_controller.h"

#include "platform/loop/engine.h"
#include "platform/random/random.h"
#include "platform/scene/node.h"
#include "platform/scene/render.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

float Now() { return Engine::Instance().TimeF(); }
float Dt() { return Engine::Instance().DeltaTime(); }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Adding dt to the time left keeps the last step whole: with end equal to now the span is dt and
// the step is 1. With dt 0.1 and one second left the step is 0.1 / 1.1, about 0.09.
float Step(float end) {
    const float dt = Dt();
    const float span = end - Now() + dt;
    // A flight whose end has passed (or a zero time) completes at once.
    return span > 0 ? dt / span : 1.0f;
}

}  // namespace

Scene::Node* ProjectileController::Child() {
    if (!ChildTransform && GetNode()->ChildCount() > 0) ChildTransform = GetNode()->Child(0);
    return ChildTransform.Get();
}

void ProjectileController::Advance(float end) { stepX += Step(end); }

void ProjectileController::FaceDirection(float startX, float endX) {
    GetNode()->SetLocalScale(startX <= endX ? rightScale : leftScale);
}

void ProjectileController::ChildDepth(float front, float behind) {
    if (Scene::Node* child = Child()) {
        const Scene::Vec3 p = child->LocalPosition();
        child->SetLocalPosition({p.x, p.y, ThrowByLeftHand ? front : behind});
    }
}

void ProjectileController::OnEnable() {
    GetNode()->SetPosition(StartPosition);
    if (!isSaw) ChildDepth(0.01f, -0.01f);
    stepX = 0;
    // The wait is part of the end time, because Update leaves stepX alone until t has passed
    // delayTime.
    finishMoveTime = Now() + MoveTime + delayTime;
}

void ProjectileController::Update() {
    t += Dt();
    if (t <= delayTime) return;
    Scene::Node* child = Child();
    Scene::Vec3 end = targetPosition;
    if (const Scene::Node* target = TargetTransform.Get()) {
        const Scene::Vec3 p = target->Position();
        // The root is aimed lower by the visible part's own offset, so that the part and not the
        // root meets the target: target y 3 with offset 0.5 ends the root at 2.5. Without a target
        // node targetPosition is used as given.
        end = {p.x, p.y - (child ? child->LocalPosition().y : 0.0f), p.z};
    }
    end = end + tweakEnd;
    Advance(finishMoveTime);
    const float c = Clamp01(stepX);
    const float x = StartPosition.x + (end.x - StartPosition.x) * c;
    // The arc's height scales with the horizontal distance: a curve value of 0.2 over 10 units
    // lifts the object by 2.
    const float y = StartPosition.y + (end.y - StartPosition.y) * c +
                    FlightPath.Evaluate(stepX) * std::fabs(StartPosition.x - end.x);
    // Depth follows height, so y = 5 gives z = -0.15.
    GetNode()->SetPosition({x, y, y / 100.0f - 0.2f});
    FaceDirection(StartPosition.x, end.x);
    if (useOrient > 0 && TargetTransform && GetNode()->ChildCount() > 0) {
        // The angle is that of the line from start to target, not of the curve's tangent; atan2
        // gives radians, hence the conversion to degrees.
        const Scene::Vec3 d = TargetTransform->Position() - StartPosition;
        GetNode()->Child(0)->SetLocalRotation(std::atan2(d.y, d.x) * 180.0f / 3.14159265f);
    }
    // Progress normally reaches 1 before the end time, and x then equals end.x, so the distance
    // test is what usually ends the flight.
    if (Now() > finishMoveTime || std::fabs(x - end.x) < 0.01f) GetNode()->SetActive(false);
}

void ProjectileController::Describe(std::string& out) const {
    out += fmt::format(" flight={:.2f}", stepX);
}

void AdvancedProjectileController::OnEnable() {
    GetNode()->SetPosition(StartPosition);
    ChildDepth(0.01f, -0.01f);
    stepX = 0;
    // delayTime is left out here; Update uses it to keep the object at its end point for longer
    // before hiding it.
    finishMoveTime = Now() + MoveTime;
}

void AdvancedProjectileController::Update() {
    Scene::Node* child = Child();
    const Scene::Vec3 end{targetPosition.x, targetPosition.y - (child ? child->LocalPosition().y : 0.0f), 0};
    Advance(finishMoveTime);
    const float c = Clamp01(stepX);
    const float span = std::fabs(StartPosition.x - end.x);
    const float x = StartPosition.x + (end.x - StartPosition.x) * c;
    const float y = StartPosition.y + (end.y - StartPosition.y) * c + FlightPath.Evaluate(stepX) * span;
    GetNode()->SetPosition({x, y, -0.01f});
    FaceDirection(StartPosition.x, end.x);
    // The turn grows with the distance: a curve value of 1 over 2 units is 360 degrees.
    if (child) child->SetLocalRotation(rotation.Evaluate(stepX) * 180.0f * span);
    if (Now() > finishMoveTime + delayTime) GetNode()->SetActive(false);
}

// Starts the clock but leaves isMoving and changed alone. After a landing isMoving is false and
// Update returns at once, so a reused copy needs Rearm to fly again.
void FragProjectileController::OnEnable() {
    finishMoveTime = Now() + MoveTime;
    startTime = Now();
    stepX = 0;
    landed_ = false;
    if (auto* boom = bombBoom.Get()) boom->SetActive(false);
    Invoke("ChangeZ", tmZchange, [this] { ChangeZ(); });
}

void FragProjectileController::ChangeZ() {
    changed = true;
    ChildDepth(-0.1f, 0.1f);
    const float range = yMax - yMin;
    // Maps the target's y linearly from yMin..yMax to zMin..zMax, without clamping. With the
    // default bounds a y of -1.01, halfway, gives z = -0.615. Equal y bounds would divide by zero,
    // so they give zMin.
    endZ = range != 0 ? zMin + (targetPosition.y - yMin) / range * (zMax - zMin) : zMin;
}

// Undoes what landing left behind: the transparent sprite, the shown inner child, the hidden
// visible part and the stopped movement.
void FragProjectileController::Rearm() {
    isMoving = true;
    changed = false;
    Scene::Node* child = Child();
    if (!child) return;
    if (auto* sprite = child->GetComponent<Scene::SpriteRenderer>()) sprite->color = Scene::Color::White();
    if (child->ChildCount() > 0) child->Child(0)->SetActive(false);
    child->SetActive(true);
}

void FragProjectileController::Update() {
    if (!isMoving) return;
    Scene::Node* child = Child();
    const float childY = child ? child->LocalPosition().y : 0.0f;
    const Scene::Vec3 end{targetPosition.x, targetPosition.y + childY, 0};
    const float lx = end.x - StartPosition.x, ly = end.y - StartPosition.y;
    const float length = std::sqrt(lx * lx + ly * ly);
    // Unit vector at right angles to the flight line, along which the curve pushes the bomb. A
    // flight of zero length has no direction and gets a zero vector instead of a division by zero.
    const Scene::Vec3 normal = length > 0 ? Scene::Vec3{ly / length, -lx / length, 0} : Scene::Vec3{};
    // Progress is the plain share of time elapsed, so this flight takes the full MoveTime, unlike
    // those that use Advance.
    stepX = MoveTime > 0 ? (Now() - startTime) / MoveTime : 1.0f;
    const float c = Clamp01(stepX);
    const float px = StartPosition.x + lx * c, py = StartPosition.y + ly * c;
    const float span = std::fabs(StartPosition.x - end.x);
    float h = FlightPath.Evaluate(stepX) * span;
    // For a flight to the right the normal points down, so the sign is turned to make a positive
    // curve value bend the path upwards in both directions.
    if (end.x > px) h = -h;
    GetNode()->SetPosition({px + normal.x * h / 3, py + normal.y * h / 3, changed ? endZ : py / 100.0f});
    FaceDirection(StartPosition.x, end.x);
    if (child) child->SetLocalRotation(rotation.Evaluate(stepX) * 180.0f * span);
    if (Now() <= finishMoveTime || landed_) return;
    landed_ = true;
    isMoving = false;
    if (child) {
        // The sprite is made transparent while its node stays active, so the inner child shown
        // next is not hidden along with it.
        if (auto* sprite = child->GetComponent<Scene::SpriteRenderer>()) sprite->color = {1, 1, 1, 0};
        if (child->ChildCount() > 0) child->Child(0)->SetActive(true);
    }
    if (!bombBoom) {
        GetNode()->SetActive(false);
        return;
    }
    // After landing, the visible part gives way to the bombBoom node once PeriodB has passed, and
    // the whole object goes 0.5 later: with PeriodB 1, at 1 and 1.5.
    Invoke("Burst", PeriodB, [this] {
        if (auto* part = Child()) part->SetActive(false);
        if (auto* boom = bombBoom.Get()) boom->SetActive(true);
    });
    Invoke("Hide", PeriodB + 0.5f, [this] { GetNode()->SetActive(false); });
}

void DropItemController::OnEnable() {
    isCollect = false;
    auto& random = Random::Shared();
    const float a = random.Range(-5.0f, -2.0f);
    const float b = random.Range(2.0f, 5.0f);
    const float r = random.Range(0.0f, 10.0f);
    const float v = random.Range(-1.0f, 1.0f);
    // r picks the side, so the item lands 2 to 5 units to the left or right and never right below
    // its start. All four numbers are drawn whichever side wins, which keeps the count taken from
    // the shared generator constant.
    landing = {StartPosition.x + (r > 5 ? b : a), StartPosition.y + v, 0};
    if (!ChildTransform && GetNode()->ChildCount() > 0) ChildTransform = GetNode()->Child(0);
    if (auto* child = ChildTransform.Get()) {
        const Scene::Vec3 p = child->LocalPosition();
        child->SetLocalPosition({p.x, p.y, -1});
    }
    const float dx = landing.x - StartPosition.x, dy = landing.y - StartPosition.y;
    // An end time, not a duration: half a second per unit, so a landing 4 units away ends the jump
    // 2 seconds from now.
    jumpingTime = Now() + std::sqrt(dx * dx + dy * dy) * 0.5f;
    stepX = 0;
    GetNode()->SetPosition(StartPosition);
}

void DropItemController::Update() {
    Scene::Node* node = GetNode();
    const Scene::Node* destination = Destination.Get();
    // Tested before either flight and on x alone, so an item within one unit of its destination is
    // hidden even if CollectItem was not called.
    if (destination && std::fabs(node->Position().x - destination->Position().x) < 1) {
        node->SetActive(false);
        return;
    }
    if (isCollect && destination) {
        const Scene::Vec3 d = destination->Position();
        const Scene::Vec3 p = endJumpingPoint;
        stepX += Step(finishMoveTime);
        const float c = Clamp01(stepX);
        const float x = p.x + (d.x - p.x) * c;
        // Aims 2 units above the destination's origin. The extra 1 in the arc factor keeps a curve
        // on short flights: a distance of 6 gives a factor of 4.
        const float y = p.y + (d.y + 2 - p.y) * c + FlightPath.Evaluate(stepX) * (std::fabs(p.x - d.x) * 0.5f + 1);
        node->SetPosition({x, y, y / 100.0f - 0.2f});
        return;
    }
    if (Now() >= jumpingTime) return;
    stepX += Step(jumpingTime);
    const float c = Clamp01(stepX);
    const float x = StartPosition.x + (landing.x - StartPosition.x) * c;
    const float y = StartPosition.y + (landing.y - StartPosition.y) * c +
                    JumpingPath.Evaluate(stepX) * std::fabs(StartPosition.x - landing.x);
    node->SetPosition({x, y, y / 100.0f - 0.2f});
}

void DropItemController::CollectItem() {
    const Scene::Node* destination = Destination.Get();
    if (!destination) return;
    isCollect = true;
    // The flight starts from wherever the item is now, which may be mid-jump. stepX is shared with
    // the jump and must go back to 0, or the new flight would begin partway along.
    endJumpingPoint = GetNode()->Position();
    const Scene::Vec3 d = destination->Position();
    const float dx = d.x - endJumpingPoint.x, dy = d.y - endJumpingPoint.y;
    finishMoveTime = Now() + std::sqrt(dx * dx + dy * dy) / 10.0f;
    stepX = 0;
}
