// Label, panel, image and bevel.
//   label->SetCaption("~Tuner Port");          // "~" marks the mnemonic
//   label->SetShowAccelChar(false);            // "~" and "&" shown as they stand
//   label->SetFocusControl(edit);              // the mnemonic focuses the edit (stored form:
//                                              // dynamic property "FocusControl" = its name)
//   label->SetAlignment(taCenter);  image->SetPicture(LoadBitmap("AboutPicture"));
#pragma once

#include "platform/classlib/Component.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QString>

namespace classlib {

enum TAlignment : int { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

class TLabel : public QLabel, public Component {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool ShowAccelChar READ ShowAccelChar WRITE SetShowAccelChar)
    Q_PROPERTY(int Alignment READ Alignment WRITE SetAlignment)

  public:
    explicit TLabel(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    bool ShowAccelChar() const { return m_showAccelChar; }
    void SetShowAccelChar(bool show);
    int Alignment() const { return m_alignment; }
    void SetAlignment(int alignment);
    QWidget* FocusControl() const { return buddy(); }
    void SetFocusControl(QWidget* control);

    void SetupShow() override; // binds a FocusControl named in the stored form

  private:
    void SetupDefaults();
    void ShowCaption();

    QString m_caption;
    bool m_showAccelChar = true;
    int m_alignment = taLeftJustify;
};

// BevelOuter: 0 none, 1 lowered, 2 raised.
class TPanel : public QFrame, public Component {
    Q_OBJECT
    Q_PROPERTY(int BevelOuter READ BevelOuter WRITE SetBevelOuter)

  public:
    explicit TPanel(QWidget* parent = nullptr);

    int BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(int bevel);

  private:
    void SetupDefaults();
    int m_bevelOuter = 2;
};

// Shows its picture at the top left, unstretched unless Stretch is set.
class TImage : public QWidget, public Component {
    Q_OBJECT
    Q_PROPERTY(QPixmap Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)

  public:
    explicit TImage(QWidget* parent = nullptr);

    QPixmap Picture() const { return m_picture; }
    void SetPicture(const QPixmap& picture);
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool stretch);

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    QPixmap m_picture;
    bool m_stretch = false;
};

// Shape: 0 box, 1 frame, 2 top line, 3 bottom line, 4 left line, 5 right line; Style: 0 lowered, 1 raised.
// A line lies along its edge of the control, two pixels wide.
class TBevel : public QFrame, public Component {
    Q_OBJECT
    Q_PROPERTY(int Shape READ Shape WRITE SetShape)
    Q_PROPERTY(int Style READ Style WRITE SetStyle)

  public:
    explicit TBevel(QWidget* parent = nullptr);

    int Shape() const { return m_shape; }
    void SetShape(int shape);
    int Style() const { return m_style; }
    void SetStyle(int style);

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    void SetupDefaults();
    void showShape();

    int m_shape = 0;
    int m_style = 0;
};

} // namespace classlib
