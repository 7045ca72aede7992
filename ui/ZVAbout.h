// The about box: picture, product name, version and notice, with an OK button.
#pragma once

#include "platform/classlib/Buttons.h"
#include "platform/classlib/Form.h"
#include "platform/classlib/StaticControls.h"

class TAboutBox1 : public classlib::TForm {
    Q_OBJECT

  public:
    explicit TAboutBox1(QWidget* owner = nullptr);

    classlib::TPanel* Panel1 = nullptr;
    classlib::TImage* ProgramIcon = nullptr;
    classlib::TBitBtn* OkButton = nullptr;
    classlib::TLabel* ProductName = nullptr;
    classlib::TLabel* Version = nullptr;
    classlib::TLabel* Copyright = nullptr;

  public slots:
    void AboutBox1OnSetupShow(QObject* sender);
};

extern TAboutBox1* AboutBox1;

// Module start: registers the classes of the stored form.
void InitZVAbout();
