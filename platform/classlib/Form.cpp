/*
 * Builds a TForm from a stored .ui resource and runs it as a window or a modal dialog. LoadForm
 * loads the widgets through FormLoader. It then places the controls from their "Bounds"
 * properties, resolves named pop-up menus, submenus and commands, and connects each "On…" property
 * to a slot of the form, in that order, before it emits OnCreate. The overridden Qt handlers turn
 * Qt behaviour into form events: showing, Escape, F1, closing and painting. A list shared by every
 * form, in activation order, answers ActiveForm.
 */
#include "platform/classlib/Form.h"

#include "platform/classlib/Buttons.h"
#include "platform/classlib/ClassRegistry.h"
#include "platform/classlib/ErrorBox.h"
#include "platform/classlib/Geometry.h"
#include "platform/classlib/HandlerCall.h"
#include "platform/classlib/Help.h"
#include "platform/classlib/Menus.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QPaintEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace classlib {

// Top-level forms in the order they were last activated (most recent last).
static QList<QPointer<TForm>>& ActivationOrder() {
    // A function-local static, built on first use. It holds QPointers, so a form that is destroyed
    // turns into a null entry rather than a dangling one.
    static QList<QPointer<TForm>> order;
    return order;
}

static void NoteActivated(TForm* form) {
    auto& order = ActivationOrder();
    // Dropping nulls here keeps destroyed forms from piling up. Dropping the form itself keeps
    // each form in the list at most once, so the append makes it the most recent.
    order.removeIf([form](const QPointer<TForm>& f) { return f.isNull() || f == form; });
    order.append(form);
}

TForm::TForm(QWidget* owner) : QDialog(owner) {
    // A plain form is a dialog window with a title, a system menu and a close button, but no
    // minimise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
}

TForm::~TForm() = default;

void TForm::SetMainWindow() {
    m_mainWindow = true;
    // Qt hides a visible widget whose window flags change, so this belongs before the form is
    // shown.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
}

void TForm::LoadForm(const QString& uiResource) {
    QFile file(uiResource);
    // A missing resource is reported with its path.
    if (!file.open(QIODevice::ReadOnly))
        throw FormError("stored form not found: " + uiResource.toStdString());
    FormLoader loader(this);
    // The loader builds into the form itself. Any other root, null included, means the load
    // failed. An unregistered class is checked first because it gives the more specific message.
    QWidget* root = loader.load(&file, parentWidget());
    if (!loader.UnknownClass().isEmpty())
        throw FormError(uiResource.toStdString() +
                        ": class not registered: " + loader.UnknownClass().toStdString());
    if (root != this)
        throw FormError(uiResource.toStdString() + ": " + loader.errorString().toStdString());
    // OnCreate is emitted last so that a handler the .ui names for OnCreate is already connected
    // by BindHandlers and sees a form with every place and reference bound.
    ApplyStoredPlaces();
    BindReferences();
    BindHandlers();
    emit OnCreate(this);
}

void TForm::ApplyStoredPlaces() {
    // Parents before children: a control's place depends on its parent's height.
    QList<QWidget*> queue{this};
    // Breadth-first over a queue that grows while it is walked. Indexing stays valid when an
    // append reallocates. Child windows are not entered. Example: a button with Bounds (15, 8,
    // 100, 0) in a 125-pixel-high dialog, with a size hint 35 high, gets top 125 - 8 - 35 = 82.
    for (qsizetype i = 0; i < queue.size(); ++i) {
        QWidget* w = queue[i];
        const QVariant bounds = w->property("Bounds");
        if (bounds.isValid()) {
            const QRect r = bounds.toRect();
            // A height of zero or less takes the control's own preferred height.
            const int height = r.height() > 0 ? r.height() : w->sizeHint().height();
            if (w != this)
                PlaceControl(w, r.x(), r.y(), r.width(), height);
            else if (isWindow())
                move(r.x(), ClientHeightOf(nullptr) - r.y() - this->height());
        }
        for (QObject* child : w->children())
            if (auto* cw = qobject_cast<QWidget*>(child); cw && !cw->isWindow())
                queue.append(cw);
    }
}

