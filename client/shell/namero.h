#pragma once
// The name tag of a pooled unit figure: the key the pool gives it back
// under, when its visual last took it, and whether the officer enlargement
// is applied. Pending: the small interface behaviours complete it.

#include "platform/scene/component.h"

#include <string>

class Namero : public Scene::Component {
public:
    std::string nm;
    float tm = 0;
    bool wasScale = false;
};
