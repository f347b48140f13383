#pragma once
// The controller/view/model triple behind every widget and window. The view
// is a component on the root of an instantiated template; the controller
// shows and hides it, and joins the GUI manager's reset broadcast.

#include "platform/event/multicast.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"
#include "platform/scene/ref.h"
#include "platform/ui/controls.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

// Shows or hides the object a view field names, when the template has it.
template <class T>
void SetShown(const Scene::Ref<T>& ref, bool shown) {
    if (auto* target = ref.Get()) {
        if constexpr (std::is_same_v<T, Scene::Node>) {
            target->SetActive(shown);
        } else {
            target->GetNode()->SetActive(shown);
        }
    }
}

class UIView : public Scene::Component {
public:
    Scene::Ref<Scene::Node> cont;
    std::string nm;
    // Where a template file names the view's children (below its object).
    std::string contPath;

    // The fields a template file gives the view.
    virtual void Read(const nlohmann::json& fields);
    // Finds the children the template named; runs when the view wakes.
    virtual void Bind();
    void Awake() override { Bind(); }

protected:
    // A child's component (or the child) by path, unless already set; left
    // empty when the template lacks it.
    template <class T>
    void BindChild(Scene::Ref<T>& ref, std::string_view path) const {
        if (ref) return;
        Scene::Node* node = GetNode()->Find(path);
        if (!node) return;
        if constexpr (std::is_same_v<T, Scene::Node>) {
            ref = node;
        } else {
            ref = node->GetComponent<T>();
        }
    }
};

class WindowView : public UIView {
public:
    // Optional: a template without one gets no close listener.
    Scene::Ref<UI::Button> ButtonClose;
    std::string closePath;

    void Read(const nlohmann::json& fields) override;
    void Bind() override;
};

class UIModel {
public:
    virtual ~UIModel() = default;
};

class WindowModel : public UIModel {};

// What the GUI manager needs of any triple, whatever its view and model.
class UIControllerBase : public std::enable_shared_from_this<UIControllerBase> {
public:
    UIControllerBase() = default;
    UIControllerBase(const UIControllerBase&) = delete;
    UIControllerBase& operator=(const UIControllerBase&) = delete;
    virtual ~UIControllerBase() = default;

    virtual void Init();
    virtual void Show();
    virtual void Close();
    virtual void ForceClose();
    virtual void Start() = 0;
    virtual void Clear() = 0;
    void Toggle();
    void Destroy();

    // The view's object is active. A controller without a view (its
    // template was missing) remembers the last Show or Close instead.
    bool IsShown() const;
    // The root object of the view; null without a view.
    virtual Scene::Node* ViewNode() const = 0;
    bool JoinedReset() const { return resetId_ != 0; }

    bool CanBeHidden = true;

protected:
    virtual void DropViewAndModel() = 0;

private:
    SubscriptionId resetId_ = 0;
    bool askedShown_ = false;
};

template <class TView, class TModel>
class UIController : public UIControllerBase {
    static_assert(std::is_base_of_v<UIView, TView>, "views derive from UIView");
    static_assert(std::is_base_of_v<UIModel, TModel>, "models derive from UIModel");

public:
    using ViewType = TView;
    using ModelType = TModel;

    Scene::Ref<TView> View;
    std::shared_ptr<TModel> Model;

    Scene::Node* ViewNode() const override {
        auto* view = View.Get();
        return view ? view->GetNode() : nullptr;
    }

protected:
    void DropViewAndModel() override {
        View.Reset();
        Model.reset();
    }
};

// Shows and closes through the dimming backdrop, and tells the GUI manager
// about every close.
class WindowControllerBase {
public:
    virtual ~WindowControllerBase() = default;
    bool isHidden = true;

protected:
    // The backdrop takes one more hold.
    static void WindowShown();
    // OnWindowClosed, then one backdrop hold released.
    static void WindowClosed();
};

template <class TView, class TModel>
class WindowController : public UIController<TView, TModel>, public WindowControllerBase {
    static_assert(std::is_base_of_v<WindowView, TView>, "window views derive from WindowView");
    static_assert(std::is_base_of_v<WindowModel, TModel>, "window models derive from WindowModel");
    using Base = UIController<TView, TModel>;

public:
    void Init() override {
        if (auto* view = this->View.Get(); view && view->ButtonClose) {
            std::weak_ptr<UIControllerBase> self = this->weak_from_this();
            view->ButtonClose->onClick.AddListener([self] {
                if (auto controller = self.lock()) controller->Close();
            });
        }
        Base::Init();
    }
    void Show() override {
        isHidden = false;
        WindowControllerBase::WindowShown();
        Base::Show();
    }
    // Every step runs on every call, also when the window is already hidden.
    void Close() override {
        isHidden = true;
        Base::Close();
        WindowControllerBase::WindowClosed();
    }
};
