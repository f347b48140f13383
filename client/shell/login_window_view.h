#pragma once
// The sign-in window's view and model. Pending: the window's children come
// with the sign-in window.

#include "client/shell/ui_controller.h"

namespace Windows {

class LoginWindowView : public WindowView {};
class LoginWindowModel : public WindowModel {};

}  // namespace Windows
