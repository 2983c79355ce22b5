#pragma once
// Helpers shared by the program's windows.

#include <cstdint>
#include <string_view>

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

// A Windows colour value 0x00BBGGRR as a Qt colour.
QColor ColoreQt(uint32_t coloreWindows);

// Text colour of a label from a Windows colour value.
void ImpostaColoreTesto(QLabel* etichetta, uint32_t coloreWindows);

// Called when a window is shown: a window taller or wider than the screen's
// available area is cut to it (its contents then scroll).
void AdattaFormSchermo(QWidget* form);

// A UTF-8 text as a Qt string.
QString TestoQt(std::string_view utf8);

// The widget given its object name (the name tests and style sheets find it by).
template <typename W>
W* Nominato(W* w, const char* nome) {
  w->setObjectName(QString::fromLatin1(nome));
  return w;
}
