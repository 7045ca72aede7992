// Calls one handler of a form for one event, inside the class library's error guard: an error
// that escapes the handler is shown in the error box (ErrorBox.h), not thrown through Qt.
// The form loader connects an event's signal to the slot here with the same parameters
// (SlotFor); an event whose parameters have no slot here is bound to its handler directly.
#pragma once

#include <QChar>
#include <QObject>
#include <QRect>

namespace classlib {

class HandlerCall : public QObject {
    Q_OBJECT

  public:
    HandlerCall(QObject* form, int handlerIndex);

    // The index of the slot taking these parameters ("(QObject*,int)"), or -1.
    static int SlotFor(const QByteArray& parameters);

  public slots:
    void Call(QObject* sender);
    void CallInt(QObject* sender, int a);
    void CallIntRef(QObject* sender, int& a);
    void CallCharRef(QObject* sender, QChar& a);
    void CallRect(QObject* sender, const QRect& a);
    void CallFourInts(QObject* sender, int a, int b, int c, int d);

  private:
    void Invoke(void** args);

    QObject* m_form;
    int m_handlerIndex;
};

} // namespace classlib
