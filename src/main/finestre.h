#pragma once
// Helpers shared by the program's windows.

#include <cstdint>

#include <QColor>

class QLabel;
class QWidget;

// A Windows colour value 0x00BBGGRR as a Qt colour.
QColor ColoreQt(uint32_t coloreWindows);

// Text colour of a label from a Windows colour value.
void ImpostaColoreTesto(QLabel* etichetta, uint32_t coloreWindows);

// Called when a window is shown: a window taller or wider than the screen's
// available area is cut to it (its contents then scroll).
void AdattaFormSchermo(QWidget* form);
