// Help: one HTML help file whose topics are anchored by help context number
// (<a name="20018">…</a>), shown in one help window by number or from its contents.
//   SetHelpFile(programDir + "Korvane.HLP");  SetHelpTitle("Zelvanor Help");
//   SetHelpContext(dialog, 20018);             // or "HelpContext" in the stored form
//   ShowHelpContext(HelpContextOf(widget));    // F1: nearest context up the parent chain
//   ShowHelpContents();
#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;
class QTextBrowser;

namespace classlib {

void SetHelpFile(const QString& path);
QString HelpFile();
void SetHelpTitle(const QString& title);
QString HelpTitle();

void SetHelpContext(QWidget* widget, quint32 context);
// The widget's own help context, else the nearest of its parents' inside its window; 0 if none.
quint32 HelpContextOf(const QWidget* widget);

// Shows the topic of a help context (nothing for 0); a context without a topic shows the contents.
void ShowHelpContext(quint32 context);
void ShowHelpContents();

// The help window while it exists (nullptr before the first help request) and what it shows:
// the topic's context number, or 0 for the contents.
QTextBrowser* HelpWindow();
quint32 HelpWindowTopic();
void CloseHelpWindow();

} // namespace classlib