// Names in the stored form that refer to other objects: pop-up menus, submenus, commands.
void TForm::BindReferences() {
    // The pop-up menu is looked up by object name anywhere in the form. A missing one throws,
    // naming the form and the control.
    for (QWidget* w : findChildren<QWidget*>()) {
        const QString menuName = w->property("PopupMenu").toString();
        if (menuName.isEmpty())
            continue;
        auto* menu = findChild<QMenu*>(menuName);
        if (!menu)
            throw FormError(objectName().toStdString() + "." + w->objectName().toStdString() +
                            ": no pop-up menu " + menuName.toStdString());
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        // The menu is the connection's context, so the connection ends when the menu is destroyed.
        // The click point is local to the control and is mapped to screen coordinates.
        connect(w, &QWidget::customContextMenuRequested, menu,
                [w, menu](const QPoint& at) { menu->popup(w->mapToGlobal(at)); });
    }
    // Each menu item with an Items list gets a new submenu owned by the form, named after the item
    // plus "Menu". Its actions are found by name anywhere in the form.
    for (auto* item : findChildren<TMenuItem*>()) {
        const QStringList names = item->Items();
        if (names.isEmpty())
            continue;
        auto* submenu = new TPopupMenu(this);
        submenu->setObjectName(item->objectName() + QStringLiteral("Menu"));
        for (const QString& name : names) {
            auto* sub = findChild<QAction*>(name);
            if (!sub)
                throw FormError(objectName().toStdString() + "." + item->objectName().toStdString() +
                                ": no menu item " + name.toStdString());
            submenu->addAction(sub);
        }
        item->setMenu(submenu);
    }
    // findChildren returns only descendants, so the form is added to let its own Command property
    // count.
    QList<QObject*> objects{this};
    objects += findChildren<QObject*>();
    for (QObject* obj : objects) {
        const QString command = obj->property("Command").toString();
        if (command.isEmpty())
            continue;
        // HelpContents is the only command known. Any other name throws.
        if (command != QStringLiteral("HelpContents"))
            throw FormError(objectName().toStdString() + "." + obj->objectName().toStdString() +
                            ": unknown command " + command.toStdString());
        if (auto* button = qobject_cast<QAbstractButton*>(obj))
            connect(button, &QAbstractButton::clicked, this, [] { ShowHelpContents(); });
        else if (auto* action = qobject_cast<QAction*>(obj))
            connect(action, &QAction::triggered, this, [] { ShowHelpContents(); });
    }
}

// Returns the first method of that kind and name, searching from index 0 so inherited methods
// count too. It returns an invalid QMetaMethod when none matches.
static QMetaMethod FindMethod(const QMetaObject* meta, const QByteArray& name, QMetaMethod::MethodType type) {
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (m.methodType() == type && m.name() == name)
            return m;
    }
    return {};
}

// Each dynamic property that begins with "On" and has a non-empty value names a slot of the form
// that handles that event of its object.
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
            // OnSetupShow is a callback member of Component, not a signal. The handler must take
            // (QObject*). indexOfMethod gives -1 for a missing slot, method(-1) is invalid, and
            // the binding throws.
            if (event == "OnSetupShow") {
                auto* component = dynamic_cast<Component*>(obj);
                const QMetaMethod slot = metaObject()->method(metaObject()->indexOfMethod(
                    QMetaObject::normalizedSignature(handlerName + "(QObject*)")));
                if (!component || !slot.isValid())
                    throw FormError("cannot bind " + where);
                // Exceptions from the handler go to HandleException instead of unwinding into the
                // caller.
                component->OnSetupShow = [this, slot](QObject* sender) {
                    try {
                        slot.invoke(this, Qt::DirectConnection, Q_ARG(QObject*, sender));
                    } catch (...) {
                        HandleException(std::current_exception());
                    }
                };
                continue;
            }
            const QMetaMethod signal = FindMethod(obj->metaObject(), event, QMetaMethod::Signal);
            if (!signal.isValid())
                throw FormError("no event for " + where);
            // The parameter list is the signature minus the name. For example, "OnClick(QObject*)"
            // minus "OnClick" gives "(QObject*)", and the slot looked up is then
            // "OkButtonClick(QObject*)".
            const QByteArray params = signal.methodSignature().mid(signal.name().size());
            const int slotIndex =
                metaObject()->indexOfMethod(QMetaObject::normalizedSignature(handlerName + params));
            if (slotIndex < 0)
                throw FormError("no handler for " + where);
            // Through the error guard where it knows the parameters; directly otherwise.
            const int callIndex = HandlerCall::SlotFor(params);
            // Each binding gets its own HandlerCall, owned by the form and freed with it. Direct
            // connections run the handler at once, inside the emit, so a reference argument such
            // as OnClose's action is written back before the emitter reads it.
            if (callIndex >= 0) {
                auto* call = new HandlerCall(this, slotIndex);
                connect(obj, signal, call, call->metaObject()->method(callIndex), Qt::DirectConnection);
            } else {
                // Without a matching HandlerCall slot the handler runs outside the error guard.
                connect(obj, signal, this, metaObject()->method(slotIndex), Qt::DirectConnection);
            }
        }
    }
}

