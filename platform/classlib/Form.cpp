#include "Form.h"

#include "Buttons.h"
#include "ClassRegistry.h"
#include "Geometry.h"
#include "Help.h"

#include <QFile>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPointer>

namespace classlib {

// Top-level forms in the order they were last activated (most recent last).
static QList<QPointer<TForm>>& ActivationOrder() {
    static QList<QPointer<TForm>> order;
    return order;
}

static void NoteActivated(TForm* form) {
    auto& order = ActivationOrder();
    order.removeIf([form](const QPointer<TForm>& f) { return f.isNull() || f == form; });
    order.append(form);
}

TForm::TForm(QWidget* owner) : QDialog(owner) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
}

TForm::~TForm() = default;

void TForm::LoadForm(const QString& uiResource) {
    QFile file(uiResource);
    if (!file.open(QIODevice::ReadOnly))
        throw FormError("stored form not found: " + uiResource.toStdString());
    FormLoader loader(this);
    QWidget* root = loader.load(&file, parentWidget());
    if (!loader.UnknownClass().isEmpty())
        throw FormError(uiResource.toStdString() +
                        ": class not registered: " + loader.UnknownClass().toStdString());
    if (root != this)
        throw FormError(uiResource.toStdString() + ": " + loader.errorString().toStdString());
    ApplyStoredPlaces();
    BindHandlers();
}

void TForm::ApplyStoredPlaces() {
    // Parents before children: a control's place depends on its parent's height.
    QList<QWidget*> queue{this};
    for (qsizetype i = 0; i < queue.size(); ++i) {
        QWidget* w = queue[i];
        const QVariant bounds = w->property("Bounds");
        if (bounds.isValid() && w != this) {
            const QRect r = bounds.toRect();
            PlaceControl(w, r.x(), r.y(), r.width(), r.height());
        }
        for (QObject* child : w->children())
            if (auto* cw = qobject_cast<QWidget*>(child))
                queue.append(cw);
    }
}

static QMetaMethod FindMethod(const QMetaObject* meta, const QByteArray& name, QMetaMethod::MethodType type) {
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (m.methodType() == type && m.name() == name)
            return m;
    }
    return {};
}

void TForm::BindHandlers() {
    QList<QObject*> objects{this};
    objects += findChildren<QObject*>();
    for (QObject* obj : objects) {
        for (const QByteArray& event : obj->dynamicPropertyNames()) {
            if (!event.startsWith("On"))
                continue;
            const QByteArray handlerName = obj->property(event).toString().toLatin1();
            if (handlerName.isEmpty())
                continue;
            const std::string where = objectName().toStdString() + "." + obj->objectName().toStdString() +
                                      "." + event.toStdString() + " = " + handlerName.toStdString();
            if (event == "OnSetupShow") {
                auto* component = dynamic_cast<Component*>(obj);
                const QMetaMethod slot = metaObject()->method(metaObject()->indexOfMethod(
                    QMetaObject::normalizedSignature(handlerName + "(QObject*)")));
                if (!component || !slot.isValid())
                    throw FormError("cannot bind " + where);
                component->OnSetupShow = [this, slot](QObject* sender) {
                    slot.invoke(this, Qt::DirectConnection, Q_ARG(QObject*, sender));
                };
                continue;
            }
            const QMetaMethod signal = FindMethod(obj->metaObject(), event, QMetaMethod::Signal);
            if (!signal.isValid())
                throw FormError("no event for " + where);
            const QByteArray params = signal.methodSignature().mid(signal.name().size());
            const int slotIndex =
                metaObject()->indexOfMethod(QMetaObject::normalizedSignature(handlerName + params));
            if (slotIndex < 0)
                throw FormError("no handler for " + where);
            connect(obj, signal, this, metaObject()->method(slotIndex), Qt::DirectConnection);
        }
    }
}

int TForm::ShowModal() {
    m_modalResult = cmNull;
    return exec();
}

void TForm::SetModalResult(int result) {
    m_modalResult = result;
    if (result != cmNull && isVisible() && isModal())
        done(result);
}

void TForm::SetBorderStyle(int style) {
    m_borderStyle = style;
}

TForm* TForm::ActiveForm() {
    // When the last activated form is gone or hidden, the one activated before it is active again.
    const auto& order = ActivationOrder();
    for (auto it = order.crbegin(); it != order.crend(); ++it)
        if (*it && (*it)->isVisible())
            return *it;
    return nullptr;
}

void TForm::setVisible(bool visible) {
    if (visible && !IsSetupShown()) {
        RunSetupShow(this);
        if (m_borderStyle == 3)
            setFixedSize(size());
    }
    if (visible && isWindow())
        NoteActivated(this);
    QDialog::setVisible(visible);
}

void TForm::done(int result) {
    m_modalResult = result;
    QDialog::done(result);
}

// Closing the window (system menu, close button) ends a modal form with Cancel.
void TForm::reject() {
    done(cmCancel);
}

bool TForm::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && isWindow())
        NoteActivated(this);
    return QDialog::event(e);
}

void TForm::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
        QWidget* focus = focusWidget();
        ShowHelpContext(HelpContextOf(focus ? focus : this));
        return;
    }
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // The cancel button (Escape) is clicked like any button; without one the form closes.
        for (TBitBtn* b : findChildren<TBitBtn*>())
            if (b->IsCancel() && b->isEnabled() && b->isVisible()) {
                b->click();
                return;
            }
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace classlib
