// Check box, radio button and radio group.
//   box->SetCaption("~On");  box->SetChecked(true);           // SetChecked raises no OnClick
//   connect(box, &TCheckBox::OnClick, form, &Form::BoxOnClick); // a click by the user or click()
//   group->SetItems({"Mono", "Stereo"});  group->SetItemIndex(1);  // the group's own buttons
//   group->SetItemIndex(7);   // above the last item: the last item; negative: none
// Radio buttons placed in a group (children of it in the stored form) join the group: at most one
// button of a group is checked, and SetChecked(false) unchecks the checked one.
#pragma once

#include "platform/classlib/Component.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QList>
#include <QRadioButton>
#include <QString>
#include <QStringList>

class QButtonGroup;

namespace classlib {

class TCheckBox : public QCheckBox, public Component {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)

  public:
    explicit TCheckBox(QWidget* parent = nullptr);

    // Caption with "~" mnemonics.
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }

  signals:
    void OnClick(QObject* sender);

  private:
    void SetupDefaults();
    QString m_caption;
};

class TRadioButton : public QRadioButton, public Component {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)

  public:
    explicit TRadioButton(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked);

  signals:
    void OnClick(QObject* sender);

  private:
    void SetupDefaults();
    QString m_caption;
};

class TRadioGroup : public QGroupBox, public Component {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(int Columns READ Columns WRITE SetColumns)

  public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);

    // The captions of the group's own buttons; setting them replaces the buttons (none checked).
    QStringList Items() const;
    void SetItems(const QStringList& items);
    void AddItem(const QString& caption);
    void ClearItems();

    // The checked item, -1 when no item is checked.
    int ItemIndex() const;
    void SetItemIndex(int index);

    // The items are laid out in this many columns, filled top to bottom.
    int Columns() const { return m_columns; }
    void SetColumns(int columns);

    // A radio button that is to take part in the group's one-checked rule (placed buttons join
    // by themselves).
    void AddButton(QAbstractButton* button);
    void UncheckAll();

  protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    void SetupDefaults();
    void LayOutItems();

    QString m_caption;
    QButtonGroup* m_buttons = nullptr;
    QList<QRadioButton*> m_items;
    int m_columns = 1;
};

} // namespace classlib
