// The set-frequency dialog: one edit for a frequency in MHz, with OK, Cancel and Help.
#pragma once

#include "platform/classlib/Buttons.h"
#include "platform/classlib/Edit.h"
#include "platform/classlib/Form.h"
#include "platform/classlib/StaticControls.h"

class TSetFrequencyDialog : public classlib::TForm {
    Q_OBJECT

  public:
    explicit TSetFrequencyDialog(QWidget* owner = nullptr);

    classlib::TBitBtn* OkButton = nullptr;
    classlib::TBitBtn* CancelButton = nullptr;
    classlib::TBitBtn* HelpButton = nullptr;
    classlib::TLabel* LabFrequency = nullptr;
    classlib::TEdit* FrequencyEdit = nullptr;

  public slots:
    void SetFrequencyDialogOnSetupShow(QObject* sender);
};

extern TSetFrequencyDialog* SetFrequencyDialog;

// Module start: registers the classes of the stored form.
void InitZvSetFrq();
