/*
 * Holds one process-wide format record, replaced whole at start-up by the system locale's name
 * plus fixed separators and formats.
 */
#include "main/formato_data_ora.h"

#include <QLocale>

TFormatoDataOra& FormatoDataOra() {
  static TFormatoDataOra f;
  return f;
}

void ImpostaFormatoDataOra() {
  TFormatoDataOra f;
  f.Locale = QLocale::system().name().toStdString();
  f.SeparatoreData = '/';
  f.SeparatoreOra = ':';
  f.FormatoDataBreve = "dd/mm/YYYY";
  f.FormatoOraLunga = "HH.mm.ss";
  FormatoDataOra() = f;
}
