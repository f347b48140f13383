#pragma once
// Stand-ins for the sound banks' scene data: the switchboard with its
// interface emitters and the music objects (kept for the whole run), and
// the sound groups that each scene's main camera carries.

namespace Scene {
class Node;
}

namespace SoundArt {

// Under the process root, once: the switchboard, screen music, ambience
// and the five music objects.
void Install(Scene::Node* root);
// The template types of the sound and switch components of HUD and
// scene templates.
void RegisterTypes();
// One trigger per group with its tagged emitters, on a main camera.
void AddGroups(Scene::Node* camera);

}  // namespace SoundArt
