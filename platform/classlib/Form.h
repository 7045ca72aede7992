// The form: a window built from its stored form (a .ui resource) and shown modally or not.
//   class TAboutBox1 : public classlib::TForm {
//       Q_OBJECT
//     public:
//       explicit TAboutBox1(QWidget* owner = nullptr) : TForm(owner) {
//           LoadForm(":/forms/AboutBox1.ui");   // components, places, handlers
//           BindField(OkButton, "OkButton");      // published fields by object name
//       }
//       TBitBtn* OkButton = nullptr;
//     public slots:
//       void AboutBox1OnSetupShow(QObject* sender);  // named in the .ui as OnSetupShow
//   };
//   int result = box.ShowModal();                   // cmOK, cmCancel, ...
// In the .ui: the root element is the form; a control's place is the dynamic property "Bounds"
// (rect: x = left, y = bottom, y upward; height 0 takes the control's own height; on the root it
// places the window on the screen; "Position" = 1 centres the window, frame included, on the
// screen whenever it is shown); "HelpContext" (number) is its help context;
// a dynamic string property named after an event ("OnClick", "OnSetupShow", "OnKeyPress", ...)
// names the form's slot that handles it (signal and slot must take the same arguments); the
// handler runs inside the error guard of ErrorBox.h. "PopupMenu" names the menu that a right
// click on the control opens; "Command" = "HelpContents" makes a button or menu item open the
// help contents. Form events: OnCreate (end of LoadForm), OnSetupShow, OnActivate,
// OnClose(sender, int& action), OnPaint(sender, rect).
#pragma once

#include "platform/classlib/Component.h"
#include "platform/classlib/ModalResult.h"

#include <QDialog>
#include <QMargins>
#include <QString>

#include <stdexcept>

namespace classlib {

// A stored form that cannot be built (unknown class, missing field or handler): a program fault.
class FormError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What closing a form does, as OnClose may change it.
enum TCloseAction : int { caNone = 0, caHide = 1, caFree = 2 };

// Where a form appears when it is shown.
enum TFormPosition : int { poDesigned = 0, poScreenCenter = 1 };

class TForm : public QDialog, public Component {
    Q_OBJECT
    // 3: fixed dialog frame (the size cannot be changed); 2: sizeable.
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE SetBorderStyle)
    // poDesigned: where the stored form or the platform puts it; poScreenCenter: centred on the screen.
    Q_PROPERTY(int Position READ Position WRITE SetPosition)

  public:
    explicit TForm(QWidget* owner = nullptr);
    ~TForm() override;

    // Builds the form's components from a stored form; throws FormError when it cannot.
    void LoadForm(const QString& uiResource);

    template <class T> void BindField(T*& field, const char* name) {
        field = FindComponent<T>(name);
        if (!field)
            throw FormError(std::string("form ") + objectName().toStdString() + ": no component " + name);
    }
    template <class T> T* FindComponent(const char* name) const {
        return findChild<T*>(QString::fromLatin1(name));
    }

    // Builds the window (SetupShow once), shows it modally and waits; returns the modal result.
    int ShowModal();
    int ModalResult() const { return m_modalResult; }
    // While the form is shown modally a nonzero result closes it with that result.
    void SetModalResult(int result);

    int BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(int style);

    int Position() const { return m_position; }
    void SetPosition(int position) { m_position = position; }

    // The shown top-level form that was activated last (nullptr when none is shown).
    static TForm* ActiveForm();

    // A main window: a top-level window with minimise button, not a dialog; Escape does not close
    // it, and closing it (every way) frees it unless OnClose says otherwise.
    void SetMainWindow();
    bool IsMainWindow() const { return m_mainWindow; }

    void setVisible(bool visible) override;
    void done(int result) override;
    void reject() override;

  signals:
    void OnCreate(QObject* sender);
    void OnActivate(QObject* sender);
    void OnClose(QObject* sender, int& action);
    void OnPaint(QObject* sender, const QRect& rect);

  protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    void ApplyStoredPlaces();
    void CentreOnScreen();
    void BindHandlers();
    void BindReferences();

    int m_modalResult = cmNull;
    int m_borderStyle = 3;
    int m_position = poDesigned;
    // The frame the window was last centred with; the window manager may add its frame later.
    QMargins m_centredFrame;
    bool m_mainWindow = false;
};

} // namespace classlib
