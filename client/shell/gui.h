#pragma once
// The GUI manager: owner of the windows and widgets of the client.

#include "client/shell/alert_window_view.h"
#include "client/shell/fader_widget_controller.h"
#include "client/shell/reconnect_window_controller.h"
#include "client/shell/video_window_controller.h"
#include "core/manager.h"

#include <cstdint>
#include <memory>

namespace Managers {

class GUI : public IManager {
public:
    void Init() override {}
    void Uninit() override {}
    bool Ready() override { return true; }

    std::shared_ptr<ReconnectWindowController> ReconnectWindow = std::make_shared<ReconnectWindowController>();
    std::shared_ptr<FaderWidgetController> FaderWidget = std::make_shared<FaderWidgetController>();
    std::shared_ptr<AlertWindowController> AlertWindow = std::make_shared<AlertWindowController>();
    std::shared_ptr<Windows::VideoWindowController> VideoWindow = std::make_shared<Windows::VideoWindowController>();

    // The lobby's content lock: 0 free, above 0 while the tutorial holds it.
    std::int16_t contentLocked = 0;

    REFLECT(GUI, "Managers.GUI")
};

}  // namespace Managers
