/*
 * Holds one process-wide table from exact class names to a meta-object and a factory, plus the
 * name of the last registered action class. CreateRegistered looks a name up and refuses to build
 * a widget under a non-widget parent. FormLoader plugs this into QUiLoader: it hands back the
 * existing form for the first widget requested and notes the first unregistered class name, so the
 * caller can fail the load.
 */
#include "platform/classlib/ClassRegistry.h"

#include <QHash>

namespace classlib {

namespace {
struct Entry {
    const QMetaObject* meta = nullptr;
    ObjectFactory make;
};
struct Registry {
    QHash<QString, Entry> classes;
    // Set only when a registered class derives from QAction; each later action class replaces it.
    QString actionClass;
};
Registry& theRegistry() {
    static Registry registry;
    return registry;
}
// Walks the superclass chain, so a class counts as derived from itself.
bool inherits(const QMetaObject* meta, const QMetaObject* base) {
    for (; meta; meta = meta->superClass())
        if (meta == base)
            return true;
    return false;
}
} // namespace

void RegisterClass(const QString& className, const QMetaObject* meta, ObjectFactory factory) {
    theRegistry().classes.insert(className, {meta, std::move(factory)});
    // Registering a non-action class under the same name leaves actionClass unchanged.
    if (inherits(meta, &QAction::staticMetaObject))
        theRegistry().actionClass = className;
}

bool IsClassRegistered(const QString& className) {
    return theRegistry().classes.contains(className);
}

QObject* CreateRegistered(const QString& className, QObject* parent) {
    const auto it = theRegistry().classes.constFind(className);
    if (it == theRegistry().classes.constEnd())
        return nullptr;
    const bool widget = inherits(it->meta, &QWidget::staticMetaObject);
    // A null parent is allowed; a non-widget parent for a widget gives nullptr.
    if (widget && parent && !parent->isWidgetType())
        return nullptr;
    return it->make(parent);
}

QString RegisteredActionClass() {
    return theRegistry().actionClass;
}

FormLoader::FormLoader(QWidget* form) : m_form(form) {}

void FormLoader::NoteUnknown(const QString& className) {
    // Only the first unknown name is kept; later ones are ignored.
    if (m_unknownClass.isEmpty())
        m_unknownClass = className;
}

QWidget* FormLoader::createWidget(const QString& className, QWidget* parent, const QString& name) {
    // The first element built is the stored form's root: the form itself, whether or not it has an
    // owner (the loader hands the owner in as the root's parent).
    if (!m_rootTaken) {
        // Only the first call takes this path, whatever class name the root element carries.
        m_rootTaken = true;
        m_form->setObjectName(name);
        return m_form;
    }
    auto* w = qobject_cast<QWidget*>(CreateRegistered(className, parent));
    if (!w) {
        NoteUnknown(className);
        return nullptr;
    }
    w->setObjectName(name);
    return w;
}

QAction* FormLoader::createAction(QObject* parent, const QString& name) {
    const QString className = RegisteredActionClass();
    auto* a = qobject_cast<QAction*>(CreateRegistered(className, parent));
    if (!a) {
        // With no action class registered, "(action)" is noted so that UnknownClass is still
        // non-empty.
        NoteUnknown(className.isEmpty() ? QStringLiteral("(action)") : className);
        return nullptr;
    }
    a->setObjectName(name);
    return a;
}

} // namespace classlib
