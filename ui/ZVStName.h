// The station-name dialog: the name travels in and out through StationNameBuffer.
#pragma once

#include "platform/classlib/Buttons.h"
#include "platform/classlib/Edit.h"
#include "platform/classlib/Form.h"

#include <string>

class TInputStationNameDialog : public classlib::TForm {
    Q_OBJECT

  public:
    explicit TInputStationNameDialog(QWidget* owner = nullptr);

    classlib::TBitBtn* OkButton = nullptr;
    classlib::TBitBtn* CancelButton = nullptr;
    classlib::TBitBtn* HelpButton = nullptr;
    classlib::TEdit* StationNameLine = nullptr;

  public slots:
    void InputStationNameDialogOnSetupShow(QObject* sender);
    void OkButtonOnClick(QObject* sender);
    void StatinoNameLineOnSetupShow(QObject* sender);
};

extern TInputStationNameDialog* InputStationNameDialog;
extern std::string StationNameBuffer;

// Module start: registers the classes of the stored form.
void InitZVStName();
