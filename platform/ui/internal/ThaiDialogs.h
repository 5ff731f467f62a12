#pragma once
// The toolkit's standard dialogs speak Thai. Qt ships no Thai translation of
// its own dialogs, so the toolkit sets their captions itself.
#include <QString>

#include "platform/ui/Dialogs.h"

class QWidget;

// The caption of a message box's button.
QString ButtonCaption(TMsgDlgBtn button);

// The captions of the input box's buttons.
QString OkCaption();
QString CancelCaption();

// Asks where to save a file, in Qt's own file dialog (the system's dialog
// keeps its own labels) with Thai captions, offering `proposed` as the file
// name and `filter` as the file type. Returns the path chosen, or an empty
// text when the user cancels.
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& proposed, const QString& filter);
