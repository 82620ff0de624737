// How to play, as the Help command shows it.
#pragma once

#include <QString>

QString HelpText();
