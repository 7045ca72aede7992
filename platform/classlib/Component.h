// Conventions every component of the class library follows:
//  - SetupDefaults: each class's constructor ends by calling its own (non-virtual) SetupDefaults,
//    which sets that class's defaults only; base classes have run theirs already.
//  - SetupShow: virtual, run once when the window is built, before it is first shown (the form
//    first, then its components in creation order). An override calls the inherited SetupShow
//    first; the base runs the OnSetupShow handler, bound by name from the stored form.
//   class TMyControl : public QWidget, public classlib::Component {
//     public: TMyControl(QWidget* p) : QWidget(p) { SetupDefaults(); }
//     void SetupShow() override { Component::SetupShow(); /* own steps */ }
//   };
#pragma once

#include <functional>

class QObject;
class QWidget;

namespace classlib {

class Component {
  public:
    virtual ~Component() = default;

    virtual void SetupShow();

    // Handler of the OnSetupShow event; gets the component as sender.
    std::function<void(QObject* sender)> OnSetupShow;

    // Whether SetupShow has run for this component's window.
    bool IsSetupShown() const { return m_setupShown; }

  private:
    friend void RunSetupShow(QWidget* root);
    bool m_setupShown = false;
};

// SetupShow for `root` and then every component beneath it that has not had it yet.
void RunSetupShow(QWidget* root);

} // namespace classlib
