#include "platform/classlib/Component.h"

#include <QPointer>
#include <QWidget>

namespace classlib {

void Component::SetupShow() {
    if (OnSetupShow)
        OnSetupShow(dynamic_cast<QObject*>(this));
}

void RunSetupShow(QWidget* root) {
    // Collected breadth first after the root has run, so components made by its SetupShow take part.
    QList<QPointer<QWidget>> queue{root};
    for (qsizetype i = 0; i < queue.size(); ++i) {
        QWidget* w = queue[i];
        if (!w)
            continue;
        if (auto* c = dynamic_cast<Component*>(w); c && !c->m_setupShown) {
            c->m_setupShown = true;
            c->SetupShow();
        }
        for (QObject* child : w->children()) {
            auto* cw = qobject_cast<QWidget*>(child);
            if (cw && !cw->isWindow())
                queue.append(cw);
        }
    }
}

} // namespace classlib
