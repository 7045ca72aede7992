/*
 * Relays one event to one slot of a form through a raw metacall wrapped in try/catch. SlotFor
 * picks the relay slot whose parameter list matches the event's signal, and each relay slot packs
 * its arguments in the order a signal hands them to a slot.
 */
#include "platform/classlib/HandlerCall.h"

#include "platform/classlib/ErrorBox.h"

#include <QMetaMethod>

namespace classlib {

// Owned by the form, so it is destroyed with it. handlerIndex is an absolute method index in the
// form's meta-object.
HandlerCall::HandlerCall(QObject* form, int handlerIndex)
    : QObject(form), m_form(form), m_handlerIndex(handlerIndex) {}

int HandlerCall::SlotFor(const QByteArray& parameters) {
    const QMetaObject& meta = staticMetaObject;
    // Starting at methodOffset searches only the slots declared here, not those inherited from
    // QObject. For example, "(QObject*,int)" finds CallInt.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod m = meta.method(i);
        if (m.methodType() == QMetaMethod::Slot && m.methodSignature().mid(m.name().size()) == parameters)
            return i;
    }
    return -1;
}

// args[0] is the (absent) result, then one pointer per argument, as a signal hands them on.
void HandlerCall::Invoke(void** args) {
    try {
        // The index is absolute, so metacall finds the slot even when a subclass declares it.
        QMetaObject::metacall(m_form, QMetaObject::InvokeMetaMethod, m_handlerIndex, args);
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void HandlerCall::Call(QObject* sender) {
    void* args[] = {nullptr, &sender};
    Invoke(args);
}
void HandlerCall::CallInt(QObject* sender, int a) {
    void* args[] = {nullptr, &sender, &a};
    Invoke(args);
}
void HandlerCall::CallIntRef(QObject* sender, int& a) {
    void* args[] = {nullptr, &sender, &a};
    Invoke(args);
}
void HandlerCall::CallCharRef(QObject* sender, QChar& a) {
    void* args[] = {nullptr, &sender, &a};
    Invoke(args);
}
void HandlerCall::CallRect(QObject* sender, const QRect& a) {
    // The argument array holds untyped pointers, hence the cast. The handler still receives the
    // rectangle by const reference.
    void* args[] = {nullptr, &sender, const_cast<QRect*>(&a)};
    Invoke(args);
}
void HandlerCall::CallFourInts(QObject* sender, int a, int b, int c, int d) {
    void* args[] = {nullptr, &sender, &a, &b, &c, &d};
    Invoke(args);
}

} // namespace classlib
