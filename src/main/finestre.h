#pragma once
// Helpers shared by the program's windows.

#include <cstdint>

#include <QColor>

class QLabel;
class QLineEdit;
class QWidget;

// A Windows colour value 0x00BBGGRR as a Qt colour.
QColor ColoreQt(uint32_t coloreWindows);

// Text colour of a label from a Windows colour value.
void ImpostaColoreTesto(QLabel* etichetta, uint32_t coloreWindows);

// Called when a window is shown: the window is fitted to its screen's
// available area. A window nobody has sized yet takes its contents' size; one
// taller or wider than the area is cut to it (its contents then scroll); the
// window is moved where it lies wholly on the area.
void AdattaFormSchermo(QWidget* form);

// Makes a text field wide enough to show its maximum length of text whole.
void LarghezzaPerLunghezzaMassima(QLineEdit* campo);

// Width of `caratteri` characters of ordinary text in the widget's font.
int LarghezzaCaratteri(const QWidget* w, int caratteri);
