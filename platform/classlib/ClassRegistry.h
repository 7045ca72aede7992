// Registry of component classes by name, consulted when a stored form (.ui) is built. A class is
// any QObject: widgets and actions alike. Each module registers the classes its forms use when it starts:
//   classlib::RegisterClass<TBitBtn>("TBitBtn");          // a widget class
//   classlib::RegisterClass<TMenuItem>("TMenuItem");      // an action class: <action> elements
// A stored form names only registered classes; FormLoader fails the load otherwise. The .ui format
// gives no class for an <action>: it is built as the action class registered last.
#pragma once

#include <QAction>
#include <QObject>
#include <QString>
#include <QUiLoader>
#include <QWidget>

#include <functional>
#include <type_traits>

namespace classlib {

using ObjectFactory = std::function<QObject*(QObject* parent)>;

// Registering a name again replaces its factory. Names compare exactly, as in the .ui file.
// `meta` is the class's meta-object: it tells widgets and actions apart.
void RegisterClass(const QString& className, const QMetaObject* meta, ObjectFactory factory);

template <class T> void RegisterClass(const QString& className) {
    static_assert(std::is_base_of_v<QObject, T>, "a registered class is a QObject");
    RegisterClass(className, &T::staticMetaObject, [](QObject* parent) -> QObject* {
        if constexpr (std::is_base_of_v<QWidget, T>)
            return new T(qobject_cast<QWidget*>(parent));
        else
            return new T(parent);
    });
}

bool IsClassRegistered(const QString& className);

// A new object of a registered class, or nullptr for an unknown name. A widget class needs a
// widget parent (or none).
QObject* CreateRegistered(const QString& className, QObject* parent);

// The name of the action class registered last (empty when none is).
QString RegisteredActionClass();

// Builds the children of an existing form from its stored form: the .ui's root element stands
// for `form` itself (its size and title are applied to it), every other element is created
// through the registry. Used by TForm::LoadForm.
class FormLoader : public QUiLoader {
  public:
    explicit FormLoader(QWidget* form);

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override;
    QAction* createAction(QObject* parent, const QString& name) override;

    // The first class name that was not registered (empty if none).
    const QString& UnknownClass() const { return m_unknownClass; }

  private:
    void NoteUnknown(const QString& className);

    QWidget* m_form;
    bool m_rootTaken = false;
    QString m_unknownClass;
};

} // namespace classlib
