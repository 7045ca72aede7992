#include "ClassRegistry.h"

#include <QHash>

namespace classlib {

static QHash<QString, WidgetFactory>& Registry() {
    static QHash<QString, WidgetFactory> registry;
    return registry;
}

void RegisterClass(const QString& className, WidgetFactory factory) {
    Registry().insert(className, std::move(factory));
}

bool IsClassRegistered(const QString& className) {
    return Registry().contains(className);
}

QWidget* CreateRegistered(const QString& className, QWidget* parent) {
    const auto it = Registry().constFind(className);
    return it == Registry().constEnd() ? nullptr : (*it)(parent);
}

FormLoader::FormLoader(QWidget* form) : m_form(form) {}

QWidget* FormLoader::createWidget(const QString& className, QWidget* parent, const QString& name) {
    // The first element built is the stored form's root: the form itself, whether or not it has an
    // owner (the loader hands the owner in as the root's parent).
    if (!m_rootTaken) {
        m_rootTaken = true;
        m_form->setObjectName(name);
        return m_form;
    }
    QWidget* w = CreateRegistered(className, parent);
    if (!w) {
        if (m_unknownClass.isEmpty())
            m_unknownClass = className;
        return nullptr;
    }
    w->setObjectName(name);
    return w;
}

} // namespace classlib
