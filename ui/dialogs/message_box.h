// The program's one kind of message: the text as it stands (never markup, it
// may carry a player's name), no icon, a single OK button, the program's name
// as caption, centred on the screen. Returns when the box is closed.
#pragma once

class QString;
class QWidget;

void ShowPlainMessage(QWidget* parent, const QString& text);
