#pragma once
// A fight played to its end through the battle HUD, as a player plays it:
// automatic play switched off, the joystick held towards the nearest enemy figure until the hero stands
// beside it, taps on the bar's skill cells in turn, the first card of a
// reward offer, the arrow and the dungeon map's way on to the next room,
// and the next button and first answer of a room's dialogue. The client's
// frames keep to the wall clock, as the real loop does, so the hero walks
// no faster than the server allows. Only the scene is read: the figures
// under the units' root with their overhead panels (the own hero's border,
// the enemies' red bars), and the HUD's nodes.

#include "platform/scene/node.h"

#include <functional>
#include <string>

class HudFight {
public:
    // Plays until over holds (checked every frame); false when the wall
    // clock passes seconds first.
    bool Until(const std::function<bool()>& over, double seconds);

    // What the player did, for tests and failure messages.
    int cellTaps = 0;
    int drags = 0;
    int offersTaken = 0;
    int roomsWalked = 0;
    int dialogueTaps = 0;
    // The last decisions and what the scene showed then.
    std::string Trace() const;

    // The figure of the player's own hero; null when none stands.
    static Scene::Node* Hero();
    // The nearest living enemy figure the hero can hurt (a grey bar is one
    // that cannot die: only when no other is left); null when none.
    static Scene::Node* NearestEnemy(Scene::Node* hero);

private:
    void Frame();
    // One decision: true when it did something.
    bool ByHand();
    bool Dialogue();
    bool Offer();
    bool WalkOn();
    bool Fight();
    void Hold(Scene::Node* control, float dx, float dy, double seconds);
    void Note(const std::string& line);

    std::size_t nextCell_ = 0;
    int decisions_ = 0;
    std::string lastNote_;
    int repeats_ = 0;
    std::string trace_;
};
