// Registry of component classes by name, consulted when a stored form (.ui) is built.
// Each module registers the classes its forms use when it starts:
//   classlib::RegisterClass<TBitBtn>("TBitBtn");
//   classlib::RegisterClass("TSevenSegDisplay", [](QWidget* parent) { return new TSevenSegDisplay(parent);
//   });
// A stored form names only registered classes; FormLoader fails the load otherwise.
#pragma once

#include <QString>
#include <QUiLoader>
#include <QWidget>

#include <functional>

namespace classlib {

using WidgetFactory = std::function<QWidget*(QWidget* parent)>;

// Registering a name again replaces its factory. Names compare exactly, as in the .ui file.
void RegisterClass(const QString& className, WidgetFactory factory);

template <class T> void RegisterClass(const QString& className) {
    RegisterClass(className, [](QWidget* parent) -> QWidget* { return new T(parent); });
}

bool IsClassRegistered(const QString& className);

// A new component of a registered class, or nullptr for an unknown name.
QWidget* CreateRegistered(const QString& className, QWidget* parent);

// Builds the children of an existing form from its stored form: the .ui's root element stands
// for `form` itself (its size and title are applied to it), every other element is created
// through the registry. Used by TForm::LoadForm.
class FormLoader : public QUiLoader {
  public:
    explicit FormLoader(QWidget* form);

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override;

    // The first class name that was not registered (empty if none).
    const QString& UnknownClass() const { return m_unknownClass; }

  private:
    QWidget* m_form;
    bool m_rootTaken = false;
    QString m_unknownClass;
};

} // namespace classlib