int TForm::ShowModal() {
    // Resetting keeps an earlier run's result from showing through. exec returns the value passed
    // to done.
    m_modalResult = cmNull;
    return exec();
}

void TForm::SetModalResult(int result) {
    m_modalResult = result;
    // A result set while the form is not shown modally is only recorded.
    if (result != cmNull && isVisible() && isModal())
        done(result);
}

void TForm::SetBorderStyle(int style) {
    // Only stored. setVisible applies style 3 when the setup runs.
    m_borderStyle = style;
}

TForm* TForm::ActiveForm() {
    // When the last activated form is gone or hidden, the one activated before it is active again.
    const auto& order = ActivationOrder();
    // Walks from newest to oldest, skipping forms that are destroyed or hidden.
    for (auto it = order.crbegin(); it != order.crend(); ++it)
        if (*it && (*it)->isVisible())
            return *it;
    return nullptr;
}

void TForm::setVisible(bool visible) {
    // The setup runs before the base setVisible, so the first show already sees the built window.
    // The size is fixed afterwards, so the size the setup chose is the one frozen.
    if (visible && !IsSetupShown()) {
        RunSetupShow(this);
        if (m_borderStyle == 3)
            setFixedSize(size());
    }
    if (visible && isWindow()) {
        // Recording the form here makes ActiveForm report it as soon as it is shown, before any
        // activation event.
        NoteActivated(this);
        // Centring before showing lets the window appear in place. The frame may still be zero,
        // and event() centres again once it changes.
        if (m_position == poScreenCenter)
            CentreOnScreen();
    }
    QDialog::setVisible(visible);
}

// The whole window, its frame included, in the middle of the whole screen.
void TForm::CentreOnScreen() {
    const QScreen* shownOn = screen();
    if (!shownOn)
        return;
    const QWindow* window = windowHandle();
    // The margins are kept so that event() can tell when the frame has changed. Without a native
    // window they count as zero.
    m_centredFrame = window ? window->frameMargins() : QMargins();
    // Example: a client of 400×300 with margins 4, 30, 4, 4 is 408×334 outside. On a 1920×1080
    // screen at 0,0 it moves to (756, 373).
    const QSize outer = size().grownBy(m_centredFrame);
    const QRect whole = shownOn->geometry();
    // A window's position is that of its frame.
    move(whole.x() + (whole.width() - outer.width()) / 2, whole.y() + (whole.height() - outer.height()) / 2);
}

void TForm::done(int result) {
    // Every path to done records the result, including exec's own accept.
    m_modalResult = result;
    QDialog::done(result);
}

// Closing the window (system menu, close button) ends a modal form with Cancel.
void TForm::reject() {
    done(cmCancel);
}

bool TForm::event(QEvent* e) {
    // A window manager adds its frame after the window is shown: centre it again with the frame.
    const QEvent::Type type = e->type();
    // Centring again only when the margins differ from the last centring ends the loop with the
    // Move event that the move itself causes.
    if ((type == QEvent::Show || type == QEvent::Move || type == QEvent::WindowActivate) &&
        m_position == poScreenCenter && isWindow() && windowHandle() &&
        windowHandle()->frameMargins() != m_centredFrame)
        CentreOnScreen();
    // OnActivate fires on every activation, not only the first.
    if (e->type() == QEvent::WindowActivate && isWindow()) {
        NoteActivated(this);
        emit OnActivate(this);
    }
    return QDialog::event(e);
}

void TForm::keyPressEvent(QKeyEvent* e) {
    // Help comes from the focused widget's context, or the nearest one up its parents. A context
    // of 0 shows nothing.
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
        QWidget* focus = focusWidget();
        ShowHelpContext(HelpContextOf(focus ? focus : this));
        return;
    }
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Ignoring the key passes Escape on to the parent widget instead of closing the main
        // window.
        if (m_mainWindow) {
            e->ignore();
            return;
        }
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

// Every way of closing the window (close button, Alt+F4, the window manager) arrives here.
void TForm::closeEvent(QCloseEvent* e) {
    // The default action is free for a main window and hide for any other form. OnClose may change
    // it through the reference.
    int action = m_mainWindow ? caFree : caHide;
    emit OnClose(this, action);
    // caNone vetoes the close.
    if (action == caNone) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
    // deleteLater, because the form is still inside its own event handler. It applies only when
    // the base class accepted the close.
    if (e->isAccepted() && action == caFree)
        deleteLater();
}

void TForm::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    // Emitted after the base painting, so handlers draw on top. The rect bounds the area being
    // repainted.
    emit OnPaint(this, e->rect());
}

} // namespace classlib
