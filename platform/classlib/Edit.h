// One-line edit.
//   edit->SetMaxLength(4);  edit->SetCharCase(ecUpperCase);
//   connect(edit, &TEdit::OnKeyPress, form, &Form::PortOnKeyPress);  // void(QObject*, QChar& key)
//   connect(edit, &TEdit::OnChange, form, &Form::NameOnChange);       // any change of the text
// A typed character goes first to OnKeyPress, which may replace it; a null character drops it.
// MaxLength limits typing only: a longer text set by the program is shown whole.
#pragma once

#include "platform/classlib/Component.h"

#include <QLineEdit>

namespace classlib {

enum TEditCharCase : int { ecNormal = 0, ecUpperCase = 1, ecLowerCase = 2 };

class TEdit : public QLineEdit, public Component {
    Q_OBJECT
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(int CharCase READ CharCase WRITE SetCharCase)

  public:
    explicit TEdit(QWidget* parent = nullptr);

    int MaxLength() const { return m_maxLength; } // 0: no limit
    void SetMaxLength(int length) { m_maxLength = length; }
    int CharCase() const { return m_charCase; }
    void SetCharCase(int charCase) { m_charCase = charCase; }

  signals:
    void OnKeyPress(QObject* sender, QChar& key);
    // The text changed, by typing or by the program.
    void OnChange(QObject* sender);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

  private:
    void SetupDefaults();
    // Inserts typed text through the key filter, the case rule and the length limit.
    void TypeText(const QString& typed);
    int Room() const;

    int m_maxLength = 0;
    int m_charCase = ecNormal;
};

} // namespace classlib
