// The application object and its message loop, and values of the moment.
//   classlib::TApplication app(argc, argv);        // Qt application + F1 help for every window
//   classlib::SetHelpFile(...);  form->show();  return app.Run(form);
//   QChar sep = classlib::DecimalSeparator();      // the system locale's, unless set
#pragma once

#include <QApplication>
#include <QChar>
#include <QString>

namespace classlib {

class TApplication {
  public:
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Runs the message loop until the main form has closed (other windows, such as the help
    // window, do not keep it running); returns the exit code.
    int Run(QWidget* mainForm);

    QApplication& Qt() { return m_app; }

  private:
    // Ends the message loop when the main form is hidden (closed), not when it is minimised.
    class MainFormWatch : public QObject {
      public:
        bool eventFilter(QObject* watched, QEvent* e) override;
    };

    QApplication m_app;
    MainFormWatch m_mainFormWatch;
};

// The program's path as it was started: the first word of its command line.
QString ProgramPath();

// The decimal separator of the moment: the system locale's until set. The tuner core formats with it.
QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);

} // namespace classlib
