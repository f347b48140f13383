#pragma once
// The view and model of a triple that adds nothing to its bases, and the
// controller of a row whose subsystem is not built yet: empty Start and
// Clear, only the members its callers use.

#include "client/shell/ui_controller.h"

#define UI_PLAIN_VIEW_MODEL(Name, ViewBase, ModelBase) \
    class Name##View : public ViewBase {};             \
    class Name##Model : public ModelBase {};

#define UI_WIDGET_TRIPLE(Name)                                               \
    UI_PLAIN_VIEW_MODEL(Name, UIView, UIModel)                               \
    class Name##Controller : public UIController<Name##View, Name##Model> { \
    public:                                                                  \
        void Start() override {}                                             \
        void Clear() override {}                                             \
    };

#define UI_WINDOW_TRIPLE(Name)                                                          \
    UI_PLAIN_VIEW_MODEL(Name, WindowView, WindowModel)                                  \
    class Name##Controller : public WindowController<Name##View, Name##Model> {        \
    public:                                                                             \
        void Start() override {}                                                        \
        void Clear() override {}                                                        \
    };
